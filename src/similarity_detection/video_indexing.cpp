// The similarity check of two local videos, with its progress and stop points.
#include "similarity_detection/video_indexing.h"

#include "fingerprinting/rlgdcf_fingerprint.h"
#include "fingerprinting/system_errors.h"
#include "platform/errors.h"
#include "similarity_detection/levenshtein.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace similarity_detection {

// The distance can never exceed the longer length, so the result stays within 0..100; for example
// lengths 10 and 8 at distance 3 give (1 - 3 / 10) * 100 = 70.0.
double calculate_similarity(const QString& string1, const QString& string2) {
    const qsizetype max_length = std::max(string1.size(), string2.size());
    // Two empty strings count as identical, which also keeps the division below away from zero.
    if (max_length == 0) {
        return 100.0;
    }
    const auto d = static_cast<double>(levenshtein_distance(string1, string2));
    // This exact order of operations decides the rounding of borderline cases (7 of 10 gives
    // 30.000000000000004, which rounds up to 40).
    return (1.0 - d / static_cast<double>(max_length)) * 100.0;
}

int rounded_similarity(double similarity) {
    // Between 0 and 100 by construction; anything else (NaN included) is no percentage.
    if (!(similarity >= 0.0 && similarity <= 100.0)) {
        throw std::out_of_range("similarity outside 0..100");
    }
    // The rounding goes up to the next multiple of ten, with 10 as the floor: 71.5 gives
    // ceil(7.15) = 8, so 80; 0.0 gives 0 and is raised to 10; 100.0 stays 100.
    return std::max(10, static_cast<int>(std::ceil(similarity / 10.0)) * 10);
}

// The steps run in a fixed order: the original's fingerprint, then the copy's, then the
// comparison. Progress 25 and 50 are reported only after a stop point has passed, so no progress
// is reported once a stop has been seen between steps.
SimilarityResult
check_video_similarity_with_indexing(const QString& ffmpeg_path, const QString& original_video,
                                     const std::function<void(int)>& progress_callback,
                                     const platform::KeepGoingCallback& stop_callback,
                                     const QString& copy_video_path) {
    // The same question, asked while a fingerprint runs, so that a stop also ends FFmpeg.
    const platform::StopRequestedCallback stop_requested =
        platform::stop_requested_from(stop_callback);
    // When stop_requested is empty this lambda does nothing, and the check then runs with no stop
    // points.
    auto stop_point = [&] {
        if (stop_requested && stop_requested()) {
            throw fingerprinting::FingerprintStopped();
        }
    };
    try {
        stop_point();
        const QString fingerprint_original =
            fingerprinting::VideoFingerprint(ffmpeg_path, original_video, std::nullopt,
                                             stop_requested)
                .fingerprint;
        // Checked on both sides of the progress callback, so a stop asked from within the callback
        // ends the check before the next fingerprint starts.
        stop_point();
        progress_callback(25);
        stop_point();
        const QString fingerprint_copy =
            fingerprinting::VideoFingerprint(ffmpeg_path, copy_video_path, std::nullopt,
                                             stop_requested)
                .fingerprint;
        stop_point();
        progress_callback(50);
        stop_point();
        // An out_of_range from rounded_similarity reaches the catch-all below and becomes failed()
        // with its text.
        const int similarity_to_original =
            rounded_similarity(calculate_similarity(fingerprint_original, fingerprint_copy));
        progress_callback(100);
        return SimilarityResult::of_percentage(similarity_to_original);
    } catch (const fingerprinting::FingerprintStopped&) {
        return SimilarityResult::stopped();
    } catch (...) {
        return SimilarityResult::failed(platform::describe_exception(std::current_exception()));
    }
}

// Unpacks the struct into the positional overload, where the copy's path comes last.
SimilarityResult check_video_similarity_with_indexing(const SimilarityCheckArguments& arguments) {
    return check_video_similarity_with_indexing(arguments.ffmpeg_path, arguments.original_video,
                                                arguments.progress_callback,
                                                arguments.stop_callback, arguments.copy_video_path);
}

} // namespace similarity_detection
