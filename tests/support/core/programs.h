// Programs for tests: the system's FFmpeg and Python, and stand-in programs written at run time.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace test_support {

// The system's FFmpeg, used by tests to make their own clips.
QString system_ffmpeg();

// The FFmpeg build with libvmaf beside the test programs ("extensions/vmaf/ffmpeg"), or empty with
// `missing_reason` saying why it cannot be used (not there, or its model missing).
QString vmaf_ffmpeg(QString* missing_reason);

// Runs the system FFmpeg with the arguments; true when it exited with status 0.
bool run_ffmpeg(const QStringList& arguments, QString* error_output = nullptr);

// Runs python3 with a script and arguments; returns its standard output, or sets `ok` false.
QByteArray run_python(const QString& script, const QStringList& arguments, bool* ok,
                      QString* error = nullptr);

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

} // namespace test_support
