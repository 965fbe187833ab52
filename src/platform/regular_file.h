// Reading a small file that something outside the program may have put in its place: only a
// regular file is read, never a device, a pipe or a folder, and never more than a bound.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

struct RegularFileRead {
    enum class Status {
        missing,     // nothing there (also a link that leads nowhere)
        not_regular, // a device, a pipe, a socket, a folder, or a link to one of them
        too_large,   // a regular file longer than the bound
        failed,      // a regular file that cannot be opened or read
        read,
    };
    Status status = Status::missing;
    QByteArray bytes; // the whole content, when read
    QString error;    // the platform's reason, when failed
};

// What a read does with a regular file longer than its bound.
enum class LongerFile {
    refused, // too_large
    cut,     // read: its first `max_bytes` bytes
};

// Reads the whole file at `path` when it resolves to a regular file of at most `max_bytes`, or,
// with LongerFile::cut, the start of a longer one. What stands there is checked before it is
// opened, and the opening never blocks (a pipe put in its place meanwhile is refused, not waited
// on); no more than `max_bytes` + 1 bytes are read.
RegularFileRead read_regular_file(const QString& path, qint64 max_bytes,
                                  LongerFile longer = LongerFile::refused);

} // namespace platform
