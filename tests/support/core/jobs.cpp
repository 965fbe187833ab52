// Variant-job fixtures: the stand-in's path and scripts, builder-shaped commands, process looks.
#include "support/core/jobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <csignal>
#include <sys/types.h>

namespace test_support {

// Looks for the fake_ffmpeg program in the folder of the running test executable.
QString fake_ffmpeg_program() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fake_ffmpeg"));
}

// The counter is shared by every call in the process, so scripts in one folder get distinct names
// (script_1.txt, script_2.txt, ...). If the file cannot be opened, the path is still returned with
// nothing written to it.
QString write_fake_script(const QString& dir, const QStringList& directives) {
    static int counter = 0;
    const QString path = QDir(dir).filePath(QStringLiteral("script_%1.txt").arg(++counter));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Every directive ends with a newline, the last one included.
        file.write((directives.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    return path;
}

QStringList fake_command(const QString& script, const QStringList& arguments) {
    // fake_command("s.txt", {"-i", "a"}) gives {program, "--script", "s.txt", "-i", "a"}.
    return QStringList{fake_ffmpeg_program(), QStringLiteral("--script"), script} + arguments;
}

QStringList render_command(const QString& ffmpeg, const QString& input, const QString& output,
                           const QStringList& before_input) {
    return QStringList{ffmpeg, QStringLiteral("-y")} + before_input +
           QStringList{QStringLiteral("-i"),
                       input,
                       QStringLiteral("-filter_complex"),
                       QStringLiteral("[0:v]hflip,eq=brightness=0.02[vout]"),
                       QStringLiteral("-map"),
                       QStringLiteral("[vout]"),
                       QStringLiteral("-map"),
                       QStringLiteral("0:a?"),
                       QStringLiteral("-c:v"),
                       QStringLiteral("libx264"),
                       QStringLiteral("-preset"),
                       QStringLiteral("veryfast"),
                       QStringLiteral("-c:a"),
                       QStringLiteral("aac"),
                       QStringLiteral("-loglevel"),
                       QStringLiteral("debug"),
                       output};
}

// Returns -1 when the file cannot be opened or its trimmed content is not a whole number.
long long written_pid(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    bool ok = false;
    const long long pid = QString::fromUtf8(file.readAll()).trimmed().toLongLong(&ok);
    return ok ? pid : -1;
}

bool process_exists(long long pid) {
    // Signal 0 only checks that the process exists and may be signalled. Ids of zero or below
    // would address process groups, so they are refused first.
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0) {
        return false;
    }
    // A child that has ended but was not reaped yet still answers kill(); its state says.
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    // A /proc entry that cannot be read counts as gone.
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray stat = status.readAll();
    // The state letter comes one space after the last ')', because the command name inside the
    // parentheses may itself hold spaces or parentheses. For example, "123 (a b) Z ..." yields
    // "Z". A line with no ')' counts as existing.
    const int close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) != "Z";
}

} // namespace test_support
