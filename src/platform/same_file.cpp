// Files compared by what the system opens: stat's device and inode, or the Win32 file index.
#include "platform/same_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <optional>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <sys/stat.h>
#endif

namespace platform {

namespace {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What the path leads to, links followed; nothing where nothing is there (or it cannot be
// asked). Nothing is opened for reading or writing, so a pipe or a device there has no say.
std::optional<FileIdentity> identity_of(const QString& path) {
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return std::nullopt;
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(QDir::current().absoluteFilePath(path));
    // No access asked, only the handle's information; folders need the backup flag to open.
    const HANDLE handle =
        ::CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), 0,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
    ::CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) |
                            information.nFileIndexLow};
#else
    struct stat information {};
    if (::stat(QFile::encodeName(path).constData(), &information) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(information.st_dev),
                        static_cast<std::uint64_t>(information.st_ino)};
#endif
}

#ifdef Q_OS_WIN
// The path as Windows resolves it, which takes "." and ".." away as text before it follows any
// link: its existing part with links resolved, the rest without "." and "..".
QString resolved_path(const QString& path) {
    const QFileInfo info(QDir::current().absoluteFilePath(path));
    if (info.exists())
        return info.canonicalFilePath();
    const QFileInfo folder(info.absolutePath());
    if (folder.exists())
        return QDir(folder.canonicalFilePath()).filePath(info.fileName());
    return QDir::cleanPath(info.absoluteFilePath());
}
#else
// The path as the kernel resolves it, one name after the other: a link is followed where it
// stands, so a ".." after it leaves the folder the link leads to, not the one that holds the
// link ("jump/../x", with jump a link to "deep/er", is "deep/x"). From the first name that does
// not exist on, the rest is taken as text, "." and ".." included.
QString resolved_path(const QString& path) {
    const QString absolute = QDir::current().absoluteFilePath(path);
    QString reached = QStringLiteral("/"); // always an existing folder or file, links resolved
    const QStringList names = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            // `reached` holds no link, so its parent by text is its parent on the disk.
            reached = QFileInfo(reached).path();
            continue;
        }
        const QString next = QDir(reached).filePath(name);
        const QFileInfo info(next);
        if (!info.exists()) {
            const QStringList rest = names.mid(i);
            return QDir::cleanPath(reached + QLatin1Char('/') + rest.join(QLatin1Char('/')));
        }
        reached = info.canonicalFilePath();
    }
    return reached;
}
#endif

} // namespace

bool is_same_file(const QString& written, const QString& read) {
    if (written.contains(QChar(u'\0')) || read.contains(QChar(u'\0')))
        return written == read;
    const std::optional<FileIdentity> written_file = identity_of(written);
    const std::optional<FileIdentity> read_file = identity_of(read);
    if (written_file && read_file)
        return *written_file == *read_file;
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cases = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cases = Qt::CaseSensitive;
#endif
    return resolved_path(written).compare(resolved_path(read), cases) == 0;
}

} // namespace platform
