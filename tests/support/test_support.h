// Fixtures shared by the tests: the system FFmpeg and small clips made from lavfi sources.
#pragma once

#include <QString>
#include <QStringList>

namespace test_support {

// The system's FFmpeg, used by tests to make their own clips.
QString system_ffmpeg();

// Runs the system FFmpeg with the arguments; true when it exited with status 0.
bool run_ffmpeg(const QStringList& arguments, QString* error_output = nullptr);

// Writes an H.264 MP4 of `seconds` seconds from a lavfi source such as
// "color=c=red:s=160x120:r=25" or "testsrc2=s=320x240:r=25". Returns false on failure.
bool make_lavfi_clip(const QString& path, const QString& lavfi_source, double seconds,
                     bool with_audio = false);

} // namespace test_support
