// The similarity check: fingerprint the original and the copy, compare the two strings by edit
// distance, and round the percentage up to a multiple of ten (never below 10).
#pragma once

#include "platform/stop_callbacks.h"
#include "similarity_detection/similarity_result.h"

#include <QString>

#include <functional>

namespace similarity_detection {

// (1 - distance / longer length) * 100 in double precision; 100.0 for two empty strings.
double calculate_similarity(const QString& string1, const QString& string2);

// The percentage rounded up to a multiple of ten, at least 10: max(10, ceil(s / 10) * 10).
int rounded_similarity(double similarity);

// Never throws: every failure becomes SimilarityResult::failed() with the error's text.
// `progress_callback` gets 25, 50 and 100. `stop_callback` (may be empty) answers true while the
// work may go on; when it answers false the check returns stopped(), ending a running FFmpeg
// child within about a second. Both callbacks run on the calling thread.
SimilarityResult
check_video_similarity_with_indexing(const QString& ffmpeg_path, const QString& original_video,
                                     const std::function<void(int)>& progress_callback,
                                     const platform::KeepGoingCallback& stop_callback,
                                     const QString& copy_video_path);

// The check's arguments by name, as a Worker hands them over.
struct SimilarityCheckArguments {
    QString ffmpeg_path;
    QString original_video;
    std::function<void(int)> progress_callback;
    platform::KeepGoingCallback stop_callback;
    QString copy_video_path;
};

SimilarityResult check_video_similarity_with_indexing(const SimilarityCheckArguments& arguments);

} // namespace similarity_detection
