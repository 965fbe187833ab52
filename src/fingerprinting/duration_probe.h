// A video's duration in seconds, read from the information FFmpeg prints about it.
#pragma once

#include <QString>

#include <optional>

namespace fingerprinting {

// Runs `ffmpeg -i <video>` (FFmpeg from the program search path when none is given) and reads
// "Duration: HH:MM:SS.hh,". Throws DurationNotFound when there is no such line (for example a
// duration of 1,000 hours or more, "N/A", or a file FFmpeg cannot read), FFmpegNotFound when no
// FFmpeg is found.
double video_duration(const QString& video_path,
                      const std::optional<QString>& ffmpeg_path = std::nullopt);

// The duration in the text FFmpeg printed, if it holds one.
std::optional<double> duration_in_text(const QString& text);

} // namespace fingerprinting
