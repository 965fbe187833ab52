// Fixtures of the fingerprint tests: stand-in programs written at run time, images with chosen
// pixels, clips of coloured segments, and a private temporary folder for one test.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace fingerprint_fixtures {

// Writes an executable "#!/bin/sh" script `name` into `dir` and returns its path.
QString write_script(const QString& dir, const QString& name, const QString& body);

// A stand-in for FFmpeg that appends its arguments to `log` (one run per record) and then runs
// the system's FFmpeg with them unchanged.
QString logging_ffmpeg(const QString& dir, const QString& log);

// A stand-in for FFmpeg that logs like logging_ffmpeg and then runs `behaviour`, a piece of
// shell script that sees the arguments as "$@" (and the last one as $last).
QString fake_ffmpeg(const QString& dir, const QString& log, const QString& behaviour);

// The argument lists recorded in `log`, one per run, in run order.
QList<QStringList> logged_runs(const QString& log);

// A JPEG copied wherever a fake FFmpeg is told to write frames.
QString write_frame_jpeg(const QString& path, const QColor& colour);

// An image of `width` x `height` in `colour`, written in the format of the file's extension.
bool write_uniform_image(const QString& path, const QColor& colour, int width, int height);

// An H.264 clip of coloured segments, each `seconds_each` long (lavfi colour names).
bool make_colour_sequence_clip(const QString& path, const QStringList& colours, int seconds_each,
                               const QString& size = QStringLiteral("96x72"));

// Sets an environment variable for the life of the object and then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray name_;
    std::optional<QByteArray> previous_;
};

// A fresh, empty system temporary folder (TMPDIR) for one test, to see what a run leaves.
class PrivateTempFolder {
public:
    PrivateTempFolder();
    QString path() const { return dir_.path(); }
    // Every entry left in it, recursively, relative to it.
    QStringList leftovers() const;

private:
    QTemporaryDir dir_;
    ScopedEnv env_;
};

} // namespace fingerprint_fixtures
