// File-system helpers of the fingerprint package.
#include "fingerprinting/utils.h"

#include "fingerprinting/exceptions.h"
#include "fingerprinting/system_errors.h"
#include "platform/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace fingerprinting {

bool does_path_exists(const QString& path) {
    const QFileInfo info(path);
    // A trailing separator asks for a folder: "frames/" is checked with isDir, while "frames" is
    // checked with isFile and gives false when it is a folder.
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) {
        return info.isDir();
    }
    return info.isFile();
}

QStringList get_list_of_all_files_in_dir(const QString& directory) {
    const QDir dir(directory);
    // Checked first so that a missing folder is an error rather than an empty list.
    if (!QFileInfo(directory).isDir()) {
        throw FileNotFoundError(QStringLiteral("No such file or directory: '%1'").arg(directory));
    }
    // Hidden and system entries are listed as well; no sort is asked for because the paths are
    // sorted below.
    const QStringList names = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names) {
        paths << platform::join_path(directory, name);
    }
    // Character-code order: with zero-padded frame numbers this is frame order.
    std::sort(paths.begin(), paths.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    return paths;
}

std::pair<QString, QString> create_and_return_temporary_directory() {
    // The trailing X characters are replaced with random ones, so each call makes a new folder.
    QTemporaryDir root(QDir(QDir::tempPath()).filePath(QStringLiteral("tmpXXXXXX")));
    if (!root.isValid()) {
        throw SystemError(QStringLiteral("Cannot create a temporary folder in '%1': %2")
                              .arg(QDir::tempPath(), root.errorString()));
    }
    const QString temp_root = QDir::toNativeSeparators(root.path());
    const QString path = platform::join_path(temp_root, QStringLiteral("temp_storage_dir"));
    // While auto-removal is still on, a failure here lets the destructor of `root` delete the
    // folder just created.
    if (!QDir().mkpath(path)) {
        throw SystemError(QStringLiteral("Cannot create the folder '%1'").arg(path));
    }
    // The caller owns the folder from here on and removes it itself.
    root.setAutoRemove(false);
    return {path, temp_root};
}

QString frame_file_pattern(const QString& output_dir, const QString& file_pattern) {
    QString folder = output_dir;
    // A folder such as "C:\50%" becomes "C:\50%%".
    folder.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return platform::join_path(folder, file_pattern);
}

QString ffmpeg_from_search_path() {
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (found.isEmpty()) {
        throw FFmpegNotFound::not_on_search_path();
    }
    return found;
}

} // namespace fingerprinting
