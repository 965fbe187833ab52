// The builder's media probes, on the shared MediaInfo track query.
#include "video_processing/media_probes.h"

#include "video_processing/media_tracks.h"

#include <cmath>

namespace video_processing {

namespace {

// A whole number where the library writes one ("1920"), else the decimal number it writes.
std::optional<Number> field_number(const MediaTrack& track, const QString& field,
                                   const QString& path) {
    // An absent field gives no value rather than an error; read_media_tracks stores only fields
    // with non-blank text, so an empty text never reaches the parse.
    const auto found = track.fields.constFind(field);
    if (found == track.fields.constEnd())
        return std::nullopt;
    bool whole = false;
    // A whole-number parse of the trimmed text comes first: "1920" gives the integer 1920, while
    // "29.970" or "1920.5" fails it and falls through to the decimal reading below, which throws
    // for text that is no finite number.
    const qlonglong value = found.value().trimmed().toLongLong(&whole);
    if (whole)
        return Number(static_cast<std::int64_t>(value));
    return Number(*track.number(field, path));
}

} // namespace

VideoDimensions get_video_dimensions_mediainfo(const QString& video_path) {
    return get_video_dimensions_mediainfo(read_media_tracks(video_path), video_path);
}

bool has_audio_stream(const QString& input_file) {
    return has_audio_stream(read_media_tracks(input_file));
}

std::int64_t trim_time_randomizer(const QString& video, RandomSource& random) {
    return trim_time_randomizer(read_media_tracks(video), video, random);
}

VideoDimensions get_video_dimensions_mediainfo(const std::vector<MediaTrack>& tracks,
                                               const QString& video_path) {
    for (const MediaTrack& track : tracks) {
        // The first video track decides; its width or height may each be absent without an error,
        // while a file with no video track at all throws below.
        if (track.kind == QLatin1String("Video")) {
            return {field_number(track, QStringLiteral("Width"), video_path),
                    field_number(track, QStringLiteral("Height"), video_path)};
        }
    }
    // Reached only when no track is of kind Video; an empty track list also lands here.
    throw MediaProbeError(QStringLiteral("Не удалось получить размеры видео из ") + video_path);
}

bool has_audio_stream(const std::vector<MediaTrack>& tracks) {
    for (const MediaTrack& track : tracks) {
        if (track.kind == QLatin1String("Audio"))
            return true;
    }
    return false;
}

std::int64_t trim_time_randomizer(const std::vector<MediaTrack>& tracks, const QString& video,
                                  RandomSource& random) {
    // Empty until a video or audio track is seen; General, Text and the other kinds are passed
    // over.
    std::optional<double> seconds;
    for (const MediaTrack& track : tracks) {
        if (track.kind != QLatin1String("Video") && track.kind != QLatin1String("Audio"))
            continue;
        const std::optional<double> milliseconds = track.number(QStringLiteral("Duration"), video);
        if (!milliseconds)
            throw MediaProbeError(
                QStringLiteral("The %1 track of %2 has no duration").arg(track.kind, video));
        // Every such track overwrites the one before: the last one decides.
        seconds = *milliseconds / 1000.0;
    }
    if (!seconds)
        throw MediaProbeError(QStringLiteral("%1 has no video or audio track").arg(video));
    const double whole_seconds = std::trunc(*seconds);
    // Headers can claim anything; only a duration some whole number holds gives a range.
    if (!(whole_seconds >= 0.0 && whole_seconds < 9.2e18))
        throw MediaProbeError(
            QStringLiteral("%1 gives no usable duration: %2 s").arg(video).arg(*seconds));
    // E.g. a last track of 12900 ms: 12.9 s, whole part 12, and the draw is between 0 and 12, both
    // included; a duration under one second gives the range 0 to 0.
    return random.whole(0, static_cast<std::int64_t>(whole_seconds));
}

} // namespace video_processing
