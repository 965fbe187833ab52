// The video information of a local file (frame count, frame rate, duration) from its headers.
#pragma once

#include "video_processing/media_tracks.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace video_processing {

// Always handed over whole and in this order; all three from the file's first video track.
struct VideoInfo {
    // fps times duration, truncated toward zero.
    std::int64_t total_frames = 0;
    double fps = 0.0;
    // Seconds: the library's milliseconds divided by 1000.
    double duration = 0.0;
};

// No value when the file has no video track. Throws MediaProbeError when the file is missing or
// cannot be opened, and when the first video track lacks its frame rate or duration (the frame
// rate is read first) or gives one that is no number.
std::optional<VideoInfo> get_video_info_with_mediainfo(const QString& file_path);
// The same on the tracks already read from `file_path` (read_media_tracks).
std::optional<VideoInfo> get_video_info_with_mediainfo(const std::vector<MediaTrack>& tracks,
                                                       const QString& file_path);

} // namespace video_processing
