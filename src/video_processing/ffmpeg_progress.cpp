// FFmpeg's progress fields.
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

} // namespace video_processing
