// Programs for tests: the system's FFmpeg and Python, and stand-in programs written at run time.
#include "support/core/programs.h"
#include "support/core/time_limits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace test_support {

namespace {

// Records are separated by a line holding only this marker.
const QString kRunMarker = QStringLiteral("--- run ---");

// Wraps the text in single quotes for sh and turns each quote inside into '\'' (close, escaped
// quote, reopen), so any text, blanks and $ included, reaches the script as one word: it's becomes
// 'it'\''s'.
QString shell_quoted(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Builds the sh line that appends a record to the log. printf reuses its format for every
// argument, so the marker and then each of "$@" land on a line of their own, which is the layout
// logged_runs reads back.
QString log_lines(const QString& log) {
    return QStringLiteral("printf '%s\\n' '%1' \"$@\" >> %2\n").arg(kRunMarker, shell_quoted(log));
}

} // namespace

// Falls back to a fixed path when the search path has no ffmpeg, so callers always get a path and
// a missing program shows up as a failed start.
QString system_ffmpeg() {
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    return found.isEmpty() ? QStringLiteral("/usr/bin/ffmpeg") : found;
}

// missing_reason is written without a null check, so callers must always pass one.
QString vmaf_ffmpeg(QString* missing_reason) {
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("extensions/vmaf/ffmpeg"));
    if (!QFileInfo(path).isExecutable()) {
        *missing_reason = path + QStringLiteral(" is not there (bash tools/setup.sh fetches it)");
        return {};
    }
    // Asks this build's libvmaf filter for its help to learn the default model file; when the help
    // names no default, or the wait runs out, there is nothing to check and the path is returned.
    QProcess help;
    help.start(path, {QStringLiteral("-hide_banner"), QStringLiteral("-h"),
                      QStringLiteral("filter=libvmaf")});
    help.waitForFinished(time_limit_ms(60000));
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    const auto match =
        QRegularExpression(QStringLiteral("model_path\\s.*\\(default \"([^\"]+)\"\\)")).match(text);
    if (match.hasMatch() && !QFileInfo::exists(match.captured(1))) {
        *missing_reason = QStringLiteral("the VMAF model is not at ") + match.captured(1) +
                          QStringLiteral(" (bash tools/setup.sh copies it from data/vmaf/)");
        return {};
    }
    return path;
}

// Only the start is waited for within a scaled limit, then FFmpeg may run as long as it takes;
// when it never starts, false comes back with error_output untouched.
bool run_ffmpeg(const QStringList& arguments, QString* error_output) {
    QProcess process;
    process.start(system_ffmpeg(), arguments);
    if (!process.waitForStarted(time_limit_ms(10000))) {
        return false;
    }
    process.waitForFinished(-1);
    if (error_output) {
        *error_output = QString::fromUtf8(process.readAllStandardError());
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QByteArray run_python(const QString& script, const QStringList& arguments, bool* ok,
                      QString* error) {
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    // On a timeout ok is false, yet whatever output arrived so far is still returned.
    const bool finished = python.waitForFinished(time_limit_ms(120000));
    const bool success =
        finished && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    if (ok)
        *ok = success;
    if (error)
        *error = QString::fromUtf8(python.readAllStandardError());
    return python.readAllStandardOutput();
}

// Empty when the file cannot be opened; the script gets read, write and execute for the owner,
// read and execute for the group, and nothing for others.
QString write_script(const QString& dir, const QString& name, const QString& body) {
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return {};
    }
    file.write("#!/bin/sh\n");
    file.write(body.toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    return path;
}

// The script logs, then replaces itself with the system FFmpeg (its path fixed when the script is
// written), so the exit status and output are the real program's.
QString logging_ffmpeg(const QString& dir, const QString& log) {
    return write_script(dir, QStringLiteral("ffmpeg"),
                        log_lines(log) +
                            QStringLiteral("exec %1 \"$@\"\n").arg(shell_quoted(system_ffmpeg())));
}

// The empty loop leaves $last holding the final argument; the script's status is that of
// behaviour's last command.
QString fake_ffmpeg(const QString& dir, const QString& log, const QString& behaviour) {
    return write_script(dir, QStringLiteral("ffmpeg"),
                        log_lines(log) + QStringLiteral("for last in \"$@\"; do :; done\n") +
                            behaviour + QLatin1Char('\n'));
}

// A log that cannot be read gives no runs. The trailing newline is dropped so the last run gets no
// empty argument, and lines before the first marker are skipped: marker, -i, a.mp4, marker gives
// [[-i, a.mp4], []].
QList<QStringList> logged_runs(const QString& log) {
    QFile file(log);
    QList<QStringList> runs;
    if (!file.open(QIODevice::ReadOnly)) {
        return runs;
    }
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line == kRunMarker) {
            runs.append(QStringList{});
        } else if (!runs.isEmpty()) {
            runs.last().append(line);
        }
    }
    return runs;
}

} // namespace test_support
