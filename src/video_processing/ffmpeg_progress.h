// Reading FFmpeg's progress: the time in one error-stream line and the percentage it gives.
#pragma once

#include <QString>

#include <optional>

namespace video_processing {

// The first "time=H:M:S.ff" of the line in seconds; no value for "time=N/A", a negative time or
// a line without one.
std::optional<double> ffmpeg_time_seconds(const QString& line);

// fraction × 100 truncated toward zero, saturated at the int range (over 100 stays); 0 for NaN.
int percentage_of(double fraction);

} // namespace video_processing
