// Converting between the two stop-callback meanings.
#include "platform/stop_callbacks.h"

namespace platform {

StopRequestedCallback stop_requested_from(const KeepGoingCallback& keep_going) {
    if (!keep_going)
        return {};
    return [keep_going] { return !keep_going(); };
}

bool stop_asked(const KeepGoingCallback& keep_going) {
    return keep_going && !keep_going();
}

} // namespace platform
