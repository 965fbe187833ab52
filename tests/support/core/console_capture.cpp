// The console capture redirects file descriptor 1 into a temporary file.
#include "support/core/console_capture.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cstdio>
#include <unistd.h>

namespace test_support {

// Flushes, then duplicates the real descriptor 1 and points descriptor 1 at the file; if fopen
// fails, saved_fd_ stays -1 and nothing is captured.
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

void StdoutCapture::restore() {
    std::fflush(stdout);
    if (saved_fd_ >= 0) {
        dup2(saved_fd_, fileno(stdout));
        close(saved_fd_);
        saved_fd_ = -1;
    }
}

// Flushes stdio first so text still buffered in this process is in the file; a file that cannot be
// opened gives an empty array.
QByteArray StdoutCapture::output() {
    std::fflush(stdout);
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Drops the empty element a final newline leaves: "x\n" gives one line.
QStringList StdoutCapture::lines() {
    QStringList result = QString::fromUtf8(output()).split(QLatin1Char('\n'));
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

} // namespace test_support
