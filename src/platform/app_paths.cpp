#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

QString application_dir() { return QCoreApplication::applicationDirPath(); }

QString executable_name(const QString& base_name) {
#ifdef Q_OS_WIN
    return base_name + QStringLiteral(".exe");
#else
    return base_name;
#endif
}

QString ffmpeg_program_path() {
    return QDir(application_dir()).filePath(QStringLiteral("extensions/") + executable_name("ffmpeg"));
}

} // namespace platform
