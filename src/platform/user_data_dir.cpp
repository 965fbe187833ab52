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

QString join_path(const QString& folder, const QString& name) {
#ifdef Q_OS_WIN
    const QChar separator = QLatin1Char('\\');
    const bool ends_in_separator =
        folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'));
#else
    const QChar separator = QLatin1Char('/');
    const bool ends_in_separator = folder.endsWith(QLatin1Char('/'));
#endif
    if (folder.isEmpty() || ends_in_separator)
        return folder + name;
    return folder + separator + name;
}

} // namespace platform
