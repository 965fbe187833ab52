// Whether FFmpeg can read a file as a video at all: after a failed comparison this tells the user
// which of the two videos to replace.
#pragma once

#include "platform/stop_callbacks.h"

#include <QString>

namespace similarity_detection {

enum class VideoReadability {
    readable,
    // No such file, not a media file, no video stream, or no picture could be decoded.
    unreadable,
    // FFmpeg could not be run, or the stop was requested before it had answered.
    unknown,
};

// Which of the two videos of a comparison FFmpeg cannot read.
enum class UnreadableVideos { none, original, copy, both };

// Asks FFmpeg to decode the first picture of the file's first video stream: readable once it
// decoded one and exited normally with status 0.
VideoReadability
probe_video_readability(const QString& ffmpeg_path, const QString& video_path,
                        const platform::StopRequestedCallback& stop_requested = {});

// Probes both videos. Only a video that FFmpeg answered for as unreadable is named; one that could
// not be probed counts as readable, so that no video is blamed without FFmpeg's word.
UnreadableVideos find_unreadable_videos(const QString& ffmpeg_path, const QString& original_video,
                                        const QString& copy_video_path,
                                        const platform::StopRequestedCallback& stop_requested = {});

} // namespace similarity_detection
