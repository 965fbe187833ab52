// One variant job's FFmpeg run: the render with its progress and stop, the report of a failed
// run, the MD5 of a file, and the job function that renders a copy and then judges it.
#pragma once

#include "similarity_detection/batch_bookkeeping.h"
#include "similarity_detection/similarity_result.h"
#include "similarity_detection/video_indexing.h"
#include "similarity_detection/video_similarity_core.h"
#include "video_processing/ffmpeg_command.h"
#include "video_processing/job_callbacks.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace video_processing {

// What a run keeps of FFmpeg's error stream. At "-loglevel debug" a render writes hundreds of
// megabytes, so only what a failure report needs is kept: the last lines, the last lines that
// mention an error, and how many lines there were.
class StderrOutput {
public:
    static constexpr std::size_t kept_lines = 200;
    static constexpr std::size_t kept_error_lines = 3;

    void append(const QString& line);

    std::int64_t line_count() const { return line_count_; }
    const std::deque<QString>& last_lines() const { return last_lines_; }
    // The last lines holding "error" in any letter case.
    const std::deque<QString>& last_error_lines() const { return last_error_lines_; }

    // The last three error lines, else the last three lines, joined with line feeds.
    QString short_error() const;

private:
    std::int64_t line_count_ = 0;
    std::deque<QString> last_lines_;
    std::deque<QString> last_error_lines_;
};

// Reports the progress that one error-stream line shows: the first "time=H:M:S.ff" against the
// expected length of the copy (input_length_seconds × video_length_coefficient), truncated
// toward zero and saturated at the int range; over 100 stays. An expected length that is not
// positive and finite reports 0. A line without a time reports nothing.
void update_progress(const QString& line, double input_length_seconds,
                     double video_length_coefficient, const ProgressCallback& progress_callback);

// Runs one render (`command`: the program, then its arguments) and blocks until FFmpeg has ended.
// True when it exited with 0 and neither a stop nor a failure of the line handling ended it; a
// successful run reports 100 last, whatever its time stamps reached. The stop callback is asked
// after every line and, while FFmpeg writes nothing, every 50 ms; a stop ends FFmpeg ("q", then
// terminate, then kill). A question FFmpeg asks (an output that exists, without "-y") gets the
// end of its input as the answer, so it gives up at once. Without a stop callback a failed run is
// reported by sentry_ffmpeg_error_handler. Throws platform::Error when FFmpeg cannot be started.
bool create_video(const QStringList& command, double input_length_seconds,
                  double video_length_coefficient, const ProgressCallback& progress_callback = {},
                  const platform::KeepGoingCallback& stop_callback = {});

// Writes "FFmpeg exited with code N: " and the short error of a failed run to the console.
void sentry_ffmpeg_error_handler(const QStringList& command, int returncode,
                                 const StderrOutput& stderr_output);

// The MD5 of the file's bytes as 32 lower-case hexadecimal digits. Throws platform::Error naming
// the file when it cannot be opened or read.
QString calculate_md5(const QString& file_path);

// The job function's arguments by name; empty optionals and callbacks are "not given".
struct ProcessFileArguments {
    // The render, as create_ffmpeg_command() built it: it keeps the filter script file it names
    // (a plain list of strings converts, for a command without one).
    FfmpegCommand command;
    QString input_file;
    QString output_file;
    double input_length_seconds = 0.0;
    double video_length_coefficient = 1.0;
    ProgressCallback progress_callback;
    UpdateCellCallback update_cell_callback;
    platform::KeepGoingCallback stop_callback;
    std::optional<int> row_index;
    // The batch's shared_json with its json_lock; needed by the VMAF check.
    std::shared_ptr<similarity_detection::BatchBookkeeping> bookkeeping;
    std::optional<bool> batch_video_creation;
    std::optional<bool> similarity_check;
    std::optional<bool> similarity_check_indexing;
    std::optional<double> similarity_threshold;
    // The FFmpeg of the checks; FFMPEG_PATH() when not given. The render runs command's first
    // element.
    std::optional<QString> ffmpeg_path;
    // The measurements, replaceable for tests: empty means calculate_vmaf and
    // check_video_similarity_with_indexing.
    similarity_detection::VmafFunction measure_vmaf;
    std::function<similarity_detection::SimilarityResult(
        const similarity_detection::SimilarityCheckArguments&)>
        fingerprint_check;
};

// Renders the copy, then, in batch mode with the check on, measures it and decides whether it
// is to be deleted. Returns (success, delete_video); deletes no copy. A stop before or after the
// render gives (false, false); a failed render is not measured; a stop during the check ends its
// measurement, and the job judges by what the check gave (success stays the render's). A
// successful job reports 100 last. The command's filter script file is removed when the job
// ends, also by a stop or an error: a built command serves one job. Throws when the check needs
// a threshold or bookkeeping that is missing.
std::pair<bool, bool> process_file(const ProcessFileArguments& arguments);

} // namespace video_processing
