// Test fixtures for the process environment: one variable set or removed for a while, and a
// private system temporary folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace test_support {

// Sets (or, without a value, removes) an environment variable and restores it when it goes.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    explicit ScopedEnv(const char* name);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray name_;
    std::optional<QByteArray> previous_;
};

// A fresh, empty system temporary folder (TMPDIR) for one test, to see what a run leaves.
class PrivateTempFolder {
public:
    PrivateTempFolder();
    QString path() const { return dir_.path(); }
    // Every entry left in it, recursively, relative to it.
    QStringList leftovers() const;

private:
    QTemporaryDir dir_;
    ScopedEnv env_;
};

} // namespace test_support
