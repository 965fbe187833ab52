// Running FFmpeg line by line, and reading its progress: the time in one error-stream line and
// the percentage it gives.
#pragma once

#include "platform/child_process.h"
#include "platform/stop_callbacks.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

#include <optional>

namespace video_processing {

// The first "time=H:M:S.ff" of the line in seconds; no value for "time=N/A", a negative time or
// a line without one.
std::optional<double> ffmpeg_time_seconds(const QString& line);

// fraction × 100 truncated toward zero, saturated at the int range (over 100 stays); 0 for NaN.
int percentage_of(double fraction);

// How one FFmpeg run of the engine (a render, a VMAF measurement) ended.
struct FfmpegLineRun {
    platform::ChildProcessResult result;
    // The stop callback asked for the stop; FFmpeg was ended then.
    bool stopped = false;
    // What the line handler or the stop callback threw; FFmpeg was ended then.
    std::exception_ptr line_failure;
};

// Runs FFmpeg (`command`: the program, then its arguments) and hands every line of its error
// stream to `on_line`, then asks `stop_callback`; the callback is also asked while FFmpeg is
// silent, so a stop never waits for FFmpeg's next line. A stop, or an exception from either
// callback, ends FFmpeg at once ("q", terminate, kill), and the lines still on their way count
// for nothing. A question FFmpeg asks ("Overwrite? [y/N]") is answered with the end of its input,
// as a closed console would answer it. No copy of the streams is kept, one pending line keeps at
// most 64 KiB, and the last `log_tail_lines` lines stay in the result.
FfmpegLineRun run_ffmpeg_lines(const QStringList& command,
                               const std::function<void(const QString& line)>& on_line,
                               const platform::KeepGoingCallback& stop_callback,
                               int log_tail_lines = 0);

} // namespace video_processing
