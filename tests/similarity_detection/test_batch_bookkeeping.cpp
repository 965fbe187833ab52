// The keep-or-delete check through a measurement seam: cells, results and the bookkeeping after
// each path, the numbering of the other copies, "usages" while they are compared, the rounding
// and text of scores, and checks of one batch that measure side by side yet decide as they would
// one after another.
#include "json_text.h"
#include "platform/errors.h"
#include "similarity_detection/video_similarity_core.h"
#include "support/core/time_limits.h"

#include <QtTest>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace similarity_detection;

namespace {

// ORIGINAL is the reference every check first measures against and also the key of the original's
// entry in shared_json; COPY is the video the check in check_arguments decides on.
const QString ORIGINAL = "o.mp4";
const QString COPY = "new.mp4";

// A string that parse_json_text cannot read becomes a default ordered_json (null) instead of
// throwing, so a mistyped row fails as a mismatch.
nlohmann::ordered_json parsed(const QString& text) {
    return parse_json_text(text.toStdString()).value_or(nlohmann::ordered_json());
}

// Scores are compared as text, "None" when absent, so a row can expect values such as "70.0",
// "87.12" or "0".
QString text_of(const std::optional<double>& value) {
    return value ? number_text(*value) : QString("None");
}

// Same text as the double overload, so either optional score type reads the same way in a
// comparison.
QString text_of(const std::optional<Number>& value) {
    return value ? number_text(*value) : QString("None");
}

// "o.mp4=70;a=80;b=-": the score measured against each reference ("-" or absent: none).
std::map<QString, std::optional<double>> scores_of(const QString& text) {
    // Each pair is split at '='; "o.mp4=70;a=80;b=-" gives o.mp4→70, a→80, b→nullopt, and a name
    // given twice keeps its last value.
    std::map<QString, std::optional<double>> scores;
    for (const QString& pair : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split('=');
        scores[parts[0]] =
            parts[1] == "-" ? std::nullopt : std::optional<double>(parts[1].toDouble());
    }
    return scores;
}

// What the measurement seam and the cell callback saw, in call order; cells are stored as
// "row|column|text".
struct Recorded {
    QStringList cells;
    QStringList measured;
    QStringList usages_during; // "reference=usages" while it was measured against
};

// Builds one check of COPY against ORIGINAL whose measurements come from `scores` instead of
// ffmpeg. Without cells, neither the row nor the cell callback is set, so nothing can be recorded
// in `cells`.
AiCheckArguments check_arguments(const std::shared_ptr<BatchBookkeeping>& batch,
                                 const QString& scores, double threshold, bool with_cells,
                                 Recorded& recorded) {
    AiCheckArguments a;
    a.ffmpeg_path = "unused-ffmpeg";
    a.original_video = ORIGINAL;
    a.copy_video_path = COPY;
    a.bookkeeping = batch;
    a.similarity_threshold = threshold;
    if (with_cells) {
        a.row_index = 5;
        // `recorded` is captured by reference, so it must outlive the check call that uses these
        // arguments.
        a.update_cell_callback = [&recorded](int row, int column, const QString& text) {
            recorded.cells << QString("%1|%2|%3").arg(row).arg(column).arg(text);
        };
    }
    // The table is copied into the lambda, so the measure does not depend on the `scores` string
    // once this returns.
    const auto table = scores_of(scores);
    a.measure = [table, batch, &recorded](const VmafArguments& m) -> VmafMeasurement {
        recorded.measured << m.reference_video;
        // For each other copy, the entry's "usages" is read under json_lock at the moment it is
        // measured against. With {"a": {"usages": 1}} this records "a=2", which shows the check
        // raises the count while comparing.
        if (m.reference_video != ORIGINAL) {
            std::lock_guard<std::mutex> lock(batch->json_lock);
            recorded.usages_during
                << m.reference_video + "=" +
                       QString::number(batch
                                           ->shared_json[ORIGINAL.toStdString()]
                                                        [m.reference_video.toStdString()]["usages"]
                                           .get<int>());
        }
        const auto found = table.find(m.reference_video);
        // A reference missing from the table or marked "-" yields no score plus an error text; the
        // rows expect such a comparison to count as failed.
        if (found == table.end() || !found->second) {
            return {std::nullopt, "no score for " + m.reference_video};
        }
        return {found->second, QString()};
    };
    return a;
}

// "A~B=95;B~C=95": the score of each pair of copies, either way round.
std::map<std::pair<QString, QString>, double> pair_scores_of(const QString& text) {
    // Each pair is stored both ways round: "A~B=95" sets (A,B) and (B,A) to 95, so a lookup works
    // whichever copy is the one being checked.
    std::map<std::pair<QString, QString>, double> scores;
    for (const QString& pair : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split('=');
        const QStringList copies = parts[0].split('~');
        scores[{copies[0], copies[1]}] = parts[1].toDouble();
        scores[{copies[1], copies[0]}] = parts[1].toDouble();
    }
    return scores;
}

// Sorting first matters because next_permutation stops after the last arrangement in sorted order;
// from a sorted start, three distinct items give all 6 orders.
QList<QStringList> orders_of(QStringList items) {
    QList<QStringList> orders;
    std::sort(items.begin(), items.end());
    do {
        orders << items;
    } while (std::next_permutation(items.begin(), items.end()));
    return orders;
}

// A score counts as too similar only when it is above this value: `over` uses >, and the row at
// exactly 90 stays.
constexpr double BATCH_THRESHOLD = 90.0;

// The outcome of one batch run: the copies recorded under the original, plus the result of each
// check keyed by copy name.
struct BatchOutcome {
    nlohmann::ordered_json copies; // the original's entry
    std::map<QString, AiCheckResult> results;
};

// Every copy scores 60 against the original; `pair_scores` against each other, 10 when not given.
VmafMeasurement batch_score(const std::map<std::pair<QString, QString>, double>& pair_scores,
                            const QString& copy, const QString& reference) {
    if (reference == ORIGINAL) {
        return {60.0, QString()};
    }
    const auto found = pair_scores.find({copy, reference});
    return {found == pair_scores.end() ? 10.0 : found->second, QString()};
}

// Sets no measure, cells or stop callback; each caller adds its own measure before running the
// check.
AiCheckArguments batch_check(const std::shared_ptr<BatchBookkeeping>& batch, const QString& copy) {
    AiCheckArguments a;
    a.original_video = ORIGINAL;
    a.copy_video_path = copy;
    a.bookkeeping = batch;
    a.similarity_threshold = BATCH_THRESHOLD;
    return a;
}

// Takes the original's entry as it stands once every check of the batch has returned.
BatchOutcome outcome_of(const std::shared_ptr<BatchBookkeeping>& batch,
                        std::map<QString, AiCheckResult> results) {
    return {batch->shared_json[ORIGINAL.toStdString()], std::move(results)};
}

// The checks of a fresh bookkeeping run one after another on this thread, in `order`.
BatchOutcome one_after_another(const QStringList& order, const QString& pair_scores) {
    // This is the reference run: each check returns, verdict recorded, before the next one starts,
    // so later checks see every earlier verdict. `scores` is captured by reference, which holds
    // because every call happens inside this function.
    const auto scores = pair_scores_of(pair_scores);
    auto batch = std::make_shared<BatchBookkeeping>();
    std::map<QString, AiCheckResult> results;
    for (const QString& copy : order) {
        AiCheckArguments a = batch_check(batch, copy);
        a.measure = [&scores, copy](const VmafArguments& m) {
            return batch_score(scores, copy, m.reference_video);
        };
        results[copy] = check_video_similarity_with_ai(a);
    }
    return outcome_of(batch, std::move(results));
}

// The checks of a fresh bookkeeping, each on a thread of its own as the jobs of a batch run
// them, with two orders set:
// - `record_order`, in which they record their copies: a check's measurement against the
//   original returns once every check before it has recorded its copy (seen by the cell it
//   writes after its score, or by its return);
// - `finish_order`, in which their measurements against other copies finish: those of a check
//   return once every check before it in this order has returned or waits for a verdict (it
//   asks its stop callback again and again without measuring).
// A gate that stays shut for 10 s opens all the same, so nothing hangs; only the order of events
// would then differ, and the outcome must not.
BatchOutcome side_by_side(const QStringList& record_order, const QStringList& finish_order,
                          const QString& pair_scores) {
    const auto scores = pair_scores_of(pair_scores);
    auto batch = std::make_shared<BatchBookkeeping>();
    // Per-copy progress as the gates see it; every field is read and written only under `mutex`.
    struct State {
        bool score_written = false;
        bool recorded = false;
        bool returned = false;
        bool measuring = false;
        int stop_asks = 0; // since its last measurement began
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::map<QString, State> states;
    // Applies a change under the mutex and wakes every waiter, so each gate checks its condition
    // again.
    auto update = [&](const QString& copy, const std::function<void(State&)>& change) {
        std::lock_guard<std::mutex> lock(mutex);
        change(states[copy]);
        changed.notify_all();
    };
    // Blocks until every copy listed before `copy` in `order` satisfies `done`; the first copy in
    // the order has an empty prefix and passes at once. The result of wait_for is ignored, so the
    // gate opens when the limit runs out even if the condition is still false.
    auto all_before = [&](const QStringList& order, const QString& copy,
                          const std::function<bool(const State&)>& done) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, test_support::time_limit(std::chrono::seconds(10)), [&] {
            // states[before] inserts a default State for a copy whose thread has not touched its
            // state yet, so such a copy counts as not done.
            for (const QString& before : order.mid(0, order.indexOf(copy))) {
                if (!done(states[before])) {
                    return false;
                }
            }
            return true;
        });
    };

    std::map<QString, AiCheckResult> results;
    std::vector<std::thread> threads;
    for (const QString& copy : record_order) {
        AiCheckArguments a = batch_check(batch, copy);
        a.row_index = 0;
        a.update_cell_callback = [&, copy](int, int column, const QString& text) {
            update(copy, [&](State& s) {
                // The order of these two assignments matters: `recorded` uses the old
                // score_written, so the cell that writes the " %" score does not count, and only a
                // later cell of the same check does.
                s.recorded = s.recorded || s.score_written;
                s.score_written = s.score_written || (column == 3 && text.endsWith(" %"));
            });
        };
        // Returning true lets the check go on; the count shows how often a check asks while it
        // waits without measuring.
        a.stop_callback = [&, copy] {
            update(copy, [](State& s) { ++s.stop_asks; });
            return true;
        };
        // A measurement against the original is held until earlier checks in record_order have
        // recorded their copies. A measurement against another copy is held until earlier checks
        // in finish_order have returned, or sit waiting for a verdict.
        a.measure = [&, copy](const VmafArguments& m) {
            if (m.reference_video == ORIGINAL) {
                all_before(record_order, copy, [](const State& s) { return s.recorded; });
            } else {
                update(copy, [](State& s) {
                    s.measuring = true;
                    s.stop_asks = 0;
                });
                all_before(finish_order, copy, [](const State& s) {
                    // "Waiting for a verdict" here means no measurement is running and the stop
                    // callback has been asked at least twice since the last one began.
                    return s.returned || (!s.measuring && s.stop_asks >= 2);
                });
                update(copy, [](State& s) { s.measuring = false; });
            }
            return batch_score(scores, copy, m.reference_video);
        };
        // `a` and `copy` are copied into the thread because both belong to this loop pass;
        // everything else is captured by reference and outlives the threads through the joins
        // below.
        threads.emplace_back([&, a, copy] {
            const AiCheckResult result = check_video_similarity_with_ai(a);
            // Threads insert into the shared results map, so the write happens under the mutex.
            // Setting `recorded` also opens record gates for a check that wrote no cell after its
            // score, and `returned` opens finish gates.
            update(copy, [&](State& s) {
                results[copy] = result;
                s.recorded = true;
                s.returned = true;
            });
        });
    }
    // Every thread is joined before results and shared_json are read.
    for (std::thread& thread : threads) {
        thread.join();
    }
    return outcome_of(batch, std::move(results));
}

} // namespace

class TestBatchBookkeeping : public QObject {
    Q_OBJECT

private slots:
    // Runs one check against a prepared entry and compares its scores, its cells (each prefixed
    // with row 5), the references measured, the usages seen while comparing, and the whole of
    // shared_json afterwards.
    void a_check_records_its_verdict() {
        QFETCH(QString, before); // the original's copies, or "" for no original's entry
        QFETCH(QString, scores);
        QFETCH(double, threshold);
        QFETCH(bool, with_cells);
        QFETCH(QString, to_original);
        QFETCH(QString, to_copy_max);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, measured);
        QFETCH(QStringList, usages_during);
        QFETCH(QString, after); // "" for no original's entry

        // An empty `before` leaves no original's entry at all, while "{}" creates an empty one;
        // the first two rows cover both.
        auto batch = std::make_shared<BatchBookkeeping>();
        if (!before.isEmpty()) {
            batch->shared_json[ORIGINAL.toStdString()] = parsed(before);
        }
        Recorded recorded;
        const AiCheckResult result = check_video_similarity_with_ai(
            check_arguments(batch, scores, threshold, with_cells, recorded));
        QCOMPARE(text_of(result.vmaf_to_original), to_original);
        QCOMPARE(text_of(result.vmaf_to_copy_max), to_copy_max);
        QStringList row_cells;
        for (const QString& cell : cells) {
            row_cells << "5|" + cell;
        }
        QCOMPARE(recorded.cells, with_cells ? row_cells : QStringList());
        QCOMPARE(recorded.measured, measured);
        QCOMPARE(recorded.usages_during, usages_during);
        // With an empty `after`, shared_json must print as an empty object, meaning the check
        // created no entry.
        nlohmann::ordered_json expected = nlohmann::ordered_json::object();
        if (!after.isEmpty()) {
            expected[ORIGINAL.toStdString()] = parsed(after);
        }
        QCOMPARE(QString::fromStdString(to_json_line(batch->shared_json)),
                 QString::fromStdString(to_json_line(expected)));
    }

    void a_check_records_its_verdict_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("scores");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<bool>("with_cells");
        QTest::addColumn<QString>("to_original");
        QTest::addColumn<QString>("to_copy_max");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("measured");
        QTest::addColumn<QStringList>("usages_during");
        QTest::addColumn<QString>("after");
        // The opening cells every check writes, one in column 1 and one in column 3, before any
        // score is known.
        const QString start1 = "1|Проверяю сходство с оригиналом";
        const QString start3 = "3|Проверяю";
        // Builds a copy entry, e.g. entry("0", "active") gives {"usages": 0, "status": "active"}.
        auto entry = [](const char* usages, const char* status) {
            return QString(R"({"usages": %1, "status": "%2"})").arg(usages, status);
        };
        const QString active0 = entry("0", "active");
        const QString active1 = entry("1", "active");
        const QString deleted = entry("0", "delete");

        QTest::newRow("first copy")
            << ""
            << "o.mp4=70" << 90.0 << true << "70.0"
            << "None" << QStringList{start1, start3, "3|70.0 %", "4|Первая копия"}
            << QStringList{"o.mp4"} << QStringList{} << QString(R"({"new.mp4": %1})").arg(active0);
        QTest::newRow("first copy rounded: 87.125 is 87.12")
            << "{}"
            << "o.mp4=87.125" << 90.0 << true << "87.12"
            << "None" << QStringList{start1, start3, "3|87.12 %", "4|Первая копия"}
            << QStringList{"o.mp4"} << QStringList{} << QString(R"({"new.mp4": %1})").arg(active0);
        // 90 equals the threshold, which is not over it, so the copy is kept and compared with a:
        // 50 is its best score against copies.
        QTest::newRow("exactly the threshold stays and is compared")
            << QString(R"({"a": %1})").arg(active0) << "o.mp4=90;a=50" << 90.0 << true << "90.0"
            << "50.0"
            << QStringList{start1,       start3,    "3|90.0 %", "1|Проверяю сходство с копией 1",
                           "4|Проверяю", "4|50.0 %"}
            << QStringList{"o.mp4", "a"} << QStringList{"a=0"}
            << QString(R"({"a": %1, "new.mp4": %1})").arg(active0);
        // Over the threshold against the original, the copy is recorded as "delete" at once and
        // measured against no other copy.
        QTest::newRow("over the threshold against the original")
            << QString(R"({"a": %1})").arg(active0) << "o.mp4=95.5;a=10" << 90.0 << true << "95.5"
            << "None" << QStringList{start1, start3, "3|95.5 %", "4|<- Сверх порога"}
            << QStringList{"o.mp4"} << QStringList{}
            << QString(R"({"a": %1, "new.mp4": %2})").arg(active0, deleted);
        QTest::newRow("over the threshold, no cells")
            << ""
            << "o.mp4=95.5" << 90.0 << false << "95.5"
            << "None" << QStringList{} << QStringList{"o.mp4"} << QStringList{}
            << QString(R"({"new.mp4": %1})").arg(deleted);
        // Copies are numbered by position among the original's entries; new.mp4 is recorded after
        // a and b, so it would be 3 and is skipped, leaving cells for copies 1 and 2.
        QTest::newRow("own entry last: numbered 3 and skipped")
            << QString(R"({"a": %1, "b": %1})").arg(active0) << "o.mp4=60;a=40;b=70" << 90.0 << true
            << "60.0"
            << "70.0" << QStringList{start1,       start3,
                                     "3|60.0 %",   "1|Проверяю сходство с копией 1",
                                     "4|Проверяю", "1|Проверяю сходство с копией 2",
                                     "4|Проверяю", "4|70.0 %"}
            << QStringList{"o.mp4", "a", "b"} << QStringList{"a=0", "b=0"}
            << QString(R"({"a": %1, "b": %1, "new.mp4": %1})").arg(active0);
        // The own entry sits second, so a is 1 and b is 3. Its earlier "delete" status is replaced
        // by the new verdict, "active".
        QTest::newRow("own entry between two: numbers 1 and 3")
            << QString(R"({"a": %1, "new.mp4": %2, "b": %1})").arg(active0, deleted)
            << "o.mp4=60;a=40;b=70" << 90.0 << true << "60.0"
            << "70.0" << QStringList{start1,       start3,
                                     "3|60.0 %",   "1|Проверяю сходство с копией 1",
                                     "4|Проверяю", "1|Проверяю сходство с копией 3",
                                     "4|Проверяю", "4|70.0 %"}
            << QStringList{"o.mp4", "a", "b"} << QStringList{"a=0", "b=0"}
            << QString(R"({"a": %1, "new.mp4": %1, "b": %1})").arg(active0);
        // d has status "delete", so it is neither measured nor numbered, and its usages of 3 stay
        // as they were.
        QTest::newRow("a deleted copy takes no number and is left alone")
            << QString(R"({"a": %1, "d": %2})").arg(active0, entry("3", "delete"))
            << "o.mp4=60;a=40;d=99" << 90.0 << true << "60.0"
            << "40.0"
            << QStringList{start1,       start3,    "3|60.0 %", "1|Проверяю сходство с копией 1",
                           "4|Проверяю", "4|40.0 %"}
            << QStringList{"o.mp4", "a"} << QStringList{"a=0"}
            << QString(R"({"a": %1, "d": %2, "new.mp4": %1})").arg(active0, entry("3", "delete"));
        // b scores 95, over 90, so new.mp4 is deleted and c is never measured; 95 becomes the best
        // score against copies.
        QTest::newRow("second comparison over: delete, third not measured")
            << QString(R"({"a": %1, "b": %1, "c": %1})").arg(active0) << "o.mp4=60;a=80;b=95;c=99"
            << 90.0 << true << "60.0"
            << "95.0" << QStringList{start1,       start3,
                                     "3|60.0 %",   "1|Проверяю сходство с копией 1",
                                     "4|Проверяю", "1|Проверяю сходство с копией 2",
                                     "4|Проверяю", "4|95.0 %"}
            << QStringList{"o.mp4", "a", "b"} << QStringList{"a=0", "b=0"}
            << QString(R"({"a": %1, "b": %1, "c": %1, "new.mp4": %2})").arg(active0, deleted);
        // No copy has a score, so the best score is 0. a starts at 1 usage, is seen at 2 while
        // compared, and is back to 1 afterwards.
        QTest::newRow("every comparison fails: 0 and usages restored")
            << QString(R"({"a": %1, "b": %2})").arg(active1, active0) << "o.mp4=60" << 90.0 << true
            << "60.0"
            << "0" << QStringList{start1,       start3,
                                  "3|60.0 %",   "1|Проверяю сходство с копией 1",
                                  "4|Проверяю", "1|Проверяю сходство с копией 2",
                                  "4|Проверяю", "4|0 %"}
            << QStringList{"o.mp4", "a", "b"} << QStringList{"a=2", "b=0"}
            << QString(R"({"a": %1, "b": %2, "new.mp4": %2})").arg(active1, active0);
        QTest::newRow("a copy whose check still runs counts one more while compared")
            << QString(R"({"a": %1})").arg(active1) << "o.mp4=60;a=70" << 90.0 << true << "60.0"
            << "70.0"
            << QStringList{start1,       start3,    "3|60.0 %", "1|Проверяю сходство с копией 1",
                           "4|Проверяю", "4|70.0 %"}
            << QStringList{"o.mp4", "a"} << QStringList{"a=2"}
            << QString(R"({"a": %1, "new.mp4": %2})").arg(active1, active0);
        // With no score against the original, only the opening cells are written and no entry is
        // created.
        QTest::newRow("the original fails: nothing recorded")
            << ""
            << "o.mp4=-" << 90.0 << true << "None"
            << "None" << QStringList{start1, start3} << QStringList{"o.mp4"} << QStringList{} << "";
    }

    // The threshold is restored before the bookkeeping is removed, so each throw comes from one
    // missing argument alone.
    void missing_bookkeeping_or_threshold_is_an_error() {
        Recorded recorded;
        AiCheckArguments a =
            check_arguments(std::make_shared<BatchBookkeeping>(), "o.mp4=1", 90, false, recorded);
        a.similarity_threshold.reset();
        QVERIFY_THROWS_EXCEPTION(platform::Error, check_video_similarity_with_ai(a));
        a.similarity_threshold = 90;
        a.bookkeeping.reset();
        QVERIFY_THROWS_EXCEPTION(platform::Error, check_video_similarity_with_ai(a));
    }

    void after_a_stop_no_measurement_starts() {
        auto batch = std::make_shared<BatchBookkeeping>();
        Recorded recorded;
        AiCheckArguments a = check_arguments(batch, "o.mp4=50", 90, false, recorded);
        // Returning false asks the check to stop before it has measured anything.
        a.stop_callback = [] { return false; };
        const AiCheckResult result = check_video_similarity_with_ai(a);
        QVERIFY(!result.vmaf_to_original && !result.vmaf_to_copy_max);
        QVERIFY(recorded.measured.isEmpty());
        QVERIFY(batch->shared_json.empty());
    }

    // a's status turns to "delete" while it is being measured against. The resulting 95 is then
    // ignored, so the best score is 0 and new.mp4 stays active.
    void a_score_against_a_copy_let_go_meanwhile_does_not_count() {
        auto batch = std::make_shared<BatchBookkeeping>();
        batch->shared_json[ORIGINAL.toStdString()] =
            parsed(R"({"a": {"usages": 1, "status": "active"}})");
        Recorded recorded;
        AiCheckArguments a = check_arguments(batch, "o.mp4=60;a=95", 90, true, recorded);
        // The wrapper still calls the table measure, so `recorded` keeps its entries; `scores`
        // lives until the check returns, which makes the by-reference capture hold.
        const VmafFunction scores = a.measure;
        a.measure = [&](const VmafArguments& m) {
            if (m.reference_video == "a") {
                // a's own check finds a too similar to another copy while this one measures.
                std::lock_guard<std::mutex> lock(batch->json_lock);
                batch->shared_json[ORIGINAL.toStdString()]["a"]["status"] = "delete";
            }
            return scores(m);
        };
        const AiCheckResult result = check_video_similarity_with_ai(a);
        QCOMPARE(text_of(result.vmaf_to_original), QString("60.0"));
        QCOMPARE(text_of(result.vmaf_to_copy_max), QString("0"));
        QCOMPARE(recorded.cells.last(), QString("5|4|0 %"));
        QCOMPARE(
            QString::fromStdString(to_json_line(batch->shared_json[ORIGINAL.toStdString()])),
            QString::fromStdString(to_json_line(parsed(
                R"({"a": {"usages": 1, "status": "delete"}, "new.mp4": {"usages": 0, "status": "active"}})"))));
    }

    // First checks the listed order against the expected statuses. Then it requires every
    // side-by-side run, for each record order and each finish order, to match a one-after-another
    // run in that record order: same entry, same scores per copy, and the rule below.
    void a_batch_decides_as_one_after_another_however_its_measurements_finish() {
        QFETCH(QString, pair_scores);
        QFETCH(QStringList, copies);
        QFETCH(QString, statuses_in_this_order);
        const auto scores = pair_scores_of(pair_scores);
        auto over = [&](const QString& one, const QString& other) {
            const auto found = scores.find({one, other});
            return found != scores.end() && found->second > BATCH_THRESHOLD;
        };
        auto status = [](const BatchOutcome& outcome, const QString& copy) {
            return QString::fromStdString(
                outcome.copies[copy.toStdString()]["status"].get<std::string>());
        };
        QStringList in_this_order;
        for (const QString& copy : copies) {
            // Each call starts a fresh bookkeeping, so rerunning it for each copy gives the same
            // statuses each time.
            in_this_order << copy + "=" + status(one_after_another(copies, pair_scores), copy);
        }
        QCOMPARE(in_this_order.join(';'), statuses_in_this_order);

        // Three copies give 6 record orders × 6 finish orders × 2 rounds, which is 72 side-by-side
        // runs; two copies give 8.
        for (const QStringList& record_order : orders_of(copies)) {
            const BatchOutcome expected = one_after_another(record_order, pair_scores);
            for (const QStringList& finish_order : orders_of(copies)) {
                // A second round runs the same orders again, since thread timing can differ
                // between runs.
                for (int round = 0; round < 2; ++round) {
                    const QString what = QString("recorded %1, finished %2, round %3")
                                             .arg(record_order.join(""), finish_order.join(""))
                                             .arg(round + 1);
                    const BatchOutcome outcome =
                        side_by_side(record_order, finish_order, pair_scores);
                    QVERIFY2(outcome.copies == expected.copies,
                             qPrintable(what + ": " +
                                        QString::fromStdString(to_json_line(outcome.copies))));
                    QStringList kept;
                    for (const QString& copy : copies) {
                        const AiCheckResult& got = outcome.results.at(copy);
                        const AiCheckResult& want = expected.results.at(copy);
                        QCOMPARE(text_of(got.vmaf_to_original), text_of(want.vmaf_to_original));
                        QCOMPARE(text_of(got.vmaf_to_copy_max), text_of(want.vmaf_to_copy_max));
                        if (status(outcome, copy) == "active") {
                            kept << copy;
                        }
                    }
                    // What one after another always leaves: each deleted copy has a kept copy it
                    // scored over the threshold, and no two kept copies do.
                    for (const QString& copy : copies) {
                        if (!kept.contains(copy)) {
                            QVERIFY2(std::any_of(kept.begin(), kept.end(),
                                                 [&](const QString& k) { return over(copy, k); }),
                                     qPrintable(what + ": " + copy + " went for no kept copy"));
                        }
                        for (const QString& other : kept) {
                            QVERIFY2(!kept.contains(copy) || !over(copy, other),
                                     qPrintable(what + ": " + copy + " and " + other + " kept"));
                        }
                    }
                }
            }
        }
    }

    void a_batch_decides_as_one_after_another_however_its_measurements_finish_data() {
        QTest::addColumn<QString>("pair_scores");
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<QString>("statuses_in_this_order"); // one after another, as listed
        // Traced in listed order: A is kept; B scores 95 against kept A and is deleted; C skips
        // deleted B and scores 50 against A, so C is kept.
        QTest::newRow("a chain: A~B and B~C over, A~C under")
            << "A~B=95;B~C=95;A~C=50" << QStringList{"A", "B", "C"} << "A=active;B=delete;C=active";
        QTest::newRow("two that find each other too similar")
            << "P~Q=95" << QStringList{"P", "Q"} << "P=active;Q=delete";
    }

    // X scores 95 against E while E's own comparison with "old" is still held, so E's verdict is
    // not known yet. Either E's check then throws, or X is told to stop while it waits.
    void a_check_waiting_for_a_verdict_is_let_go_when_that_check_fails_or_it_is_stopped() {
        QFETCH(bool, earlier_check_fails); // else the waiting check is stopped
        auto batch = std::make_shared<BatchBookkeeping>();
        batch->shared_json[ORIGINAL.toStdString()] =
            parsed(R"({"old": {"usages": 0, "status": "active"}})");
        std::mutex mutex;
        std::condition_variable changed;
        bool earlier_measuring = false;
        bool let_earlier_go = false;
        bool waiting_measured = false;
        int asks_since = 0;
        bool stop_waiting_check = false;
        bool waiting_returned = false;
        // Returns the condition's value when the wait ends, so it is false if the time limit ran
        // out first.
        auto wait_for = [&](const std::function<bool()>& ready) {
            std::unique_lock<std::mutex> lock(mutex);
            return changed.wait_for(lock, test_support::time_limit(std::chrono::seconds(20)),
                                    ready);
        };
        auto set = [&](const std::function<void()>& change) {
            std::lock_guard<std::mutex> lock(mutex);
            change();
            changed.notify_all();
        };

        // "E" is recorded first; its own measurement against "old" is held, so its verdict is
        // not in while "X" scores 95 against it.
        AiCheckArguments earlier = batch_check(batch, "E");
        earlier.measure = [&](const VmafArguments& m) -> VmafMeasurement {
            if (m.reference_video == ORIGINAL) {
                return {60.0, QString()};
            }
            set([&] { earlier_measuring = true; });
            wait_for([&] { return let_earlier_go; });
            if (earlier_check_fails) {
                throw std::runtime_error("the measurement broke");
            }
            return {10.0, QString()};
        };
        AiCheckArguments waiting = batch_check(batch, "X");
        waiting.measure = [&](const VmafArguments& m) -> VmafMeasurement {
            if (m.reference_video == ORIGINAL) {
                // X's measurement against the original is held until E is already comparing
                // against "old", so E is recorded before X.
                wait_for([&] { return earlier_measuring; });
                return {60.0, QString()};
            }
            if (m.reference_video == "E") {
                set([&] {
                    waiting_measured = true;
                    asks_since = 0;
                });
                return {95.0, QString()};
            }
            return {10.0, QString()};
        };
        // Each call counts one ask, and returns false once the test has set stop_waiting_check.
        waiting.stop_callback = [&] {
            bool keep_going = true;
            set([&] {
                ++asks_since;
                keep_going = !stop_waiting_check;
            });
            return keep_going;
        };

        bool earlier_failed = false;
        std::thread earlier_thread([&] {
            try {
                check_video_similarity_with_ai(earlier);
            } catch (const std::runtime_error&) {
                earlier_failed = true;
            }
        });
        AiCheckResult result;
        std::thread waiting_thread([&] {
            result = check_video_similarity_with_ai(waiting);
            set([&] { waiting_returned = true; });
        });
        // Asked again and again after its last measurement: it waits for E's verdict.
        const bool waited = wait_for([&] { return waiting_measured && asks_since >= 2; });
        bool returned_while_held = false;
        if (earlier_check_fails) {
            set([&] { let_earlier_go = true; });
        } else {
            set([&] { stop_waiting_check = true; });
            // X has to return while E is still held; E is released only afterwards, so that its
            // thread can end before the joins.
            returned_while_held = wait_for([&] { return waiting_returned; });
            set([&] { let_earlier_go = true; });
        }
        waiting_thread.join();
        earlier_thread.join();
        QVERIFY(waited);
        const auto& copies = batch->shared_json[ORIGINAL.toStdString()];
        if (earlier_check_fails) {
            // E's entry stays as its failed check left it, "active": the score against it counts.
            QVERIFY(earlier_failed);
            QCOMPARE(text_of(result.vmaf_to_copy_max), QString("95.0"));
            QCOMPARE(copies["X"]["status"], "delete");
        } else {
            // Stopped, X gives the waiting score up and stays, without waiting for E.
            QVERIFY(returned_while_held);
            QCOMPARE(text_of(result.vmaf_to_copy_max), QString("10.0"));
            QCOMPARE(copies["X"]["status"], "active");
            QCOMPARE(copies["E"]["status"], "active");
        }
        // No other check compares against X, so its usages are 0 in both cases.
        QCOMPARE(copies["X"]["usages"], 0);
    }

    void a_check_waiting_for_a_verdict_is_let_go_when_that_check_fails_or_it_is_stopped_data() {
        QTest::addColumn<bool>("earlier_check_fails");
        QTest::newRow("the earlier check fails") << true;
        QTest::newRow("the waiting check is stopped") << false;
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestBatchBookkeeping)
#include "test_batch_bookkeeping.moc"
