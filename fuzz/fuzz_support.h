// What the fuzz programs share: the input as bytes, a private folder for files that goes with the
// process, a fixed payload key, and a check that stops the run with a message when a property
// fails.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "deployment_settings.h"

namespace fuzz_support {

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A property that must hold for every input; a failure is reported as a crash of the input.
inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", property);
        std::abort();
    }
}

// Removes the folders it is given when the process ends through exit, as libFuzzer's run does
// at its time limit. std::filesystem, not Qt: this runs among the static destructors.
class FolderRemover {
public:
    void add(const QString& folder) { folders_.push_back(folder.toStdString()); }
    ~FolderRemover() {
        std::error_code ignored;
        for (const std::string& folder : folders_)
            std::filesystem::remove_all(folder, ignored);
    }

private:
    std::vector<std::string> folders_;
};

// A new folder of this process's own, in memory where the machine offers it, removed when the
// process ends. A run that ended without exit (a crash, a kill) leaves its folder; the next run
// of the same target removes those of processes that no longer exist.
inline QString private_folder(const char* name) {
    static FolderRemover remover;
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString prefix = QStringLiteral("varionne-fuzz-%1-").arg(name);
    for (const QString& left : QDir(base).entryList({prefix + '*'}, QDir::Dirs)) {
        bool is_pid = false;
        const qint64 pid = left.mid(prefix.size()).toLongLong(&is_pid);
        if (is_pid && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            QDir(QDir(base).filePath(left)).removeRecursively();
    }
    const QString folder = QDir(base).filePath(prefix + QString::number(getpid()));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    remover.add(folder);
    return folder;
}

// Deployment settings from the environment only, with a payload key of the deployed form.
inline void use_fixed_payload_key() {
    setenv("VARIONNE_PAYLOAD_KEY", QByteArray(32, '\x5a').toHex().toBase64().constData(), 1);
    load_deployment_settings(QStringLiteral("/nonexistent/varionne.ini"));
}

} // namespace fuzz_support
