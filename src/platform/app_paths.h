// Paths: the program's folder, where its helper programs live (beside the executable, never in
// the working folder), this platform's way of joining a path, and input paths for FFmpeg.
#pragma once

#include <QString>

namespace platform {

// The folder of the running executable (needs a QCoreApplication).
QString application_dir();

// The executable file name of a helper program on this platform ("ffmpeg.exe" on Windows).
QString executable_name(const QString& base_name);

// "extensions/ffmpeg(.exe)" in the program's own folder.
QString ffmpeg_program_path();

// Appends `name` after one separator of this platform ("\" on Windows, "/" elsewhere); no
// second separator is added when `folder` already ends in one (on Windows "/" counts as one too).
QString join_path(const QString& folder, const QString& name);

// The path FFmpeg gets after "-i": absolute, so that FFmpeg can only take it for a file. It reads
// a relative name such as "concat:a.mp4" as one of its protocols, and "-" as its own input. An
// absolute path (and the empty text) is returned as it is.
QString ffmpeg_input_path(const QString& path);

// The same for the file FFmpeg writes, its last argument: a relative "file:x.mp4" would write
// x.mp4, "pipe:x.mp4" the standard output, "tcp:…" a connection, and "-i.mp4" is an option.
QString ffmpeg_output_path(const QString& path);

} // namespace platform
