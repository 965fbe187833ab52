// Fixtures for the analytics tests: environment overrides, a test payload key and console capture.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace analytics_test {

// Sets (or with no value, removes) an environment variable and restores it when it goes.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    explicit ScopedEnv(const char* name); // removes it
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray name_;
    bool had_ = false;
    QByteArray old_;
};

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

// Captures what this process writes to its standard output while it lives.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    // Everything written so far, one entry per line (UTF-8).
    QStringList lines();

private:
    void restore();
    int saved_fd_ = -1;
    QString path_;
};

// Runs python3 with a script and arguments; returns its standard output, or sets `ok` false.
QByteArray run_python(const QString& script, const QStringList& arguments, bool* ok,
                      QString* error = nullptr);

} // namespace analytics_test
