// What the fuzz programs share: the input as bytes, a private folder for files, a fixed payload
// key, and a check that stops the run with a message when a property fails.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

// A new folder of this process's own, in memory where the machine offers it.
inline QString private_folder(const char* name) {
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString folder =
        QDir(base).filePath(QStringLiteral("varionne-fuzz-%1-%2").arg(name).arg(getpid()));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// Deployment settings from the environment only, with a payload key of the deployed form.
inline void use_fixed_payload_key() {
    setenv("VARIONNE_PAYLOAD_KEY", QByteArray(32, '\x5a').toHex().toBase64().constData(), 1);
    load_deployment_settings(QStringLiteral("/nonexistent/varionne.ini"));
}

} // namespace fuzz_support
