// Frame extraction and crop detection by FFmpeg child processes, each an argument list.
#include "fingerprinting/framesextractor.h"

#include "fingerprinting/exceptions.h"
#include "fingerprinting/system_errors.h"
#include "fingerprinting/utils.h"
#include "platform/app_paths.h"
#include "platform/child_process.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace fingerprinting {

namespace {

// Seven-digit zero-padded numbers, e.g. video_frame_0000001.jpeg, keep name order equal to frame
// order.
const QString kFramePattern = QStringLiteral("video_frame_%07d.jpeg");

// The quotes serve only the message text; the child process gets a list of arguments and needs no
// quoting.
QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Whole numbers print without a fraction, e.g. 1.0 gives "1" and 0.5 gives "0.5"; the 1e15 bound
// keeps the cast to long long in range, and NaN or infinity take the shortest general form.
QString interval_text(double interval) {
    if (std::isfinite(interval) && std::fabs(interval) < 1e15 && interval == std::trunc(interval)) {
        return QString::number(static_cast<long long>(interval));
    }
    return QString::number(interval, 'g', QLocale::FloatingPointShortest);
}

// Every FFmpeg run in this file goes through here, so a stop request ends the process and becomes
// FingerprintStopped before any caller reads the result.
platform::ChildProcessResult run(const QString& program, const QStringList& arguments,
                                 const platform::StopRequestedCallback& stop_requested,
                                 bool merge_output = false) {
    platform::ChildProcessOptions options;
    options.merge_output = merge_output;
    options.stop_requested = stop_requested;
    platform::ChildProcessResult result = platform::run_child_process(program, arguments, options);
    if (result.stopped) {
        throw FingerprintStopped();
    }
    return result;
}

} // namespace

// These are twelve start times, from 2 seconds to 4 hours; a probe that starts past the end of a
// short video simply contributes no values.
const QList<int> FramesExtractor::time_start_list{2,   5,   10,   20,   40,   100,
                                                  300, 600, 1200, 2400, 7200, 14400};

// Order matters: the video's existence is checked first and FFmpeg second, so a bad path of either
// kind fails before the twelve probes and the extraction run.
FramesExtractor::FramesExtractor(const QString& video, const QString& frames_dir,
                                 double frame_interval, const std::optional<QString>& ffmpeg,
                                 platform::StopRequestedCallback stop_requested)
    : video_path(video), output_dir(frames_dir), interval(frame_interval),
      stop_requested_(std::move(stop_requested)) {
    // An empty path is treated as absent, which leaves the lookup to _check_ffmpeg.
    if (ffmpeg && !ffmpeg->isEmpty()) {
        ffmpeg_path = *ffmpeg;
    }
    if (!does_path_exists(video_path)) {
        throw FileNotFoundError(
            QStringLiteral("No video found at '%1' for frame extraction.").arg(video_path));
    }
    _check_ffmpeg();
    extract();
}

void FramesExtractor::_check_ffmpeg() {
    if (ffmpeg_path.isEmpty()) {
        ffmpeg_path = ffmpeg_from_search_path();
    }
    const QStringList arguments{QStringLiteral("-version")};
    const QString command = platform::joined_command_line(ffmpeg_path, arguments);
    // merge_output is set for this run only; the checks below read standard_output alone.
    const platform::ChildProcessResult result = run(ffmpeg_path, arguments, stop_requested_, true);
    if (!result.started) {
        // A named program that is not there becomes FFmpegNotFound for that path; any other start
        // failure is reported with the command.
        if (result.program_missing) {
            throw FFmpegNotFound::not_at(ffmpeg_path);
        }
        platform::throw_start_failure(result, command);
    }
    // Only the version line is looked for; the rest may hold whatever the build prints. A
    // message carries the output's last lines: a program that floods would fill it with
    // megabytes.
    const QString output = platform::decoded_output_with_replacements(result.standard_output);
    // An abnormal end is reported with exit code -1, because its exit_code is not used in that
    // case.
    if (!result.normal_exit || result.exit_code != 0) {
        throw platform::ProcessExitError(command, result.normal_exit ? result.exit_code : -1,
                                         platform::output_tail(output));
    }
    // A program that exits cleanly but prints no "ffmpeg version" is rejected before any probe
    // uses it.
    if (!output.contains(QLatin1String("ffmpeg version"))) {
        throw FFmpegError(QStringLiteral("ffmpeg at '%1' is not really ffmpeg. Output of ffmpeg "
                                         "-version is \n'%2'.")
                              .arg(ffmpeg_path, platform::output_tail(output)));
    }
}

// E.g. start 10, frames 3: -ss 10 -i <absolute path> -vframes 3 -vf cropdetect -f null -; the null
// output writes nothing, so only the logged cropdetect lines matter.
QStringList FramesExtractor::crop_probe_arguments(const QString& video_path, int start_time,
                                                  int frames) {
    return {QStringLiteral("-ss"),      QString::number(start_time),
            QStringLiteral("-i"),       platform::ffmpeg_input_path(video_path),
            QStringLiteral("-vframes"), QString::number(frames),
            QStringLiteral("-vf"),      QStringLiteral("cropdetect"),
            QStringLiteral("-f"),       QStringLiteral("null"),
            QStringLiteral("-")};
}

// E.g. a log line holding crop=1920:800:0:140 yields that whole text, which later goes in
// unchanged as the -vf filter.
QStringList FramesExtractor::find_crop_values(const QString& text) {
    static const QRegularExpression crop_value(
        QStringLiteral("crop=[0-9]{1,4}:[0-9]{1,4}:[0-9]{1,4}:[0-9]{1,4}"));
    QStringList values;
    for (auto it = crop_value.globalMatch(text); it.hasNext();) {
        values << it.next().captured(0);
    }
    return values;
}

// E.g. [a, b, b, a, c]: a and b both count 2; a is met first with 2 > 0, and b's 2 is not above 2,
// so a wins; an empty list leaves the result unset.
std::optional<QString> FramesExtractor::most_frequent(const QStringList& values) {
    QHash<QString, int> counts;
    for (const QString& value : values) {
        ++counts[value];
    }
    std::optional<QString> best;
    int best_count = 0;
    // Scanning in list order with a strict comparison lets the earliest value win a tie.
    for (const QString& value : values) {
        if (counts.value(value) > best_count) {
            best = value;
            best_count = counts.value(value);
        }
    }
    return best;
}

QStringList FramesExtractor::crop_filter_arguments(const std::optional<QString>& crop_value) {
    // An empty value is treated as no crop, so the extraction then runs uncropped.
    if (crop_value && !crop_value->isEmpty()) {
        return {QStringLiteral("-vf"), *crop_value};
    }
    return {};
}

QString FramesExtractor::crop_filter_text(const std::optional<QString>& crop_value) {
    const QStringList arguments = crop_filter_arguments(crop_value);
    if (arguments.isEmpty()) {
        // With no value this is one space; with a value there are spaces on both sides. Either way
        // the text can sit between other parts of a command line.
        return QStringLiteral(" ");
    }
    return QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

QString FramesExtractor::detect_crop(const std::optional<QString>& video_path, int frames,
                                     const std::optional<QString>& ffmpeg_path,
                                     const platform::StopRequestedCallback& stop_requested) {
    return crop_filter_text(detect_crop_value(video_path, frames, ffmpeg_path, stop_requested));
}

std::optional<QString>
FramesExtractor::detect_crop_value(const std::optional<QString>& video_path, int frames,
                                   const std::optional<QString>& ffmpeg_path,
                                   const platform::StopRequestedCallback& stop_requested) {
    // Both defaults are absent, so detect_crop called without arguments throws here before any
    // process starts.
    if (!video_path || !ffmpeg_path) {
        throw std::invalid_argument("detect_crop needs a video path and an FFmpeg path");
    }
    QStringList crop_list;
    // The probes run one after another, and all twelve run unless one is stopped or cannot start;
    // every value from every probe goes into one list, so each reported line is one vote.
    for (const int start_time : time_start_list) {
        const QStringList arguments = crop_probe_arguments(*video_path, start_time, frames);
        const QString command = platform::joined_command_line(*ffmpeg_path, arguments);
        const platform::ChildProcessResult result = run(*ffmpeg_path, arguments, stop_requested);
        // Only a start failure ends the search; a nonzero exit status is not checked.
        if (!result.started) {
            platform::throw_start_failure(result, command);
        }
        // A probe past the end or one that fails simply reports no crop value. The log also
        // echoes the video's own tags, in whatever encoding they were written.
        crop_list << find_crop_values(
            platform::decoded_output_with_replacements(result.standard_output) +
            platform::decoded_output_with_replacements(result.standard_error));
    }
    // If no probe gives a value, the result is empty, and extract then adds no crop filter.
    return most_frequent(crop_list);
}

QStringList FramesExtractor::extraction_arguments(const QString& video_path,
                                                  const std::optional<QString>& crop_value,
                                                  double interval, const QString& output_dir) {
    // E.g. crop value crop=1920:800:0:140, interval 1 and folder /f/ give: -i <absolute path> -vf
    // crop=1920:800:0:140 -s 64x64 -r 1, followed by the frame pattern in /f/.
    QStringList arguments{QStringLiteral("-i"), platform::ffmpeg_input_path(video_path)};
    arguments << crop_filter_arguments(crop_value);
    arguments << QStringLiteral("-s") << QStringLiteral("64x64") << QStringLiteral("-r")
              << interval_text(interval) << frame_file_pattern(output_dir, kFramePattern);
    return arguments;
}

void FramesExtractor::extract() {
    // Each probe reads three frames and uses the extractor's own stop callback, so a stop during
    // crop detection also ends the whole extraction.
    const std::optional<QString> crop_value =
        detect_crop_value(video_path, 3, ffmpeg_path, stop_requested_);
    const QStringList arguments =
        extraction_arguments(video_path, crop_value, interval, output_dir);
    // The command as text only serves the messages, in the form users know from FFmpeg's docs.
    const QString command = quoted(ffmpeg_path) + QStringLiteral(" -i ") + quoted(arguments[1]) +
                            crop_filter_text(crop_value) + QStringLiteral(" -s 64x64 ") +
                            QStringLiteral(" -r ") + interval_text(interval) + QLatin1Char(' ') +
                            quoted(arguments.last());

    const platform::ChildProcessResult result = run(ffmpeg_path, arguments, stop_requested_);
    if (!result.started) {
        platform::throw_start_failure(result, command);
    }
    // The folder is the only test of success: FFmpeg ends with an error status also after
    // writing every frame (a damaged packet at the end of the file, say).
    if (get_list_of_all_files_in_dir(output_dir).isEmpty()) {
        // The streams' last lines, which hold all that FFmpeg writes on a failed run (its banner,
        // the input's streams and tags, the error); a video's tags must not fail the message.
        constexpr int message_lines = 100;
        // At most one hundred lines of each stream keep the message bounded even when FFmpeg
        // prints a long log.
        const QString output = platform::output_tail(
            platform::decoded_output_with_replacements(result.standard_output), message_lines);
        const QString error_output = platform::output_tail(
            platform::decoded_output_with_replacements(result.standard_error), message_lines);
        // The message stacks the fixed sentence, the command text, the standard output tail and
        // the error tail, each on its own line.
        throw FFmpegFailedToExtractFrames(QStringLiteral("FFmpeg could not extract any frames.") +
                                          QLatin1Char('\n') + command + QLatin1Char('\n') + output +
                                          QLatin1Char('\n') + error_output);
    }
}

} // namespace fingerprinting
