// Bounded reads of regular files: the POSIX calls where a pipe could block the opening, Qt's
// file classes on Windows.
#include "platform/regular_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

RegularFileRead with_status(RegularFileRead::Status status, const QString& error = QString()) {
    RegularFileRead read;
    read.status = status;
    read.error = error;
    return read;
}

#ifndef Q_OS_WIN

QString errno_text(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Closes the descriptor on every path out of the read.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

#endif

} // namespace

RegularFileRead read_regular_file(const QString& path, qint64 max_bytes, LongerFile longer) {
    using Status = RegularFileRead::Status;
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!info.exists())
        return with_status(Status::missing);
    if (!info.isFile())
        return with_status(Status::not_regular);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return with_status(Status::failed, file.errorString());
    if (file.isSequential())
        return with_status(Status::not_regular);
    RegularFileRead read;
    read.bytes =
        file.read(std::min<qint64>(max_bytes, std::numeric_limits<qsizetype>::max() / 2) + 1);
    if (file.error() != QFileDevice::NoError)
        return with_status(Status::failed, file.errorString());
#else
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // stat follows links, so a link is judged by what it leads to, before anything is opened:
    // opening a device can have effects of its own.
    if (::stat(native.constData(), &info) != 0) {
        const int code = errno;
        return code == ENOENT || code == ENOTDIR ? with_status(Status::missing)
                                                 : with_status(Status::failed, errno_text(code));
    }
    if (!S_ISREG(info.st_mode))
        return with_status(Status::not_regular);
    // Something may replace the file between the two calls; without O_NONBLOCK a pipe put there
    // would hold the opening until a writer came.
    const Descriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return with_status(Status::failed, errno_text(errno));
    if (::fstat(fd.get(), &info) != 0)
        return with_status(Status::failed, errno_text(errno));
    if (!S_ISREG(info.st_mode))
        return with_status(Status::not_regular);
    RegularFileRead read;
    const qint64 wanted =
        std::min<qint64>(max_bytes, std::numeric_limits<qsizetype>::max() / 2) + 1;
    read.bytes.resize(static_cast<qsizetype>(std::min<qint64>(wanted, 64 * 1024)));
    qint64 filled = 0;
    while (filled < wanted) {
        if (filled == read.bytes.size())
            read.bytes.resize(static_cast<qsizetype>(std::min<qint64>(wanted, filled * 2)));
        const ssize_t got = ::read(fd.get(), read.bytes.data() + filled,
                                   static_cast<std::size_t>(read.bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return with_status(Status::failed, errno_text(errno));
        if (got == 0)
            break;
        filled += got;
    }
    read.bytes.resize(static_cast<qsizetype>(filled));
#endif
    if (read.bytes.size() > max_bytes) {
        if (longer == LongerFile::refused)
            return with_status(Status::too_large);
        read.bytes.truncate(static_cast<qsizetype>(max_bytes));
    }
    read.status = Status::read;
    return read;
}

} // namespace platform
