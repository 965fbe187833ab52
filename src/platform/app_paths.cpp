/*
 * Finds helper programs in the running executable's folder, joins a folder and a name with this
 * platform's separator, and turns relative paths into absolute ones against the current working
 * folder for FFmpeg's command line.
 */
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

QString application_dir() {
    return QCoreApplication::applicationDirPath();
}

QString executable_name(const QString& base_name) {
#ifdef Q_OS_WIN
    return base_name + QStringLiteral(".exe");
#else
    return base_name;
#endif
}

QString ffmpeg_program_path() {
    return QDir(application_dir())
        .filePath(QStringLiteral("extensions/") + executable_name("ffmpeg"));
}

QString join_path(const QString& folder, const QString& name) {
#ifdef Q_OS_WIN
    const QChar separator = QLatin1Char('\\');
    const bool ends_in_separator =
        folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'));
#else
    const QChar separator = QLatin1Char('/');
    const bool ends_in_separator = folder.endsWith(QLatin1Char('/'));
#endif
    // An empty folder gives the bare name, so join_path("", "a") is "a", not "/a".
    if (folder.isEmpty() || ends_in_separator)
        return folder + name;
    return folder + separator + name;
}

QString ffmpeg_input_path(const QString& path) {
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    // A relative path is resolved against the working folder at the time of the call and given
    // native separators.
    return QDir::toNativeSeparators(QDir::current().absoluteFilePath(path));
}

QString ffmpeg_output_path(const QString& path) {
    return ffmpeg_input_path(path);
}

} // namespace platform
