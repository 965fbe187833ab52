// The three small probes the command builder runs on its media files: the picture size of the
// first video track, whether there is sound, and a random whole-second start inside the duration.
#pragma once

#include "number_text.h"
#include "random_source.h"
#include "video_processing/media_tracks.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace video_processing {

// As the library reports them: a field the file does not give has no value.
struct VideoDimensions {
    std::optional<Number> width;
    std::optional<Number> height;
};

// Each probe makes its own MediaInfo query (read_media_tracks) and throws MediaProbeError naming
// the path for a file that is missing or cannot be opened.

// The width and height of the first "Video" track; for a file without one, MediaProbeError
// "Не удалось получить размеры видео из " followed by the path.
VideoDimensions get_video_dimensions_mediainfo(const QString& video_path);

// True when the file has at least one "Audio" track.
bool has_audio_stream(const QString& input_file);

// A whole number of seconds drawn from 0 to the whole part of the duration of the last "Video"
// or "Audio" track, both ends included. MediaProbeError when no such track exists or one lacks
// its duration.
std::int64_t trim_time_randomizer(const QString& video, RandomSource& random = process_random());

// The same three on tracks already read from `path` (read_media_tracks), for a caller that asks
// more than one of them about one file and so queries the library once.
VideoDimensions get_video_dimensions_mediainfo(const std::vector<MediaTrack>& tracks,
                                               const QString& video_path);
bool has_audio_stream(const std::vector<MediaTrack>& tracks);
std::int64_t trim_time_randomizer(const std::vector<MediaTrack>& tracks, const QString& video,
                                  RandomSource& random);

} // namespace video_processing
