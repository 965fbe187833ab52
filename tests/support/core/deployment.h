// Deployment-settings fixtures for the tests of the services: a test payload key and settings
// that come only from the test.
#pragma once

#include <QByteArray>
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

} // namespace test_support
