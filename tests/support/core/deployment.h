// Deployment-settings fixtures for the tests of the services: a test payload key and settings
// that come only from the test.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace test_support {

// A payload key of the deployed form (base64 of 64 hexadecimal digits); `seed` varies it.
QString test_payload_key(int seed = 0);
// The 32 key bytes behind test_payload_key(seed).
QByteArray test_key_bytes(int seed = 0);

// Loads deployment settings with every VARIONNE_* variable cleared except those given, from a
// settings file that does not exist, so that only these values apply.
struct TestSettings {
    QString payload_key;
    QString ca_file;
    QString user_id_endpoint;   // plain https address; stored base64 as deployed
    QString client_id_endpoint; // plain https address
    QString event_endpoint;     // plain https address
};
void apply_settings(const TestSettings& settings);

// This process's environment with the VARIONNE_* variables as apply_settings sets them, and
// VARIONNE_SERVER_HOST set when `server_host` is given: for a child copy of a test program,
// which loads its settings from its environment.
QProcessEnvironment settings_environment(const TestSettings& settings,
                                         const QString& server_host = QString());

} // namespace test_support
