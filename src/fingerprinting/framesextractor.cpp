// Frame extraction and crop detection by FFmpeg child processes, each an argument list.
#include "fingerprinting/framesextractor.h"

#include "fingerprinting/exceptions.h"
#include "fingerprinting/system_errors.h"
#include "fingerprinting/utils.h"
#include "platform/child_process.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>
#include <stdexcept>

namespace fingerprinting {

namespace {

const QString kFramePattern = QStringLiteral("video_frame_%07d.jpeg");

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString interval_text(double interval) {
    if (std::isfinite(interval) && std::fabs(interval) < 1e15 && interval == std::trunc(interval)) {
        return QString::number(static_cast<long long>(interval));
    }
    return QString::number(interval, 'g', QLocale::FloatingPointShortest);
}

platform::ChildProcessResult run(const QString& program, const QStringList& arguments,
                                 const std::function<bool()>& stop_requested,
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

void throw_start_error(const platform::ChildProcessResult& result, const QString& command) {
    throw ProcessStartError(
        QStringLiteral("Cannot start '%1': %2").arg(command, result.start_error_text));
}

} // namespace

const QList<int> FramesExtractor::time_start_list{2,   5,   10,   20,   40,   100,
                                                  300, 600, 1200, 2400, 7200, 14400};

FramesExtractor::FramesExtractor(const QString& video_path, const QString& output_dir,
                                 double interval, const std::optional<QString>& ffmpeg_path,
                                 std::function<bool()> stop_requested)
    : video_path(video_path), output_dir(output_dir), interval(interval),
      stop_requested_(std::move(stop_requested)) {
    if (ffmpeg_path && !ffmpeg_path->isEmpty()) {
        this->ffmpeg_path = *ffmpeg_path;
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
        const QString found = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (found.isEmpty()) {
            throw FFmpegNotFound(QStringLiteral(
                "FFmpeg is not on the system path. Install FFmpeg and add it to the path.Or you "
                "can also pass the path via the 'ffmpeg_path' parameter."));
        }
        ffmpeg_path = found;
    }
    const QStringList arguments{QStringLiteral("-version")};
    const QString command = platform::joined_command_line(ffmpeg_path, arguments);
    const platform::ChildProcessResult result = run(ffmpeg_path, arguments, stop_requested_, true);
    if (!result.started) {
        if (result.start_error == QProcess::FailedToStart && !QFileInfo::exists(ffmpeg_path)) {
            throw FFmpegNotFound(QStringLiteral("FFmpeg not found at '%1'.").arg(ffmpeg_path));
        }
        throw_start_error(result, command);
    }
    const QString output = decoded_output(result.standard_output, command);
    if (!result.normal_exit || result.exit_code != 0) {
        throw ProcessExitError(command, result.normal_exit ? result.exit_code : -1, output);
    }
    if (!output.contains(QLatin1String("ffmpeg version"))) {
        throw FFmpegError(QStringLiteral("ffmpeg at '%1' is not really ffmpeg. Output of ffmpeg "
                                         "-version is \n'%2'.")
                              .arg(ffmpeg_path, output));
    }
}

QStringList FramesExtractor::crop_probe_arguments(const QString& video_path, int start_time,
                                                  int frames) {
    return {QStringLiteral("-ss"),      QString::number(start_time),
            QStringLiteral("-i"),       video_path,
            QStringLiteral("-vframes"), QString::number(frames),
            QStringLiteral("-vf"),      QStringLiteral("cropdetect"),
            QStringLiteral("-f"),       QStringLiteral("null"),
            QStringLiteral("-")};
}

QStringList FramesExtractor::find_crop_values(const QString& text) {
    static const QRegularExpression crop_value(
        QStringLiteral("crop=[0-9]{1,4}:[0-9]{1,4}:[0-9]{1,4}:[0-9]{1,4}"));
    QStringList values;
    for (auto it = crop_value.globalMatch(text); it.hasNext();) {
        values << it.next().captured(0);
    }
    return values;
}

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

QString FramesExtractor::detect_crop(const std::optional<QString>& video_path, int frames,
                                     const std::optional<QString>& ffmpeg_path,
                                     const std::function<bool()>& stop_requested) {
    const std::optional<QString> mode =
        detect_crop_value(video_path, frames, ffmpeg_path, stop_requested);
    if (mode && !mode->isEmpty()) {
        return QStringLiteral(" -vf ") + *mode + QLatin1Char(' ');
    }
    return QStringLiteral(" ");
}

std::optional<QString>
FramesExtractor::detect_crop_value(const std::optional<QString>& video_path, int frames,
                                   const std::optional<QString>& ffmpeg_path,
                                   const std::function<bool()>& stop_requested) {
    if (!video_path || !ffmpeg_path) {
        throw std::invalid_argument("detect_crop needs a video path and an FFmpeg path");
    }
    QStringList crop_list;
    for (const int start_time : time_start_list) {
        const QStringList arguments = crop_probe_arguments(*video_path, start_time, frames);
        const QString command = platform::joined_command_line(*ffmpeg_path, arguments);
        const platform::ChildProcessResult result = run(*ffmpeg_path, arguments, stop_requested);
        if (!result.started) {
            throw_start_error(result, command);
        }
        // A probe past the end or one that fails simply reports no crop value.
        crop_list << find_crop_values(decoded_output(result.standard_output, command) +
                                      decoded_output(result.standard_error, command));
    }
    return most_frequent(crop_list);
}

void FramesExtractor::extract() {
    const std::optional<QString> crop_value =
        detect_crop_value(video_path, 3, ffmpeg_path, stop_requested_);
    const bool cropped = crop_value && !crop_value->isEmpty();
    const QString crop_text =
        cropped ? QStringLiteral(" -vf ") + *crop_value + QLatin1Char(' ') : QStringLiteral(" ");
    const QString pattern = join_path(output_dir, kFramePattern);

    QStringList arguments{QStringLiteral("-i"), video_path};
    if (cropped) {
        arguments << QStringLiteral("-vf") << *crop_value;
    }
    arguments << QStringLiteral("-s") << QStringLiteral("64x64") << QStringLiteral("-r")
              << interval_text(interval) << pattern;
    // The command as text only serves the messages, in the form users know from FFmpeg's docs.
    const QString command = quoted(ffmpeg_path) + QStringLiteral(" -i ") + quoted(video_path) +
                            crop_text + QStringLiteral(" -s 64x64 ") + QStringLiteral(" -r ") +
                            interval_text(interval) + QLatin1Char(' ') + quoted(pattern);

    const platform::ChildProcessResult result = run(ffmpeg_path, arguments, stop_requested_);
    if (!result.started) {
        throw_start_error(result, command);
    }
    const QString output = decoded_output(result.standard_output, command);
    const QString error_output = decoded_output(result.standard_error, command);
    const QString details =
        QLatin1Char('\n') + command + QLatin1Char('\n') + output + QLatin1Char('\n') + error_output;
    if (get_list_of_all_files_in_dir(output_dir).isEmpty()) {
        throw FFmpegFailedToExtractFrames(QStringLiteral("FFmpeg could not extract any frames.") +
                                          details);
    }
    // Frames written before a failure are a truncated video; they must not become a fingerprint.
    if (!result.normal_exit || result.exit_code != 0) {
        throw FFmpegFailedToExtractFrames(
            QStringLiteral("FFmpeg stopped with exit status %1 while extracting frames.")
                .arg(result.normal_exit ? result.exit_code : -1) +
            details);
    }
}

} // namespace fingerprinting
