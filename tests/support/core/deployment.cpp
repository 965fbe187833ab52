// Deployment-settings fixtures: the settings of a test come from environment variables alone.
#include "support/core/deployment.h"

#include "deployment_settings.h"

#include <QDir>
#include <QList>
#include <QUuid>

#include <utility>

namespace test_support {

// Byte i is (7i + 31·seed + 3) mod 256, so seed 0 starts 3, 10, 17.
QByteArray test_key_bytes(int seed) {
    QByteArray key(32, Qt::Uninitialized);
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<char>((i * 7 + seed * 31 + 3) & 0xFF);
    return key;
}

QString test_payload_key(int seed) {
    return QString::fromLatin1(test_key_bytes(seed).toHex().toBase64());
}

namespace {

// Each VARIONNE_* variable of `settings`, endpoints as deployed (base64); an empty value for
// one that is not set.
QList<std::pair<const char*, QString>> settings_variables(const TestSettings& settings) {
    // An empty address stays empty so the variable is removed rather than set to the encoding of
    // nothing.
    const auto address = [](const QString& url) {
        return url.isEmpty() ? QString() : QString::fromLatin1(url.toUtf8().toBase64());
    };
    return {{"VARIONNE_PAYLOAD_KEY", settings.payload_key},
            {"VARIONNE_CA_FILE", settings.ca_file},
            {"VARIONNE_USER_ID_ENDPOINT", address(settings.user_id_endpoint)},
            {"VARIONNE_CLIENT_ID_ENDPOINT", address(settings.client_id_endpoint)},
            {"VARIONNE_EVENT_ENDPOINT", address(settings.event_endpoint)}};
}

} // namespace

void apply_settings(const TestSettings& settings) {
    // VARIONNE_SERVER_HOST is outside TestSettings and always cleared here.
    qunsetenv("VARIONNE_SERVER_HOST");
    for (const auto& [name, value] : settings_variables(settings)) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    // A new random name on each call, so no earlier settings file can be picked up and only the
    // environment applies.
    load_deployment_settings(
        QDir::temp().filePath(QUuid::createUuid().toString(QUuid::Id128) + ".ini"));
}

// Starts from this process's environment so unrelated variables reach the child; settings left
// empty are removed, so the parent's own VARIONNE_* values do not leak into it.
QProcessEnvironment settings_environment(const TestSettings& settings, const QString& server_host) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VARIONNE_SERVER_HOST");
    // Set only when given; otherwise the child has no VARIONNE_SERVER_HOST at all.
    if (!server_host.isEmpty())
        env.insert("VARIONNE_SERVER_HOST", server_host);
    for (const auto& [name, value] : settings_variables(settings)) {
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    return env;
}

} // namespace test_support
