// Deployment-settings fixtures: the settings of a test come from environment variables alone.
#include "support/core/deployment.h"

#include "deployment_settings.h"

#include <QDir>
#include <QUuid>

namespace test_support {

QByteArray test_key_bytes(int seed) {
    QByteArray key(32, Qt::Uninitialized);
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<char>((i * 7 + seed * 31 + 3) & 0xFF);
    return key;
}

QString test_payload_key(int seed) {
    return QString::fromLatin1(test_key_bytes(seed).toHex().toBase64());
}

void apply_settings(const TestSettings& settings) {
    const auto put = [](const char* name, const QString& value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    };
    const auto address = [](const QString& url) {
        return url.isEmpty() ? QString() : QString::fromLatin1(url.toUtf8().toBase64());
    };
    qunsetenv("VARIONNE_SERVER_HOST");
    put("VARIONNE_PAYLOAD_KEY", settings.payload_key);
    put("VARIONNE_CA_FILE", settings.ca_file);
    put("VARIONNE_USER_ID_ENDPOINT", address(settings.user_id_endpoint));
    put("VARIONNE_CLIENT_ID_ENDPOINT", address(settings.client_id_endpoint));
    put("VARIONNE_EVENT_ENDPOINT", address(settings.event_endpoint));
    load_deployment_settings(
        QDir::temp().filePath(QUuid::createUuid().toString(QUuid::Id128) + ".ini"));
}

} // namespace test_support
