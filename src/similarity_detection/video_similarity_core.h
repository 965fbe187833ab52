// The VMAF measurement of two videos and the check that keeps or deletes a new copy by its scores
// against the original and against the copies of it that are kept.
#pragma once

#include "number_text.h"
#include "similarity_detection/batch_bookkeeping.h"
#include "video_processing/job_callbacks.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace similarity_detection {

// A measurement's outcome: the score, or why there is none.
struct VmafMeasurement {
    std::optional<double> score;
    // Names the cause when there is no score (a stop, FFmpeg's exit code and last line, ...).
    QString failure;
};

struct VmafArguments {
    QString ffmpeg_path;
    QString test_video;
    // Accepted and not read.
    double input_length_seconds = 0.0;
    double video_length_coefficient = 1.0;
    QString reference_video;
    video_processing::ProgressCallback progress_callback;
    platform::KeepGoingCallback stop_callback;
};

using VmafFunction = std::function<VmafMeasurement(const VmafArguments&)>;

// The arguments after the program: the reference is input 0 and the first input of the filter
// (the one libvmaf calls "main"), the test video input 1. Swapping them changes the score.
QStringList vmaf_command_arguments(const QString& reference_video, const QString& test_video);

// Runs FFmpeg's libvmaf filter on both videos scaled to 40 by 40 and gives the score of the last
// "VMAF score: x" (or "VMAF score = x") line of the error stream when FFmpeg exits with 0.
// Progress is FFmpeg's time against the longer of the two durations. The stop callback is asked
// after every line and, while FFmpeg writes nothing, every 50 ms; a stop, a failure of the line
// handling (a probe that fails, a callback that throws) or of the start gives no score and ends
// FFmpeg at once. Never throws.
VmafMeasurement calculate_vmaf(const VmafArguments& arguments);

// Scores rounded to two decimals from the exact value of the double, ties to even (87.125 gives
// 87.12).
double round_score(double score);

struct AiCheckArguments {
    QString ffmpeg_path;
    double input_length_seconds = 0.0;
    double video_length_coefficient = 1.0;
    QString original_video;
    video_processing::ProgressCallback progress_callback;
    platform::KeepGoingCallback stop_callback;
    // The batch's shared_json with its locks; needed.
    std::shared_ptr<BatchBookkeeping> bookkeeping;
    video_processing::UpdateCellCallback update_cell_callback;
    QString copy_video_path;
    std::optional<int> row_index;
    // On the VMAF scale; needed.
    std::optional<double> similarity_threshold;
    // The measurement, replaceable for tests; empty means calculate_vmaf.
    VmafFunction measure;
};

struct AiCheckResult {
    std::optional<double> vmaf_to_original;
    // No value when the copy was not compared with other copies; otherwise the highest score
    // against them, starting from the whole number 0.
    std::optional<Number> vmaf_to_copy_max;
};

// Measures the copy against the original, records it in the bookkeeping as "active" or
// "delete", then, if it stays, against every active copy recorded before it until one is over
// the threshold. Checks of one bookkeeping run side by side, measurements included, but take
// their verdicts in the order in which they recorded their copies: a score against a copy whose
// own check is still deciding waits for that verdict (only when the score could change the
// highest one) and counts only if the copy stays. So however the measurements overlap, a batch
// ends as it would with its checks one after another in that order: each copy deleted against
// another has a kept copy it scored over the threshold, and no two kept copies do. A check that
// is stopped while it waits gives the waiting score up (the copy then stays). After a stop no
// measurement starts. Throws platform::Error without bookkeeping or threshold.
AiCheckResult check_video_similarity_with_ai(const AiCheckArguments& arguments);

} // namespace similarity_detection
