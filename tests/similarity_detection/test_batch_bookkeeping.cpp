// The keep-or-delete check through a measurement seam: cells, results and the bookkeeping after
// each path, the numbering of the other copies, "usages" while they are compared, the rounding
// and text of scores, and checks of one batch that measure side by side and judge each other.
#include "json_text.h"
#include "platform/errors.h"
#include "similarity_detection/video_similarity_core.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace similarity_detection;

namespace {

const QString ORIGINAL = "o.mp4";
const QString COPY = "new.mp4";

nlohmann::ordered_json parsed(const QString& text) {
    return parse_json_text(text.toStdString()).value_or(nlohmann::ordered_json());
}

QString text_of(const std::optional<double>& value) {
    return value ? number_text(*value) : QString("None");
}

QString text_of(const std::optional<Number>& value) {
    return value ? number_text(*value) : QString("None");
}

// "o.mp4=70;a=80;b=-": the score measured against each reference ("-" or absent: none).
std::map<QString, std::optional<double>> scores_of(const QString& text) {
    std::map<QString, std::optional<double>> scores;
    for (const QString& pair : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split('=');
        scores[parts[0]] =
            parts[1] == "-" ? std::nullopt : std::optional<double>(parts[1].toDouble());
    }
    return scores;
}

struct Recorded {
    QStringList cells;
    QStringList measured;
    QStringList usages_during; // "reference=usages" while it was measured against
};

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
        a.update_cell_callback = [&recorded](int row, int column, const QString& text) {
            recorded.cells << QString("%1|%2|%3").arg(row).arg(column).arg(text);
        };
    }
    const auto table = scores_of(scores);
    a.measure = [table, batch, &recorded](const VmafArguments& m) -> VmafMeasurement {
        recorded.measured << m.reference_video;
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
        if (found == table.end() || !found->second) {
            return {std::nullopt, "no score for " + m.reference_video};
        }
        return {found->second, QString()};
    };
    return a;
}

} // namespace

class TestBatchBookkeeping : public QObject {
    Q_OBJECT

private slots:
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
        const QString start1 = "1|Проверяю сходство с оригиналом";
        const QString start3 = "3|Проверяю";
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
        QTest::newRow("exactly the threshold stays and is compared")
            << QString(R"({"a": %1})").arg(active0) << "o.mp4=90;a=50" << 90.0 << true << "90.0"
            << "50.0"
            << QStringList{start1,       start3,    "3|90.0 %", "1|Проверяю сходство с копией 1",
                           "4|Проверяю", "4|50.0 %"}
            << QStringList{"o.mp4", "a"} << QStringList{"a=0"}
            << QString(R"({"a": %1, "new.mp4": %1})").arg(active0);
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
        QTest::newRow("own entry last: numbered 3 and skipped")
            << QString(R"({"a": %1, "b": %1})").arg(active0) << "o.mp4=60;a=40;b=70" << 90.0 << true
            << "60.0"
            << "70.0" << QStringList{start1,       start3,
                                     "3|60.0 %",   "1|Проверяю сходство с копией 1",
                                     "4|Проверяю", "1|Проверяю сходство с копией 2",
                                     "4|Проверяю", "4|70.0 %"}
            << QStringList{"o.mp4", "a", "b"} << QStringList{"a=0", "b=0"}
            << QString(R"({"a": %1, "b": %1, "new.mp4": %1})").arg(active0);
        QTest::newRow("own entry between two: numbers 1 and 3")
            << QString(R"({"a": %1, "new.mp4": %2, "b": %1})").arg(active0, deleted)
            << "o.mp4=60;a=40;b=70" << 90.0 << true << "60.0"
            << "70.0" << QStringList{start1,       start3,
                                     "3|60.0 %",   "1|Проверяю сходство с копией 1",
                                     "4|Проверяю", "1|Проверяю сходство с копией 3",
                                     "4|Проверяю", "4|70.0 %"}
            << QStringList{"o.mp4", "a", "b"} << QStringList{"a=0", "b=0"}
            << QString(R"({"a": %1, "new.mp4": %1, "b": %1})").arg(active0);
        QTest::newRow("a deleted copy takes no number and is left alone")
            << QString(R"({"a": %1, "d": %2})").arg(active0, entry("3", "delete"))
            << "o.mp4=60;a=40;d=99" << 90.0 << true << "60.0"
            << "40.0"
            << QStringList{start1,       start3,    "3|60.0 %", "1|Проверяю сходство с копией 1",
                           "4|Проверяю", "4|40.0 %"}
            << QStringList{"o.mp4", "a"} << QStringList{"a=0"}
            << QString(R"({"a": %1, "d": %2, "new.mp4": %1})").arg(active0, entry("3", "delete"));
        QTest::newRow("second comparison over: delete, third not measured")
            << QString(R"({"a": %1, "b": %1, "c": %1})").arg(active0) << "o.mp4=60;a=80;b=95;c=99"
            << 90.0 << true << "60.0"
            << "95.0" << QStringList{start1,       start3,
                                     "3|60.0 %",   "1|Проверяю сходство с копией 1",
                                     "4|Проверяю", "1|Проверяю сходство с копией 2",
                                     "4|Проверяю", "4|95.0 %"}
            << QStringList{"o.mp4", "a", "b"} << QStringList{"a=0", "b=0"}
            << QString(R"({"a": %1, "b": %1, "c": %1, "new.mp4": %2})").arg(active0, deleted);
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
        QTest::newRow("the original fails: nothing recorded")
            << ""
            << "o.mp4=-" << 90.0 << true << "None"
            << "None" << QStringList{start1, start3} << QStringList{"o.mp4"} << QStringList{} << "";
    }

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
        a.stop_callback = [] { return false; };
        const AiCheckResult result = check_video_similarity_with_ai(a);
        QVERIFY(!result.vmaf_to_original && !result.vmaf_to_copy_max);
        QVERIFY(recorded.measured.isEmpty());
        QVERIFY(batch->shared_json.empty());
    }

    void a_score_against_a_copy_let_go_meanwhile_does_not_count() {
        auto batch = std::make_shared<BatchBookkeeping>();
        batch->shared_json[ORIGINAL.toStdString()] =
            parsed(R"({"a": {"usages": 1, "status": "active"}})");
        Recorded recorded;
        AiCheckArguments a = check_arguments(batch, "o.mp4=60;a=95", 90, true, recorded);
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

    void two_copies_that_judge_each_other_at_once_never_both_go() {
        for (int round = 0; round < 10; ++round) {
            // Both have just been recorded as kept, so each check compares with the other.
            auto batch = std::make_shared<BatchBookkeeping>();
            batch->shared_json[ORIGINAL.toStdString()] = parsed(
                R"({"one.mp4": {"usages": 1, "status": "active"}, "two.mp4": {"usages": 1, "status": "active"}})");
            // Each measurement against the other copy waits until the other check measures too:
            // the two run side by side, and both find the other too similar.
            std::mutex meeting;
            std::condition_variable arrived;
            int measuring = 0;
            std::atomic<bool> met{true};
            auto run = [&](const QString& own) {
                AiCheckArguments a;
                a.original_video = ORIGINAL;
                a.copy_video_path = own;
                a.bookkeeping = batch;
                a.similarity_threshold = 90;
                a.measure = [&](const VmafArguments& m) -> VmafMeasurement {
                    if (m.reference_video == ORIGINAL) {
                        return {50.0, QString()};
                    }
                    std::unique_lock<std::mutex> lock(meeting);
                    ++measuring;
                    arrived.notify_all();
                    if (!arrived.wait_for(lock, std::chrono::seconds(10),
                                          [&] { return measuring == 2; })) {
                        met = false;
                    }
                    return {95.0, QString()};
                };
                return check_video_similarity_with_ai(a);
            };
            AiCheckResult one;
            AiCheckResult two;
            std::thread first([&] { one = run("one.mp4"); });
            std::thread second([&] { two = run("two.mp4"); });
            first.join();
            second.join();
            QVERIFY(met); // the measurements overlapped
            const auto& copies = batch->shared_json[ORIGINAL.toStdString()];
            const bool one_went = copies["one.mp4"]["status"] == "delete";
            QCOMPARE(copies["two.mp4"]["status"] == "delete", !one_went);
            for (const auto& [key, entry] : copies.items()) {
                QCOMPARE(entry["usages"].get<int>(), 0);
            }
            // The one that went scored 95 against the other; the one that stays counted nothing.
            QCOMPARE(text_of((one_went ? one : two).vmaf_to_copy_max), QString("95.0"));
            QCOMPARE(text_of((one_went ? two : one).vmaf_to_copy_max), QString("0"));
        }
    }
};

QTEST_GUILESS_MAIN(TestBatchBookkeeping)
#include "test_batch_bookkeeping.moc"
