// Loads the deployment settings once at start-up and hands out copies to any thread.
#include "deployment_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

#include <optional>

#include "platform/app_paths.h"
#include "platform/ini_text.h"

namespace {

// Guards loaded_settings only; reading the file is never done under this lock.
QMutex settings_mutex;
std::optional<DeploymentSettings> loaded_settings;

// An environment variable that is set wins even when it is empty, so an empty override clears the
// file's value.
QString setting(const QSettings& file, const char* key, const char* variable) {
    if (qEnvironmentVariableIsSet(variable))
        return qEnvironmentVariable(variable).trimmed();
    // A path may hold a comma.
    return platform::ini_text(file.value(QLatin1String(key))).trimmed();
}

// A missing file or key reads as empty text, so every field is then empty unless overridden.
DeploymentSettings read_settings(const QString& settings_file) {
    QSettings file(settings_file, QSettings::IniFormat);
    DeploymentSettings result;
    result.server_host = setting(file, "server/host", "VARIONNE_SERVER_HOST");
    result.user_id_endpoint = setting(file, "server/user_id_endpoint", "VARIONNE_USER_ID_ENDPOINT");
    result.client_id_endpoint =
        setting(file, "server/client_id_endpoint", "VARIONNE_CLIENT_ID_ENDPOINT");
    result.event_endpoint = setting(file, "server/event_endpoint", "VARIONNE_EVENT_ENDPOINT");
    result.ca_file = setting(file, "server/ca_file", "VARIONNE_CA_FILE");
    result.payload_key = setting(file, "security/payload_key", "VARIONNE_PAYLOAD_KEY");
    // A relative CA file ships beside the program, wherever the program is started from.
    if (!result.ca_file.isEmpty() && QFileInfo(result.ca_file).isRelative())
        result.ca_file = QDir(QFileInfo(settings_file).absolutePath()).filePath(result.ca_file);
    return result;
}

} // namespace

QString default_settings_file() {
    return QDir(platform::application_dir()).filePath(QStringLiteral("varionne.ini"));
}

// The file is read before the lock is taken, so readers never wait on disk; the last load to
// finish replaces what is kept.
void load_deployment_settings(const QString& settings_file) {
    DeploymentSettings settings =
        read_settings(settings_file.isEmpty() ? default_settings_file() : settings_file);
    QMutexLocker lock(&settings_mutex);
    loaded_settings = std::move(settings);
}

DeploymentSettings deployment_settings() {
    {
        QMutexLocker lock(&settings_mutex);
        if (loaded_settings)
            return *loaded_settings;
    }
    // Called outside the lock because load_deployment_settings() takes the same non-recursive
    // mutex; two first calls may then both load.
    load_deployment_settings();
    QMutexLocker lock(&settings_mutex);
    return *loaded_settings;
}
