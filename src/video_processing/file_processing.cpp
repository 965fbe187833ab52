// The render of one copy and the job function around it.
#include "video_processing/file_processing.h"

#include "console_line.h"
#include "constants.h"
#include "debug_dev.h"
#include "platform/child_process.h"
#include "platform/errors.h"
#include "platform/stop_callbacks.h"
#include "video_processing/ffmpeg_progress.h"

#include <QCryptographicHash>
#include <QFile>

#include <cmath>
#include <exception>

namespace video_processing {

namespace {

// Appends the line, then drops the oldest lines until at most `limit` remain. With a limit of 3, a
// fourth line pushes out the first.
template <class T> void push_bounded(std::deque<T>& lines, const T& line, std::size_t limit) {
    lines.push_back(line);
    while (lines.size() > limit) {
        lines.pop_front();
    }
}

// Joins the last `count` lines in their order, or all of them when there are fewer. An empty deque
// gives an empty string.
QString joined_last(const std::deque<QString>& lines, std::size_t count) {
    QStringList last;
    const std::size_t from = lines.size() > count ? lines.size() - count : 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        last << lines[i];
    }
    return last.join(QLatin1Char('\n'));
}

// Hands every percentage on and remembers the last one, so that the end can report 100 once.
class LastProgress {
public:
    // Holds only a reference, so the callback it was given must outlive this object.
    explicit LastProgress(const ProgressCallback& progress_callback)
        : progress_callback_(progress_callback) {}

    // The returned function captures `this` and must not be called after this object ends. It is
    // empty when there is no callback, so callers can test it like the original.
    ProgressCallback callback() {
        if (!progress_callback_) {
            return {};
        }
        return [this](int percentage) {
            last_ = percentage;
            progress_callback_(percentage);
        };
    }

    // Reports 100 unless 100 was the last report. If nothing was reported yet, 100 is still sent.
    void finish_at_100() {
        if (progress_callback_ && last_ != 100) {
            last_ = 100;
            progress_callback_(100);
        }
    }

private:
    const ProgressCallback& progress_callback_;
    std::optional<int> last_;
};

} // namespace

// Counts every line. Lines that mention an error go into their own short queue as well, so they
// survive the hundreds of lines that follow them.
void StderrOutput::append(const QString& line) {
    ++line_count_;
    push_bounded(last_lines_, line, kept_lines);
    if (line.contains(QLatin1String("error"), Qt::CaseInsensitive)) {
        push_bounded(last_error_lines_, line, kept_error_lines);
    }
}

QString StderrOutput::short_error() const {
    return last_error_lines_.empty() ? joined_last(last_lines_, 3)
                                     : joined_last(last_error_lines_, 3);
}

// Worked example: an input of 60 s with coefficient 1.5 gives an expected length of 90 s, so a
// line with time=00:00:45.00 reports 50.
void update_progress(const QString& line, double input_length_seconds,
                     double video_length_coefficient, const ProgressCallback& progress_callback) {
    const std::optional<double> current_time = ffmpeg_time_seconds(line);
    if (!current_time) {
        return;
    }
    const double expected_length = input_length_seconds * video_length_coefficient;
    const double share = std::isfinite(expected_length) && expected_length > 0.0
                             ? *current_time / expected_length
                             : 0.0;
    if (progress_callback) {
        progress_callback(percentage_of(share));
    }
}

bool create_video(const QStringList& command, double input_length_seconds,
                  double video_length_coefficient, const ProgressCallback& progress_callback,
                  const platform::KeepGoingCallback& stop_callback) {
    // The command is logged before the empty check, so an empty command logs just the prefix and
    // then throws.
    write_console_line(QStringLiteral("command: ") +
                       (command.isEmpty()
                            ? QString()
                            : platform::joined_command_line(command.first(), command.mid(1))));
    if (command.isEmpty()) {
        throw platform::Error("create_video: the command is empty");
    }

    StderrOutput stderr_output;
    LastProgress progress(progress_callback);
    const ProgressCallback report = progress.callback();
    const FfmpegLineRun run = run_ffmpeg_lines(
        command,
        [&](const QString& line) {
            stderr_output.append(line);
            if (DEBUG_FFMPEG) {
                write_console_line(line + QLatin1Char('\n'));
            }
            update_progress(line, input_length_seconds, video_length_coefficient, report);
        },
        stop_callback);
    const platform::ChildProcessResult& result = run.result;
    // A run stopped before FFmpeg started counts as a stop, not as a failure to start.
    if (!result.started && !result.stopped) {
        throw platform::Error(QStringLiteral("FFmpeg could not be started (") + command.first() +
                              QStringLiteral("): ") + result.start_error_text);
    }
    // A stop returns false without a failure report.
    if (run.stopped) {
        write_console_line(QStringLiteral("\nProcess was terminated by user."));
        return false;
    }
    bool success = true;
    if (run.line_failure) {
        write_console_line(QStringLiteral("Error while reading FFmpeg's output: ") +
                           platform::describe_exception(run.line_failure));
        success = false;
    }
    // A non-zero exit is reported only when no stop callback was given.
    if (!result.normal_exit || result.exit_code != 0) {
        success = false;
        if (!stop_callback) {
            sentry_ffmpeg_error_handler(command, result.exit_code, stderr_output);
        }
    }
    if (success) {
        // The last time stamp comes before FFmpeg's end, often short of the full length.
        progress.finish_at_100();
    }
    return success;
}

void sentry_ffmpeg_error_handler(const QStringList& command, int returncode,
                                 const StderrOutput& stderr_output) {
    Q_UNUSED(command);
    write_console_line(QStringLiteral("FFmpeg exited with code %1: ").arg(returncode) +
                       stderr_output.short_error());
}

QString calculate_md5(const QString& file_path) {
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw platform::Error(QStringLiteral("cannot open ") + file_path + QStringLiteral(": ") +
                              file.errorString());
    }
    QCryptographicHash digest(QCryptographicHash::Md5);
    if (!digest.addData(&file) || file.error() != QFileDevice::NoError) {
        throw platform::Error(QStringLiteral("cannot read ") + file_path + QStringLiteral(": ") +
                              file.errorString());
    }
    return QString::fromLatin1(digest.result().toHex());
}

// Returns as soon as a stop is seen or the copy needs no check. The deletion decision is made only
// when both a cell callback and a row index are present.
std::pair<bool, bool> process_file(const ProcessFileArguments& arguments) {
    // The job is the command's one use: its script file goes when the job ends, however it ends.
    struct FilesRemoval {
        const FfmpegCommand& command;
        ~FilesRemoval() { command.remove_files(); }
    } files_removal{arguments.command};
    const auto& stop_callback = arguments.stop_callback;
    LastProgress progress(arguments.progress_callback);
    const ProgressCallback progress_callback = progress.callback();
    // Cell updates go out only when both the callback and the row index are given.
    auto cell = [&](int column, const QString& text) {
        if (arguments.update_cell_callback && arguments.row_index) {
            arguments.update_cell_callback(*arguments.row_index, column, text);
        }
    };

    if (platform::stop_asked(stop_callback)) {
        return {false, false};
    }
    cell(1, QStringLiteral("Создаю видео"));
    const bool success =
        create_video(arguments.command, arguments.input_length_seconds,
                     arguments.video_length_coefficient, progress_callback, stop_callback);
    // A stop after the render gives (false, false) even when the render itself succeeded.
    if (platform::stop_asked(stop_callback)) {
        return {false, false};
    }
    // Outside batch mode, or with the check off, the render's result is returned and nothing is
    // marked for deletion.
    if (!arguments.batch_video_creation.value_or(false) ||
        !arguments.similarity_check.value_or(false)) {
        return {success, false};
    }
    // A half-written copy is no copy: measured, it could outvote the copies that are sound.
    if (!success) {
        return {false, false};
    }

    const QString ffmpeg_path = arguments.ffmpeg_path.value_or(FFMPEG_PATH());
    std::optional<Number> to_original;
    std::optional<Number> to_copy_max;
    // The value stays "None" when the check gives neither a percentage nor a stop.
    QString to_original_text = QStringLiteral("None");
    if (arguments.similarity_check_indexing.value_or(false)) {
        similarity_detection::SimilarityCheckArguments check{
            ffmpeg_path, arguments.input_file,
            // The check reports its progress without asking whether anyone listens.
            progress_callback ? progress_callback : ProgressCallback([](int) {}), stop_callback,
            arguments.output_file};
        const similarity_detection::SimilarityResult result =
            arguments.fingerprint_check
                ? arguments.fingerprint_check(check)
                : similarity_detection::check_video_similarity_with_indexing(check);
        // A stopped indexing check is recorded as 0, with the text "False".
        if (result.is_percentage()) {
            to_original = Number(result.percentage());
            to_original_text = number_text(*to_original);
        } else if (result.is_stopped()) {
            to_original = Number(0);
            to_original_text = QStringLiteral("False");
        }
    } else {
        similarity_detection::AiCheckArguments check;
        check.ffmpeg_path = ffmpeg_path;
        check.input_length_seconds = arguments.input_length_seconds;
        check.video_length_coefficient = arguments.video_length_coefficient;
        check.original_video = arguments.input_file;
        check.progress_callback = progress_callback;
        check.stop_callback = stop_callback;
        check.bookkeeping = arguments.bookkeeping;
        check.update_cell_callback = arguments.update_cell_callback;
        check.copy_video_path = arguments.output_file;
        check.row_index = arguments.row_index;
        check.similarity_threshold = arguments.similarity_threshold;
        check.measure = arguments.measure_vmaf;
        const auto result = similarity_detection::check_video_similarity_with_ai(check);
        if (result.vmaf_to_original) {
            to_original = Number(*result.vmaf_to_original);
            to_original_text = number_text(*to_original);
        }
        // Only this branch gives a value for the copy maximum; after the indexing check it stays
        // empty.
        to_copy_max = result.vmaf_to_copy_max;
    }
    write_console_line(to_original_text + QLatin1Char(' ') +
                       (to_copy_max ? number_text(*to_copy_max) : QStringLiteral("None")));

    bool delete_video = false;
    if (arguments.update_cell_callback && arguments.row_index) {
        // Compares strictly, so a threshold of 90 and a value of 90 is not over. It throws only
        // when a value exists but no threshold was given.
        auto over = [&](const std::optional<Number>& value) {
            if (!value) {
                return false;
            }
            if (!arguments.similarity_threshold) {
                throw platform::Error("process_file: the check needs a similarity threshold");
            }
            return *value > Number(*arguments.similarity_threshold);
        };
        // The original is judged first; the copy maximum is judged only when the original is not
        // over.
        const bool over_original = over(to_original);
        if (over_original || over(to_copy_max)) {
            cell(1, QStringLiteral("Метка:Удаление"));
            delete_video = true;
        }
    }
    // Each measurement of the check counted from 0 again.
    progress.finish_at_100();
    return {success, delete_video};
}

} // namespace video_processing
