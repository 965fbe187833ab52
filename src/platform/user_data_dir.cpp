// Per-user folder lookup: APPDATA on Windows (and wherever a caller sets it), the config folder
// otherwise.
#include "platform/user_data_dir.h"

#include <QStandardPaths>

namespace platform {

QString roaming_app_data_dir() {
    const QString app_data = qEnvironmentVariable("APPDATA");
    if (!app_data.isEmpty())
        return app_data;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

} // namespace platform
