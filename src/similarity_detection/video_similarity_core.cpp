// The VMAF measurement and the keep-or-delete check of a new copy.
#include "similarity_detection/video_similarity_core.h"

#include "console_line.h"
#include "debug_dev.h"
#include "json_text.h"
#include "platform/app_paths.h"
#include "platform/child_process.h"
#include "platform/errors.h"
#include "platform/stop_callbacks.h"
#include "video_processing/ffmpeg_progress.h"
#include "video_processing/get_video_data.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <vector>

namespace similarity_detection {

namespace {

// [0:v] is the first -i input and [1:v] the second; both are scaled to the same 40 by 40 frame
// before libvmaf compares them, so videos of different frame sizes can be measured.
const QString VMAF_FILTER =
    QStringLiteral("[0:v]scale=40:40[v0];[1:v]scale=40:40[v1];[v0][v1]libvmaf");

// Newer FFmpeg builds write "VMAF score: x", the libvmaf 1.x ones "VMAF score = x".
const QRegularExpression& score_pattern() {
    // Built once and shared by every call. Only a score with a decimal point matches; "VMAF score:
    // 87.123456" captures "87.123456".
    static const QRegularExpression pattern(QStringLiteral(R"(VMAF score(?::| =) (\d+\.\d+))"));
    return pattern;
}

// A throw here escapes the line callback of calculate_vmaf, and that run is then reported through
// its line_failure.
double probed_duration(const QString& path) {
    const auto info = video_processing::get_video_info_with_mediainfo(path);
    if (!info) {
        throw platform::Error(QStringLiteral("no video track in ") + path);
    }
    return info->duration;
}

// The progress of one line: FFmpeg's time against the longer of the two videos, both probed
// anew for every line that carries a time.
void report_vmaf_progress(const QString& line, const VmafArguments& arguments) {
    if (DEBUG_FFMPEG) {
        write_console_line(line + QLatin1Char('\n'));
    }
    // Lines without a time return here, before any probing, so only lines that carry a time pay
    // for the two mediainfo probes.
    const std::optional<double> current = video_processing::ffmpeg_time_seconds(line);
    if (!current) {
        return;
    }
    const double length =
        std::max(probed_duration(arguments.reference_video), probed_duration(arguments.test_video));
    // A zero length gives a fraction of 0 instead of dividing by zero; for example 30 s against
    // lengths of 60 s and 120 s gives 30 / 120 = 0.25.
    const double fraction = length != 0.0 ? *current / length : 0.0;
    if (arguments.progress_callback) {
        arguments.progress_callback(video_processing::percentage_of(fraction));
    }
}

// The JSON bookkeeping is keyed by std::string, so every path goes through this one conversion and
// the same path always yields the same key.
std::string key_of(const QString& path) {
    return path.toStdString();
}

// What a comparison with another copy decided.
enum class Verdict { no_score, not_counted, stopped_waiting, kept, deleted };

// How often a check that waits for another copy's verdict asks its stop callback.
constexpr std::chrono::milliseconds VERDICT_STOP_POLL{50};

// Waits, with `lock` held on entry and on return, until `pending` no longer holds. The stop
// callback is asked between waits, with the lock let go; false when it asked for the stop first.
template <typename Pending>
bool wait_for_verdict(std::unique_lock<std::mutex>& lock, std::condition_variable& verdict_taken,
                      const Pending& pending, const platform::KeepGoingCallback& stop_callback) {
    // The condition variable waits for readiness, which is the inverse of `pending`.
    const auto ready = [&] { return !pending(); };
    // Without a stop callback the wait has no timeout and ends only once a notification finds the
    // verdict taken.
    if (!stop_callback) {
        verdict_taken.wait(lock, ready);
        return true;
    }
    // wait_for returns the predicate's value on timeout, so the loop goes on only while the
    // verdict is still pending.
    while (!verdict_taken.wait_for(lock, VERDICT_STOP_POLL, ready)) {
        // The lock is let go while the stop callback runs, so other checks can take their verdicts
        // meanwhile and the callback never runs under json_lock.
        lock.unlock();
        const bool stop = platform::stop_asked(stop_callback);
        lock.lock();
        if (stop) {
            // A verdict taken while the lock was let go still counts, so true is returned even
            // after a stop.
            return ready();
        }
    }
    return true;
}

} // namespace

// Returns the arguments without the program; calculate_vmaf prepends the FFmpeg path. "-f null -"
// throws the decoded output away, so only the log lines matter.
QStringList vmaf_command_arguments(const QString& reference_video, const QString& test_video) {
    return {QStringLiteral("-i"),
            platform::ffmpeg_input_path(reference_video),
            QStringLiteral("-i"),
            platform::ffmpeg_input_path(test_video),
            QStringLiteral("-filter_complex"),
            VMAF_FILTER,
            QStringLiteral("-f"),
            QStringLiteral("null"),
            QStringLiteral("-")};
}

// Every line is first used for progress and then searched for a score; a later matching line
// overwrites an earlier score. The outcomes are tested in a fixed order: line failure, stop, no
// start, crash, non-zero exit, missing score. A stopped run that also exited non-zero is therefore
// reported as stopped.
VmafMeasurement calculate_vmaf(const VmafArguments& arguments) {
    std::optional<double> score;
    QStringList command = vmaf_command_arguments(arguments.reference_video, arguments.test_video);
    command.prepend(arguments.ffmpeg_path);
    const video_processing::FfmpegLineRun run = video_processing::run_ffmpeg_lines(
        command,
        [&](const QString& line) {
            report_vmaf_progress(line, arguments);
            // The plain contains test spares the regular expression on the many lines that hold no
            // score.
            const auto match = line.contains(QLatin1String("VMAF score"))
                                   ? score_pattern().match(line)
                                   : QRegularExpressionMatch();
            if (match.hasMatch()) {
                score = match.captured(1).toDouble();
            }
        },
        arguments.stop_callback, 1);
    const platform::ChildProcessResult& result = run.result;

    if (run.line_failure) {
        const QString reason = platform::describe_exception(run.line_failure);
        write_console_line(QStringLiteral("\nError occurred: ") + reason);
        return {std::nullopt, reason};
    }
    if (run.stopped) {
        write_console_line(QStringLiteral("\nProcess was terminated by user."));
        return {std::nullopt, QStringLiteral("stopped on request")};
    }
    if (!result.started) {
        const QString reason = QStringLiteral("FFmpeg could not be started (") +
                               arguments.ffmpeg_path + QStringLiteral("): ") +
                               result.start_error_text;
        write_console_line(QStringLiteral("\nError occurred: ") + reason);
        return {std::nullopt, reason};
    }
    if (!result.normal_exit) {
        return {std::nullopt, QStringLiteral("FFmpeg crashed")};
    }
    if (result.exit_code != 0) {
        QString reason = QStringLiteral("FFmpeg exited with code %1").arg(result.exit_code);
        // The last line of the log tail is added to the message, since it usually carries FFmpeg's
        // own error.
        if (!result.log_tail.empty()) {
            reason += QStringLiteral(": ") + result.log_tail.back().trimmed();
        }
        return {std::nullopt, reason};
    }
    if (!score) {
        return {std::nullopt, QStringLiteral("FFmpeg wrote no VMAF score")};
    }
    // On success the failure text is empty.
    return {score, QString()};
}

// Writes the value in fixed notation with two decimals and parses it back, giving the double
// nearest that text: 87.456 becomes "87.46", then 87.46. 400 characters hold any finite double
// written this way, and NaN or infinity is returned unchanged. If formatting fails, the score is
// kept as it was.
double round_score(double score) {
    if (!std::isfinite(score)) {
        return score;
    }
    char text[400];
    const auto written =
        std::to_chars(text, text + sizeof text, score, std::chars_format::fixed, 2);
    double rounded = score;
    if (written.ec == std::errc()) {
        std::from_chars(text, written.ptr, rounded);
    }
    return rounded;
}

// Measures the copy against the original. Above the threshold, the copy is marked "delete" at
// once. Otherwise it is recorded as "active" and measured against each earlier active copy of the
// same original, and it marks itself "delete" once a score above the threshold raises the maximum.
// Returns an empty result when no score against the original could be had.
AiCheckResult check_video_similarity_with_ai(const AiCheckArguments& arguments) {
    // These two preconditions throw, unlike measurement failures, which end in a returned result.
    if (!arguments.bookkeeping) {
        throw platform::Error("the VMAF check needs the batch bookkeeping");
    }
    if (!arguments.similarity_threshold) {
        throw platform::Error("the VMAF check needs a similarity threshold");
    }
    BatchBookkeeping& batch = *arguments.bookkeeping;
    VerdictOrder& order = batch.verdict_order;
    const double threshold = *arguments.similarity_threshold;
    const std::string original_key = key_of(arguments.original_video);
    const std::string own_key = key_of(arguments.copy_video_path);

    // A cell is updated only when both a callback and a row index are given.
    auto cell = [&](int column, const QString& text) {
        if (arguments.update_cell_callback && arguments.row_index) {
            arguments.update_cell_callback(*arguments.row_index, column, text);
        }
    };
    // The copy is always the tested video and `reference` varies. Scores are rounded to two
    // decimals before any comparison, so 90.004 becomes 90.0 and is not above a threshold of 90.
    auto measure = [&](const QString& reference) -> VmafMeasurement {
        // After a stop no FFmpeg starts: each measurement would only end at its first line.
        if (platform::stop_asked(arguments.stop_callback)) {
            return {std::nullopt, QStringLiteral("stopped on request")};
        }
        VmafArguments vmaf{arguments.ffmpeg_path,
                           arguments.copy_video_path,
                           arguments.input_length_seconds,
                           arguments.video_length_coefficient,
                           reference,
                           arguments.progress_callback,
                           arguments.stop_callback};
        VmafMeasurement measured =
            arguments.measure ? arguments.measure(vmaf) : calculate_vmaf(vmaf);
        if (measured.score) {
            measured.score = round_score(*measured.score);
        }
        return measured;
    };
    // Runs `step` under json_lock and returns what it returns, so every read or write of the
    // shared JSON is serialized.
    auto with_json = [&](auto&& step) {
        std::lock_guard<std::mutex> lock(batch.json_lock);
        return step(batch.shared_json);
    };
    // A zero count is left alone and any other is lowered by one, never below 0.
    auto lower_usages = [](nlohmann::ordered_json& entry) {
        const auto usages = entry.value("usages", std::int64_t{0});
        if (usages != 0) {
            entry["usages"] = std::max<std::int64_t>(0, usages - 1);
        }
    };

    cell(1, QStringLiteral("Проверяю сходство с оригиналом"));
    cell(3, QStringLiteral("Проверяю"));

    const VmafMeasurement to_original = measure(arguments.original_video);
    // On this path nothing is recorded in the JSON or the verdict order, so no other check ever
    // waits for this copy.
    if (!to_original.score) {
        write_console_line(QStringLiteral("Error calculating VMAF for original video: ") +
                           to_original.failure);
        return {};
    }
    const double vmaf_to_original = *to_original.score;

    write_console_line(QString::fromStdString(
        with_json([](const nlohmann::ordered_json& json) { return to_json_line(json); })));
    // Makes sure the original has an object before the copies below are looked up under it with
    // at().
    with_json([&](nlohmann::ordered_json& json) {
        if (!json.contains(original_key)) {
            json[original_key] = nlohmann::ordered_json::object();
        }
    });
    cell(3, number_text(vmaf_to_original) + QStringLiteral(" %"));

    // The comparison is strict, so a score equal to the threshold goes on to the comparison with
    // other copies. The JSON entry and the verdict order are written under the same lock, so they
    // always agree.
    if (vmaf_to_original > threshold) {
        with_json([&](nlohmann::ordered_json& json) {
            json[original_key][own_key] = {{"usages", 0}, {"status", "delete"}};
            order.record(original_key, own_key, true);
        });
        // A check of the same path that recorded it earlier is no longer waited for.
        order.verdict_taken.notify_all();
        cell(4, QStringLiteral("<- Сверх порога"));
        return {vmaf_to_original, std::nullopt};
    }
    // The status and the turn are recorded together under the lock, so a later check sees this
    // copy's entry only together with its turn.
    const VerdictOrder::Turn own_turn = with_json([&](nlohmann::ordered_json& json) {
        json[original_key][own_key] = {{"usages", 1}, {"status", "active"}};
        return order.record(original_key, own_key, false);
    });
    // Later checks may wait for this copy's verdict: it is taken on every way out, a failure or
    // an error included (the entry then stays as it stands, "active").
    struct OwnVerdict {
        BatchBookkeeping& batch;
        const std::string& original_key;
        const std::string& own_key;
        VerdictOrder::Turn turn;
        bool taken = false;
        // Can run more than once but decides only once. The decision is made under the lock, and
        // the notification is sent after the lock is let go.
        void take() {
            if (taken) {
                return;
            }
            {
                std::lock_guard<std::mutex> lock(batch.json_lock);
                batch.verdict_order.decide(original_key, own_key, turn);
            }
            taken = true;
            batch.verdict_order.verdict_taken.notify_all();
        }
        // The destructor takes the verdict on every way out, an exception included, so no check
        // can wait forever for this copy.
        ~OwnVerdict() {
            try {
                take();
            } catch (...) {
                // Only the lock can fail here, and then nothing else could take it either.
            }
        }
    } own_verdict{batch, original_key, own_key, own_turn};

    // The active copies recorded before this one, own entry included, as they stand now; the
    // walk numbers them all. A copy recorded after this one is judged by its own check against
    // this one, as it would be one after another.
    const std::vector<std::string> snapshot = with_json([&](const nlohmann::ordered_json& json) {
        // Keeps own entry and the active entries whose turn comes before own turn, in the JSON's
        // insertion order.
        std::vector<std::string> active;
        bool another = false;
        for (const auto& [key, entry] : json.at(original_key).items()) {
            if (entry.value("status", std::string()) != "active") {
                continue;
            }
            if (key == own_key) {
                active.push_back(key);
            } else if (order.comes_before(original_key, key, own_turn)) {
                active.push_back(key);
                another = true;
            }
        }
        // With no other earlier active copy the list comes back empty, and this copy counts as the
        // first.
        return another ? active : std::vector<std::string>{};
    });

    std::optional<Number> vmaf_to_copy_max;
    if (snapshot.empty()) {
        own_verdict.take();
        cell(4, QStringLiteral("Первая копия"));
    } else {
        // The maximum starts at 0, so the first score with a value can raise it.
        vmaf_to_copy_max = Number(0);
        int n = 0;
        for (const std::string& other_key : snapshot) {
            // The counter also counts own entry, so the number shown matches the position in the
            // snapshot.
            ++n;
            if (other_key == own_key) {
                continue;
            }
            // The other copy's count goes up only while it is non-zero, and lower_usages takes it
            // back down after the measurement.
            with_json([&](nlohmann::ordered_json& json) {
                auto& other = json[original_key][other_key];
                const auto usages = other.value("usages", std::int64_t{0});
                if (usages != 0) {
                    other["usages"] = usages + 1;
                }
            });
            cell(1, QStringLiteral("Проверяю сходство с копией ") + QString::number(n));
            cell(4, QStringLiteral("Проверяю"));
            // The measurement runs outside the lock, since it lasts as long as an FFmpeg run.
            const VmafMeasurement to_copy = measure(QString::fromStdString(other_key));
            const Verdict verdict = [&] {
                std::unique_lock<std::mutex> lock(batch.json_lock);
                // The count is lowered whatever the outcome, undoing the raise above.
                lower_usages(batch.shared_json[original_key][other_key]);
                if (!to_copy.score) {
                    return Verdict::no_score;
                }
                // A score that cannot raise the highest one changes nothing, whatever the other
                // copy's verdict; any other waits for it.
                const Number score(*to_copy.score);
                // A score that cannot raise the maximum is decided here without waiting for the
                // other copy.
                if (!(score > *vmaf_to_copy_max)) {
                    return Verdict::kept;
                }
                const auto pending = [&] {
                    return order.verdict_pending_before(original_key, other_key, own_turn);
                };
                // Waits until every verdict due before own turn, up to that copy's, is taken, so
                // the other copy's status is final.
                if (!wait_for_verdict(lock, order.verdict_taken, pending,
                                      arguments.stop_callback)) {
                    return Verdict::stopped_waiting;
                }
                // Entries may have moved while the lock was let go: look them up anew.
                auto& copies = batch.shared_json[original_key];
                if (copies[other_key].value("status", std::string()) != "active" ||
                    !order.comes_before(original_key, other_key, own_turn)) {
                    return Verdict::not_counted;
                }
                vmaf_to_copy_max = score;
                // For example, with a threshold of 90, a score of 85 raises the maximum and the
                // copy is kept; a later 92 raises it past the threshold and the copy is deleted.
                if (!(*vmaf_to_copy_max > Number(threshold))) {
                    return Verdict::kept;
                }
                auto& own = copies[own_key];
                own["status"] = "delete";
                // A deleted copy gives up its own count here, because the early return below skips
                // the final lowering.
                own["usages"] = std::max<std::int64_t>(0, own.value("usages", std::int64_t{0}) - 1);
                return Verdict::deleted;
            }();
            // No score, not counted and stopped verdicts are only logged, and the loop goes on
            // with the next copy, as it does for kept.
            if (verdict == Verdict::no_score) {
                write_console_line(QStringLiteral("Error calculating VMAF for copy: ") +
                                   to_copy.failure);
            } else if (verdict == Verdict::not_counted) {
                write_console_line(QStringLiteral("VMAF against ") +
                                   QString::fromStdString(other_key) +
                                   QStringLiteral(" not counted: that copy is no longer kept"));
            } else if (verdict == Verdict::stopped_waiting) {
                write_console_line(
                    QStringLiteral("VMAF against ") + QString::fromStdString(other_key) +
                    QStringLiteral(" not counted: stopped before that copy's own verdict"));
            } else if (verdict == Verdict::deleted) {
                // The verdict is taken before returning, so checks waiting on this copy wake at
                // once.
                own_verdict.take();
                cell(4, number_text(*vmaf_to_copy_max) + QStringLiteral(" %"));
                return {vmaf_to_original, vmaf_to_copy_max};
            }
        }
        // Reached only when no comparison deleted this copy.
        own_verdict.take();
        cell(4, number_text(*vmaf_to_copy_max) + QStringLiteral(" %"));
    }

    write_console_line(
        arguments.copy_video_path + QStringLiteral(" similarity to original: ") +
        number_text(vmaf_to_original) + QStringLiteral(", similarity to copy max: ") +
        (vmaf_to_copy_max ? number_text(*vmaf_to_copy_max) : QStringLiteral("None")));
    // Reached only by a copy that is kept, whose count goes back down by one.
    with_json([&](nlohmann::ordered_json& json) { lower_usages(json[original_key][own_key]); });
    return {vmaf_to_original, vmaf_to_copy_max};
}

} // namespace similarity_detection
