// The video information probe.
#include "video_processing/get_video_data.h"

#include <cmath>

namespace video_processing {

namespace {

// Reads a field the caller cannot do without: a track that lacks it throws here, and one whose
// text is no finite number already throws inside MediaTrack::number.
double required_number(const MediaTrack& track, const QString& field, const QString& path) {
    const std::optional<double> value = track.number(field, path);
    if (!value)
        throw MediaProbeError(QStringLiteral("The video track of %1 has no %2").arg(path, field));
    return *value;
}

} // namespace

std::optional<VideoInfo> get_video_info_with_mediainfo(const QString& file_path) {
    return get_video_info_with_mediainfo(read_media_tracks(file_path), file_path);
}

std::optional<VideoInfo> get_video_info_with_mediainfo(const std::vector<MediaTrack>& tracks,
                                                       const QString& file_path) {
    // Only the first video track counts; the return inside the loop ends it, and later video
    // tracks are never looked at.
    for (const MediaTrack& track : tracks) {
        if (track.kind != QLatin1String("Video"))
            continue;
        VideoInfo info;
        info.fps = required_number(track, QStringLiteral("FrameRate"), file_path);
        info.duration = required_number(track, QStringLiteral("Duration"), file_path) / 1000.0;
        // E.g. 29.97 fps over 10010 ms: 29.97 × 10.01 = 299.9997, truncated to 299 frames.
        const double frames = std::trunc(info.fps * info.duration);
        // Headers can claim anything; a count that no int64 holds is no count.
        if (!(frames >= 0.0 && frames < 9.2e18))
            throw MediaProbeError(
                QStringLiteral("The video track of %1 gives no usable frame count").arg(file_path));
        // Below 9.2e18 the value lies inside the int64 range, so this cast is defined.
        info.total_frames = static_cast<std::int64_t>(frames);
        return info;
    }
    return std::nullopt;
}

} // namespace video_processing
