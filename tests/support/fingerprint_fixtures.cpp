// Fixtures of the fingerprint tests.
#include "fingerprint_fixtures.h"

#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>

namespace fingerprint_fixtures {

namespace {

// Records are separated by a line holding only this marker.
const QString kRunMarker = QStringLiteral("--- run ---");

// Wraps text in single quotes for /bin/sh, ending the quote around each embedded quote and
// escaping it: it's becomes 'it'\''s', so a path or argument reaches the shell as one word with
// nothing expanded.
QString shell_quoted(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString log_lines(const QString& log) {
    // printf reuses its format for every argument, so the marker and then each argument land on a
    // line of their own, appended to the quoted log path; a run with arguments a and b adds three
    // lines.
    return QStringLiteral("printf '%s\\n' '%1' \"$@\" >> %2\n").arg(kRunMarker, shell_quoted(log));
}

} // namespace

QString write_script(const QString& dir, const QString& name, const QString& body) {
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    // A path that cannot be opened gives an empty string and no file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return {};
    }
    file.write("#!/bin/sh\n");
    file.write(body.toUtf8());
    file.close();
    // Owner read, write and execute plus group read and execute, so the script can be run as a
    // program.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    return path;
}

QString logging_ffmpeg(const QString& dir, const QString& log) {
    // exec replaces the shell with the system FFmpeg, so its output and exit status reach the
    // caller as if it had been run directly.
    return write_script(dir, QStringLiteral("ffmpeg"),
                        log_lines(log) + QStringLiteral("exec %1 \"$@\"\n")
                                             .arg(shell_quoted(test_support::system_ffmpeg())));
}

QString fake_ffmpeg(const QString& dir, const QString& log, const QString& behaviour) {
    // The empty loop leaves last set to the final argument before behaviour runs.
    return write_script(dir, QStringLiteral("ffmpeg"),
                        log_lines(log) + QStringLiteral("for last in \"$@\"; do :; done\n") +
                            behaviour + QLatin1Char('\n'));
}

QList<QStringList> logged_runs(const QString& log) {
    QFile file(log);
    QList<QStringList> runs;
    if (!file.open(QIODevice::ReadOnly)) {
        return runs;
    }
    QString text = QString::fromUtf8(file.readAll());
    // Dropping the final newline keeps split from yielding an empty last line that would be added
    // to the last run as an argument.
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    // Lines before the first marker belong to no run and are skipped; a marker followed directly
    // by another gives a run with no arguments, and a missing log gives an empty list.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line == kRunMarker) {
            runs.append(QStringList{});
        } else if (!runs.isEmpty()) {
            runs.last().append(line);
        }
    }
    return runs;
}

QString write_frame_jpeg(const QString& path, const QColor& colour) {
    // Always 64 by 64; the format follows the extension of path.
    write_uniform_image(path, colour, 64, 64);
    return path;
}

bool write_uniform_image(const QString& path, const QColor& colour, int width, int height) {
    // RGB888 holds no alpha, so the image is opaque whatever colour's alpha is; a null format lets
    // save pick one from the suffix, and 95 is the quality used for lossy formats such as JPEG.
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return image.save(path, nullptr, 95);
}

bool make_colour_sequence_clip(const QString& path, const QStringList& colours, int seconds_each,
                               const QString& size) {
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    QString graph;
    // One lavfi colour source per entry at 25 fps, each feeding concat in order: for {red, blue}
    // and 2 the graph is [0:v][1:v]concat=n=2:v=1:a=0[v] and the clip lasts 4 s with no sound. -y
    // lets an existing file be overwritten.
    for (int i = 0; i < colours.size(); ++i) {
        args << "-f" << "lavfi" << "-i"
             << QStringLiteral("color=c=%1:s=%2:r=25:d=%3").arg(colours[i], size).arg(seconds_each);
        graph += QStringLiteral("[%1:v]").arg(i);
    }
    graph += QStringLiteral("concat=n=%1:v=1:a=0[v]").arg(colours.size());
    args << "-filter_complex" << graph << "-map" << "[v]" << "-c:v" << "libx264" << "-preset"
         << "ultrafast" << "-pix_fmt" << "yuv420p" << path;
    return test_support::run_ffmpeg(args);
}

ScopedEnv::ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
    // The old value is kept only when the variable was set, so the destructor can tell an unset
    // variable from an empty one.
    if (qEnvironmentVariableIsSet(name)) {
        previous_ = qgetenv(name);
    }
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv() {
    // Unsetting, rather than setting an empty value, puts back a variable that did not exist
    // before.
    if (previous_) {
        qputenv(name_.constData(), *previous_);
    } else {
        qunsetenv(name_.constData());
    }
}

// dir_ is declared before env_, so the folder exists before TMPDIR points at it, and on
// destruction TMPDIR is restored before the folder is removed.
PrivateTempFolder::PrivateTempFolder() : env_("TMPDIR", dir_.path().toUtf8()) {}

QStringList PrivateTempFolder::leftovers() const {
    QStringList found;
    // Hidden entries count too; a subfolder is listed itself and then with each entry inside it,
    // e.g. a and a/b.
    QDirIterator it(dir_.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << QDir(dir_.path()).relativeFilePath(it.next());
    }
    return found;
}

} // namespace fingerprint_fixtures
