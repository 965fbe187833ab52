// Analytics test fixtures: the console capture redirects file descriptor 1 into a temporary file.
#include "analytics.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QUuid>

#include <cstdio>
#include <unistd.h>

#include "deployment_settings.h"

namespace analytics_test {

// Records whether the variable was set, and its old value, before overwriting it so the destructor
// can restore it; had_ is kept apart because qgetenv gives an empty value both when unset and when
// set to empty.
ScopedEnv::ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
    had_ = qEnvironmentVariableIsSet(name);
    old_ = qgetenv(name);
    qputenv(name, value);
}

ScopedEnv::ScopedEnv(const char* name) : name_(name) {
    had_ = qEnvironmentVariableIsSet(name);
    old_ = qgetenv(name);
    qunsetenv(name);
}

// A variable that was unset before is removed again rather than left set to an empty value.
ScopedEnv::~ScopedEnv() {
    if (had_)
        qputenv(name_.constData(), old_);
    else
        qunsetenv(name_.constData());
}

// Deterministic key where byte i is (7i + 31·seed + 3) mod 256: seed 0 gives 3, 10, 17, … and seed
// 1 shifts every byte by 31 to 34, 41, …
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
    // An empty field removes the variable, so no value from the surrounding environment survives.
    const auto put = [](const char* name, const QString& value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    };
    const auto address = [](const QString& url) {
        return url.isEmpty() ? QString() : QString::fromLatin1(url.toUtf8().toBase64());
    };
    // VARIONNE_SERVER_HOST is not a TestSettings field and is always cleared.
    qunsetenv("VARIONNE_SERVER_HOST");
    put("VARIONNE_PAYLOAD_KEY", settings.payload_key);
    put("VARIONNE_CA_FILE", settings.ca_file);
    put("VARIONNE_USER_ID_ENDPOINT", address(settings.user_id_endpoint));
    put("VARIONNE_CLIENT_ID_ENDPOINT", address(settings.client_id_endpoint));
    put("VARIONNE_EVENT_ENDPOINT", address(settings.event_endpoint));
    // A fresh random file name on each call keeps any earlier settings file from being read.
    load_deployment_settings(
        QDir::temp().filePath(QUuid::createUuid().toString(QUuid::Id128) + ".ini"));
}

// Flushes first so earlier buffered output reaches the real stdout; if fopen fails, saved_fd_
// stays -1 and nothing is redirected. Closing sink is fine because descriptor 1 now holds its own
// reference to the file.
StdoutCapture::StdoutCapture() {
    path_ = QDir::temp().filePath("varionne-stdout-" + QUuid::createUuid().toString(QUuid::Id128));
    std::fflush(stdout);
    FILE* sink = std::fopen(QFile::encodeName(path_).constData(), "w");
    if (!sink)
        return;
    saved_fd_ = dup(fileno(stdout));
    dup2(fileno(sink), fileno(stdout));
    std::fclose(sink);
}

StdoutCapture::~StdoutCapture() {
    restore();
    QFile::remove(path_);
}

// Flushes before switching back so pending output lands in the file; resetting saved_fd_ makes a
// second call do nothing.
void StdoutCapture::restore() {
    std::fflush(stdout);
    if (saved_fd_ >= 0) {
        dup2(saved_fd_, fileno(stdout));
        close(saved_fd_);
        saved_fd_ = -1;
    }
}

QStringList StdoutCapture::lines() {
    std::fflush(stdout);
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList result = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A final newline leaves an empty last element, which is dropped: "a\nb\n" gives two lines.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

QByteArray run_python(const QString& script, const QStringList& arguments, bool* ok,
                      QString* error) {
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    // Waits up to 120 s; ok is true only for a finished run with a normal exit and code 0, yet
    // standard output is returned either way.
    const bool finished = python.waitForFinished(120000);
    const bool success =
        finished && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    if (ok)
        *ok = success;
    if (error)
        *error = QString::fromUtf8(python.readAllStandardError());
    return python.readAllStandardOutput();
}

} // namespace analytics_test
