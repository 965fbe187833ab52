// Running FFmpeg line by line, and its progress fields.
#include "video_processing/ffmpeg_progress.h"

#include <QRegularExpression>
#include <QStringList>

#include <climits>
#include <cmath>

namespace video_processing {

std::optional<double> ffmpeg_time_seconds(const QString& line) {
    // Most debug-level lines carry no time; a plain search keeps them cheap.
    if (!line.contains(QLatin1String("time="))) {
        return std::nullopt;
    }
    static const QRegularExpression pattern(QStringLiteral(R"(time=(\d+:\d+:\d+\.\d+))"));
    const auto match = pattern.match(line);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QStringList parts = match.captured(1).split(QLatin1Char(':'));
    return parts[0].toDouble() * 3600.0 + parts[1].toDouble() * 60.0 + parts[2].toDouble();
}

int percentage_of(double fraction) {
    const double percentage = std::trunc(fraction * 100.0);
    if (std::isnan(percentage)) {
        return 0;
    }
    if (percentage >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (percentage <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(percentage);
}

namespace {

// FFmpeg asks on its error stream and waits for a line on its input: "File 'x' already exists.
// Overwrite? [y/N] ".
bool is_ffmpeg_question(const QString& unfinished_line) {
    return unfinished_line.trimmed().endsWith(QLatin1String("[y/N]"));
}

} // namespace

FfmpegLineRun run_ffmpeg_lines(const QStringList& command,
                               const std::function<void(const QString& line)>& on_line,
                               const platform::KeepGoingCallback& stop_callback,
                               int log_tail_lines) {
    FfmpegLineRun run;
    const auto ask_stop = [&] {
        try {
            run.stopped = platform::stop_asked(stop_callback);
        } catch (...) {
            run.line_failure = std::current_exception();
        }
    };

    platform::ChildProcessOptions options;
    options.keep_streams = false;
    options.log_tail_lines = log_tail_lines;
    // The end of input answers "no": FFmpeg gives up at once instead of waiting for ever.
    options.is_question = is_ffmpeg_question;
    options.on_error_line = [&](const QString& line) {
        if (run.stopped || run.line_failure) {
            return;
        }
        try {
            if (on_line) {
                on_line(line);
            }
        } catch (...) {
            run.line_failure = std::current_exception();
            return;
        }
        ask_stop();
    };
    options.stop_requested = [&] {
        if (!run.stopped && !run.line_failure) {
            ask_stop();
        }
        return run.stopped || static_cast<bool>(run.line_failure);
    };
    run.result = platform::run_child_process(command.value(0), command.mid(1), options);
    return run;
}

} // namespace video_processing
