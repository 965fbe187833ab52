// Paths and addresses formed from the program's folder, the environment and the deployment
// settings.
#include "constants.h"

#include <QDir>

#include "deployment_settings.h"
#include "platform/app_paths.h"
#include "platform/user_data_dir.h"

// Builds the name from APP_VERSION on each call, converted to Latin-1; with version 1.0.0 it gives
// "Varionne/1.0.0".
QByteArray USER_AGENT() {
    return "Varionne/" + APP_VERSION.toLatin1();
}

// Reads deployment_settings() on each call, so the first use loads the settings; a host such as
// "name:8443" puts its port before the path.
QString UPDATE_CHECK_URL() {
    return QStringLiteral("https://") + deployment_settings().server_host +
           QStringLiteral("/free_tools/Varionne/updates/update_info.json");
}

QString UPDATER_PATH() {
    return QDir::toNativeSeparators(
        QDir(platform::application_dir())
            .filePath(platform::executable_name(QStringLiteral("Updater"))));
}

// Only switches the separators to the platform's own form.
QString FFMPEG_PATH() {
    return QDir::toNativeSeparators(platform::ffmpeg_program_path());
}

QString APP_FOLDER() {
    return platform::join_path(platform::roaming_app_data_dir(),
                               QStringLiteral("BrantlowSoftware"));
}

// Recomputed on each call from APP_FOLDER().
QString APP_FILE() {
    return platform::join_path(APP_FOLDER(), QStringLiteral("config"));
}
