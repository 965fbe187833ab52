/*
 * Runs the system FFmpeg as a child process to make short test clips. make_lavfi_clip builds an
 * argument list and hands it to run_ffmpeg, which finds the executable through system_ffmpeg.
 */
#include "test_support.h"

#include <QProcess>
#include <QStandardPaths>

namespace test_support {

QString system_ffmpeg() {
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // When ffmpeg is not on the search path, this fixed path is tried; if it is missing too, the
    // start fails.
    return found.isEmpty() ? QStringLiteral("/usr/bin/ffmpeg") : found;
}

bool run_ffmpeg(const QStringList& arguments, QString* error_output) {
    QProcess process;
    process.start(system_ffmpeg(), arguments);
    // The start gets ten seconds, and error_output is left untouched when it fails.
    if (!process.waitForStarted(10000)) {
        return false;
    }
    // There is no time limit on the run itself.
    process.waitForFinished(-1);
    if (error_output) {
        *error_output = QString::fromUtf8(process.readAllStandardError());
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool make_lavfi_clip(const QString& path, const QString& lavfi_source, double seconds,
                     bool with_audio) {
    QStringList args{"-hide_banner", "-loglevel", "error", "-y",
                     "-f", "lavfi", "-i", lavfi_source};
    if (with_audio) {
        args << "-f" << "lavfi" << "-i" << "sine=frequency=440:sample_rate=44100";
    }
    args << "-t" << QString::number(seconds) << "-c:v" << "libx264" << "-preset" << "ultrafast"
         << "-pix_fmt" << "yuv420p";
    if (with_audio) {
        // With -t capping both inputs, -shortest ends the file at the shorter stream.
        args << "-c:a" << "aac" << "-shortest";
    }
    args << path;
    return run_ffmpeg(args);
}

} // namespace test_support
