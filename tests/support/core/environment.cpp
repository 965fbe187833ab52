// Environment fixtures.
#include "support/core/environment.h"

#include <QDir>
#include <QDirIterator>

namespace test_support {

// Delegating to the one-argument constructor first records and clears any earlier value, so the
// destructor brings back that earlier value, not `value`.
ScopedEnv::ScopedEnv(const char* name, const QByteArray& value) : ScopedEnv(name) {
    qputenv(name, value);
}

// A variable that is set but empty is kept as an empty previous value, which is different from one
// that was unset; the variable is removed either way.
ScopedEnv::ScopedEnv(const char* name) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) {
        previous_ = qgetenv(name);
    }
    qunsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (previous_) {
        qputenv(name_.constData(), *previous_);
    } else {
        qunsetenv(name_.constData());
    }
}

// dir_ is declared before env_, so the folder exists before TMPDIR points at it, and env_ is
// destroyed first, which restores TMPDIR before the folder is removed.
PrivateTempFolder::PrivateTempFolder() : env_("TMPDIR", dir_.path().toUtf8()) {}

QStringList PrivateTempFolder::leftovers() const {
    QStringList found;
    QDirIterator it(dir_.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << QDir(dir_.path()).relativeFilePath(it.next());
    }
    return found;
}

} // namespace test_support
