// The duration probe: one FFmpeg run without an output file.
#include "fingerprinting/duration_probe.h"

#include "fingerprinting/system_errors.h"
#include "fingerprinting/utils.h"
#include "platform/app_paths.h"
#include "platform/child_process.h"

#include <QRegularExpression>

namespace fingerprinting {

// Only the first match counts, and the hour field takes two or three digits; e.g. "Duration:
// 01:02:03.45," gives 1*3600 + 2*60 + 3.45 = 3723.45 seconds.
std::optional<double> duration_in_text(const QString& text) {
    static const QRegularExpression duration(
        QStringLiteral(R"(Duration:(\s\d?\d\d:\d\d:\d\d\.\d\d),)"));
    const QRegularExpressionMatch match = duration.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // The captured group begins with the whitespace before the hours, hence the trim before
    // splitting into hours, minutes and seconds.
    const QStringList parts = match.captured(1).trimmed().split(QLatin1Char(':'));
    return parts[0].toDouble() * 60.0 * 60.0 + parts[1].toDouble() * 60.0 + parts[2].toDouble();
}

double video_duration(const QString& video_path, const std::optional<QString>& ffmpeg_path) {
    QString program = ffmpeg_path.value_or(QString());
    // An empty path that is passed in counts the same as no path at all.
    if (program.isEmpty()) {
        program = ffmpeg_from_search_path();
    }
    const QStringList arguments{QStringLiteral("-i"), platform::ffmpeg_input_path(video_path)};
    // The joined command text serves only the start-failure report; the process itself receives
    // the argument list.
    const QString command = platform::joined_command_line(program, arguments);
    const platform::ChildProcessResult result = platform::run_child_process(program, arguments);
    if (!result.started) {
        platform::throw_start_failure(result, command);
    }
    // Only the ASCII duration line is read; the information also echoes the video's own tags,
    // in whatever encoding they were written.
    const std::optional<double> seconds =
        duration_in_text(platform::decoded_output_with_replacements(result.standard_output) +
                         platform::decoded_output_with_replacements(result.standard_error));
    // The exit status is not checked; only whether either stream holds the duration line decides
    // success.
    if (!seconds) {
        throw DurationNotFound(
            QStringLiteral("FFmpeg reported no duration for '%1'.").arg(video_path));
    }
    return *seconds;
}

} // namespace fingerprinting
