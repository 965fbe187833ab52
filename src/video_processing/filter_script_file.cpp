// Creating, filling and removing filter script files.
#include "video_processing/filter_script_file.h"

#include "video_processing/command_build_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace video_processing {

namespace {

// Builds that share a millisecond get the next free suffix; this many is plenty.
constexpr int max_suffix = 100000;

QString script_name(std::int64_t milliseconds, int suffix) {
    QString name = QStringLiteral("filter_complex_%1").arg(static_cast<qlonglong>(milliseconds));
    if (suffix > 0)
        name += QStringLiteral("_%1").arg(suffix);
    return name + QStringLiteral(".txt");
}

bool name_taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

std::shared_ptr<const FilterScriptFile> FilterScriptFile::write(const QString& graph,
                                                                std::int64_t milliseconds) {
    const QString folder = QDir::tempPath();
    // An unset or vanished folder would turn the name into a path in the working folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw CommandBuildError(
            QStringLiteral("The temporary folder \"%1\" does not exist").arg(folder));

    const QByteArray bytes = graph.toUtf8();
    for (int suffix = 0; suffix <= max_suffix; ++suffix) {
        const QString path = QDir(folder).filePath(script_name(milliseconds, suffix));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (name_taken(path))
                continue;
            throw CommandBuildError(QStringLiteral("The filter script %1 cannot be created: %2")
                                        .arg(path, file.errorString()));
        }
        // From here on the file is ours: it goes with the owner, or now if the write fails.
        std::shared_ptr<const FilterScriptFile> owner(
            new FilterScriptFile(QDir::toNativeSeparators(path)));
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError)
            throw CommandBuildError(QStringLiteral("The filter script %1 cannot be written: %2")
                                        .arg(path, file.errorString()));
        return owner;
    }
    throw CommandBuildError(
        QStringLiteral("No free filter script name is left in %1 for the millisecond %2")
            .arg(folder)
            .arg(static_cast<qlonglong>(milliseconds)));
}

FilterScriptFile::~FilterScriptFile() {
    remove();
}

void FilterScriptFile::remove() const {
    if (!removed_.exchange(true))
        QFile::remove(QDir::fromNativeSeparators(path_));
}

} // namespace video_processing
