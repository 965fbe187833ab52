#include "resources_rc.h"

#include <QtGlobal>

// The bundle lives in a static library, so its registration is called by name rather than
// left to a static initializer that the linker might drop.
static void init_bundle() {
    Q_INIT_RESOURCE(resources);
}
static void cleanup_bundle() {
    Q_CLEANUP_RESOURCE(resources);
}

namespace resources_rc {

void qInitResources() {
    init_bundle();
}

void qCleanupResources() {
    cleanup_bundle();
}

} // namespace resources_rc
