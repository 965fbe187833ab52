// The job function: when it renders, when it checks, how the two checks' values become the
// delete decision, the stops around the render and during the check, a built command whose graph
// goes through its script file, and real jobs run through a worker with the caller's callbacks
// beside the worker's signals.
#include "platform/errors.h"
#include "support/core/environment.h"
#include "support/core/jobs.h"
#include "support/core/media.h"
#include "support/core/programs.h"
#include "support/core/time_limits.h"
#include "support/engine/builder_fixtures.h"
#include "video_processing/file_processing.h"
#include "video_processing/generate_ffmpeg_filters.h"
#include "video_processing/get_video_data.h"
#include "video_processing/worker_class.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace video_processing;
using similarity_detection::SimilarityResult;
using similarity_detection::VmafMeasurement;
namespace jf = test_support;

namespace {

// Names passed to the fake render and used as bookkeeping keys; no files with these names are
// created.
const QString ORIGINAL = "original.mp4";
const QString COPY = "copy_1.mp4";

// Turns the table's measured text into a fingerprint result: "stopped", "failed" or a whole
// percentage.
SimilarityResult fingerprint_result(const QString& text) {
    if (text == "stopped") {
        return SimilarityResult::stopped();
    }
    if (text == "failed") {
        return SimilarityResult::failed("the fingerprint check failed");
    }
    // For text that is not a number, toInt gives 0.
    return SimilarityResult::of_percentage(text.toInt());
}

} // namespace

class TestProcessFile : public QObject {
    Q_OBJECT

private slots:
    // Each table row sets the fake render's exit code, the switches, the stop moment and the
    // measured values. It then expects whether the job renders, checks, succeeds and asks for
    // deletion.
    void a_job_renders_checks_and_decides() {
        QFETCH(int, stop);         // 0: never, 1: from the start, 2: during the check
        QFETCH(int, render_exit);  // the render's exit code
        QFETCH(QString, switches); // "b" batch, "c" check, "i" fingerprint check
        QFETCH(QString, measured); // fingerprint: "100", "stopped", "failed"; VMAF: "orig;copy"
        QFETCH(int, row);          // -1: none
        QFETCH(bool, render_started);
        QFETCH(bool, checked);
        QFETCH(bool, success);
        QFETCH(bool, delete_video);
        QFETCH(QStringList, cells); // the job's own cells, in column 1

        QTemporaryDir dir;
        const QString log = dir.filePath("render.log");
        // The fake script writes the log when it runs, so the log's existence shows the render
        // started. It prints one progress line at one second and exits with the row's code.
        const QString script =
            jf::write_fake_script(dir.path(), {"log " + log, "err frame=1 time=00:00:01.00\\r",
                                               QString("exit %1").arg(render_exit)});
        // Case 1 starts already stopped; case 2 sets this flag from inside the check.
        std::atomic<bool> stop_now{stop == 1};
        bool check_ran = false;
        QStringList written;
        QList<int> progress;

        ProcessFileArguments a;
        a.command = jf::fake_command(script, {"-y", "-i", ORIGINAL, COPY});
        a.input_file = ORIGINAL;
        a.output_file = COPY;
        a.input_length_seconds = 10;
        // The stop callback returns true to go on, so it returns the inverse of stop_now.
        a.stop_callback = [&] { return !stop_now.load(); };
        a.progress_callback = [&](int value) { progress << value; };
        a.update_cell_callback = [&](int r, int column, const QString& text) {
            // Only these two texts in column 1 are recorded, so any other cell writes by the job
            // leave the comparison alone.
            if (column == 1 && (text == "Создаю видео" || text == "Метка:Удаление")) {
                written << QString("%1|%2").arg(r).arg(text);
            }
        };
        // -1 leaves row_index unset, which is the case with no row.
        if (row >= 0) {
            a.row_index = row;
        }
        a.batch_video_creation = switches.contains('b');
        a.similarity_check = switches.contains('c');
        a.similarity_check_indexing = switches.contains('i');
        a.similarity_threshold = 90;
        a.fingerprint_check = [&](const similarity_detection::SimilarityCheckArguments& check) {
            check_ran = true;
            check.progress_callback(25); // always given, though the job has no listener
            if (stop == 2) {
                // Setting the flag and returning stopped acts as a stop that arrives during the
                // check.
                stop_now = true;
                return SimilarityResult::stopped();
            }
            return fingerprint_result(measured);
        };
        // A batch with one kept copy before this one, so that the VMAF check compares with it.
        a.bookkeeping = std::make_shared<similarity_detection::BatchBookkeeping>();
        a.bookkeeping->shared_json[ORIGINAL.toStdString()]["earlier.mp4"] = {{"usages", 0},
                                                                             {"status", "active"}};
        // "orig;copy" splits into the score against the original and the score against the earlier
        // copy. Fingerprint rows do not use it.
        const QStringList vmaf = measured.split(';');
        a.measure_vmaf = [&](const similarity_detection::VmafArguments& m) -> VmafMeasurement {
            check_ran = true;
            if (stop == 2) {
                stop_now = true;
                return {std::nullopt, "stopped on request"};
            }
            // The reference decides the answer: the original gets the first score, and any other
            // video gets the second.
            const QString score = m.reference_video == ORIGINAL ? vmaf.value(0) : vmaf.value(1);
            // "-" or a missing second score stands for a failed measurement.
            if (score == "-" || score.isEmpty()) {
                return {std::nullopt, "failed"};
            }
            return {score.toDouble(), QString()};
        };

        const auto [got_success, got_delete] = process_file(a);
        QCOMPARE(got_success, success);
        QCOMPARE(got_delete, delete_video);
        // The log exists exactly when the fake render was started.
        QCOMPARE(QFileInfo::exists(log), render_started);
        QCOMPARE(check_ran, checked);
        QCOMPARE(written, cells);
        // A successful job ends at 100, after the render's 10 and the check's own counts.
        QCOMPARE(!progress.isEmpty() && progress.last() == 100, success);
        QVERIFY(progress.size() < 2 || progress.at(progress.size() - 2) != 100); // not twice
        if (!checked) {
            // No check, no entry: the bookkeeping holds only the earlier copy.
            QCOMPARE(a.bookkeeping->shared_json[ORIGINAL.toStdString()].size(), std::size_t{1});
        }
    }

    void a_job_renders_checks_and_decides_data() {
        QTest::addColumn<int>("stop");
        QTest::addColumn<int>("render_exit");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("measured");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("render_started");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("delete_video");
        QTest::addColumn<QStringList>("cells");
        // The two recorded cell texts, as "row|text" for row 3, the row most cases use.
        const QString making = "3|Создаю видео";
        const QString marked = "3|Метка:Удаление";
        // stop, exit, switches, measured, row, started, checked, success, delete, cells
        QTest::newRow("stopped from the start")
            << 1 << 0 << "bc"
            << "50;-" << 3 << false << false << false << false << QStringList{};
        // Without the batch switch the copy is rendered but never measured or marked.
        QTest::newRow("not a batch")
            << 0 << 0 << "c"
            << "99;99" << 3 << true << false << true << false << QStringList{making};
        // The batch switch alone, with the check off, also skips the measurement.
        QTest::newRow("check off")
            << 0 << 0 << "b"
            << "99;99" << 3 << true << false << true << false << QStringList{making};
        // 91.2 against the original is above the threshold of 90, so the copy is marked. The
        // failed score against the earlier copy does not prevent that.
        QTest::newRow("VMAF 91.2 to the original")
            << 0 << 0 << "bc"
            << "91.2;-" << 3 << true << true << true << true << QStringList{making, marked};
        // A score of exactly 90 is not above the threshold, and 85 against the earlier copy is
        // below it, so the copy is kept.
        QTest::newRow("VMAF exactly 90, 85 to a copy")
            << 0 << 0 << "bc"
            << "90;85" << 3 << true << true << true << false << QStringList{making};
        // One score above 90 is enough, here the one against the earlier copy.
        QTest::newRow("VMAF 70, 92.5 to a copy")
            << 0 << 0 << "bc"
            << "70;92.5" << 3 << true << true << true << true << QStringList{making, marked};
        // The i switch uses the fingerprint check instead of VMAF, and 100 % marks the copy.
        QTest::newRow("fingerprint 100")
            << 0 << 0 << "bci"
            << "100" << 3 << true << true << true << true << QStringList{making, marked};
        // A fingerprint of exactly 90 % keeps the copy, just as a VMAF score of 90 does.
        QTest::newRow("fingerprint 90")
            << 0 << 0 << "bci"
            << "90" << 3 << true << true << true << false << QStringList{making};
        // A failed check keeps the copy, while the job itself still succeeds.
        QTest::newRow("fingerprint failed")
            << 0 << 0 << "bci"
            << "failed" << 3 << true << true << true << false << QStringList{making};
        // The score is high enough, but with no row the job neither marks the copy nor asks for
        // deletion, and it writes no cells at all.
        QTest::newRow("over the threshold without a row")
            << 0 << 0 << "bc"
            << "99;-" << -1 << true << true << true << false << QStringList{};
        // Row 0 is a real row and is not taken as "no row".
        QTest::newRow("row 0 is a row") << 0 << 0 << "bci"
                                        << "100" << 0 << true << true << true << true
                                        << QStringList{"0|Создаю видео", "0|Метка:Удаление"};
        // Exit code 1 fails the job after the render started, and no check runs.
        QTest::newRow("a failed render is not measured")
            << 0 << 1 << "bc"
            << "99;99" << 3 << true << false << false << false << QStringList{making};
        // The render is done: a stop during the check ends only its measurement.
        QTest::newRow("a stop during the VMAF check")
            << 2 << 0 << "bc"
            << "99;99" << 3 << true << true << true << false << QStringList{making};
        // As with VMAF, the render stands, so the job succeeds but keeps the copy.
        QTest::newRow("a stop during the fingerprint check")
            << 2 << 0 << "bci"
            << "100" << 3 << true << true << true << false << QStringList{making};
    }

    // Only a job with a row and a cell callback reports a copy to delete; without them the job
    // says "keep" while the VMAF check records the copy as "delete" all the same.
    void without_a_row_the_job_keeps_what_the_bookkeeping_deletes() {
        QFETCH(bool, with_row);
        QFETCH(bool, with_cells);
        QTemporaryDir dir;
        ProcessFileArguments a;
        a.command = jf::fake_command(jf::write_fake_script(dir.path(), {"exit 0"}));
        a.input_file = ORIGINAL;
        a.output_file = COPY;
        if (with_cells) {
            a.update_cell_callback = [](int, int, const QString&) {};
        }
        if (with_row) {
            a.row_index = 0;
        }
        a.batch_video_creation = true;
        a.similarity_check = true;
        a.similarity_threshold = 90;
        a.bookkeeping = std::make_shared<similarity_detection::BatchBookkeeping>();
        a.measure_vmaf = [](const similarity_detection::VmafArguments&) -> VmafMeasurement {
            return {95.5, QString()};
        };
        // Deletion is reported only when both a row and a cell callback are present.
        QCOMPARE(process_file(a), std::make_pair(true, with_row && with_cells));
        // In every case the bookkeeping records the copy as "delete" under the original, since
        // 95.5 is above 90.
        QCOMPARE(a.bookkeeping->shared_json[ORIGINAL.toStdString()][COPY.toStdString()]["status"],
                 "delete");
    }
    void without_a_row_the_job_keeps_what_the_bookkeeping_deletes_data() {
        QTest::addColumn<bool>("with_row");
        QTest::addColumn<bool>("with_cells");
        QTest::newRow("row 0 and cells") << true << true;
        QTest::newRow("no row") << false << true;
        QTest::newRow("no cell callback") << true << false;
    }

    // A score with no threshold set makes process_file throw platform::Error instead of deciding.
    void a_score_without_a_threshold_is_an_error() {
        QTemporaryDir dir;
        ProcessFileArguments a;
        a.command = jf::fake_command(jf::write_fake_script(dir.path(), {"exit 0"}));
        // A row and a cell callback are set, so the job reaches the point where it compares the
        // score with the threshold.
        a.row_index = 1;
        a.update_cell_callback = [](int, int, const QString&) {};
        a.batch_video_creation = true;
        a.similarity_check = true;
        a.similarity_check_indexing = true;
        a.fingerprint_check = [](const similarity_detection::SimilarityCheckArguments&) {
            return SimilarityResult::of_percentage(50);
        };
        QVERIFY_THROWS_EXCEPTION(platform::Error, process_file(a));
    }

    // A real FFmpeg render followed by the real fingerprint check, run through a worker, must end
    // with the copy marked for deletion.
    void a_real_job_through_a_worker_marks_a_mirrored_copy() {
        QTemporaryDir dir;
        const QString source = dir.filePath("source.mp4");
        const QString copy = dir.filePath("copy.mp4");
        // Five one-second colour segments at 96x72 give the fingerprint check distinct content to
        // compare.
        QVERIFY(jf::make_colour_sequence_clip(source, {"red", "green", "blue", "gray", "red"}, 1,
                                              "96x72"));
        // The caller's own callbacks in the arguments hear the job beside the worker's signals.
        QList<QVariantList> own_progress;
        QList<QVariantList> own_cells;
        ProcessFileArguments a;
        a.command = jf::render_command(test_support::system_ffmpeg(), source, copy);
        a.input_file = source;
        a.output_file = copy;
        a.input_length_seconds = 5;
        a.progress_callback = [&](int value) { own_progress << QVariantList{value}; };
        a.update_cell_callback = [&](int row, int column, const QString& text) {
            own_cells << QVariantList{row, column, text};
        };
        a.row_index = 2;
        a.batch_video_creation = true;
        a.similarity_check = true;
        a.similarity_check_indexing = true;
        a.similarity_threshold = 90;
        // No callbacks are given to the worker, so its signals carry the job's reports while the
        // arguments' own callbacks run as well.
        Worker worker(process_file_job(a), 1);
        QSignalSpy finished(&worker, &Worker::finished);
        QSignalSpy cells(&worker, &Worker::update_cell);
        QSignalSpy progress(&worker, &Worker::progress);
        worker.start();
        // The real render and check get up to the time limit built from 300000 ms.
        QVERIFY(worker.wait(test_support::time_limit_ms(300000)));
        QCOMPARE(finished.size(), 1);
        // The job reports both success and deletion.
        QCOMPARE(finished.at(0), QVariantList({true, true}));
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells.at(0), QVariantList({2, 1, QString("Создаю видео")}));
        QCOMPARE(cells.at(1), QVariantList({2, 1, QString("Метка:Удаление")}));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toInt(), 100);
        // The caller's callbacks heard the same calls, in the same order, as the worker's signals.
        QCOMPARE(own_cells, QList<QVariantList>(cells.begin(), cells.end()));
        QCOMPARE(own_progress, QList<QVariantList>(progress.begin(), progress.end()));
    }

    // Whether the stop comes from the worker or from the caller's callback, the job must end with
    // neither success nor deletion.
    void a_stop_through_the_worker_comes_from_either_stop_callback() {
        QFETCH(bool, stop_by_the_worker);
        QTemporaryDir dir;
        const QString source = dir.filePath("source.mp4");
        QVERIFY(test_support::make_lavfi_clip(source, "testsrc2=s=160x120:r=25", 20.0, true));
        std::atomic<bool> caller_says_stop{false};
        std::atomic<int> caller_asked{0};
        ProcessFileArguments a;
        // At the input's own pace, so that the render is still running when the stop comes.
        a.command = jf::render_command(test_support::system_ffmpeg(), source,
                                       dir.filePath("copy.mp4"), {"-re"});
        a.input_file = source;
        a.output_file = dir.filePath("copy.mp4");
        a.input_length_seconds = 20;
        // Counts every query, to show the caller's callback is asked even when the worker's stop
        // ends the job.
        a.stop_callback = [&] {
            ++caller_asked;
            return !caller_says_stop.load();
        };
        Worker worker(process_file_job(a), 1);
        QSignalSpy finished(&worker, &Worker::finished);
        QObject::connect(
            &worker, &Worker::progress, &worker,
            [&](int) {
                if (stop_by_the_worker) {
                    worker.stop();
                } else {
                    caller_says_stop = true;
                }
            },
            Qt::DirectConnection);
        worker.start();
        QVERIFY(worker.wait(test_support::time_limit_ms(60000)));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0), QVariantList({false, false}));
        // The caller's callback is consulted in both table rows.
        QVERIFY(caller_asked > 0); // asked also when the worker's stop ends the job
    }

    void a_stop_through_the_worker_comes_from_either_stop_callback_data() {
        QTest::addColumn<bool>("stop_by_the_worker");
        QTest::newRow("the caller's stop callback") << false;
        QTest::newRow("the worker's stop") << true;
    }

    // A text of more than 9000 characters makes the built command carry its filter graph in a file
    // given after -filter_complex_script. The job must run with that file and remove it
    // afterwards.
    void a_long_graph_reaches_ffmpeg_through_its_script_file_for_the_job() {
        QFETCH(QString, ending); // "renders", "stopped", "fails"
        QTemporaryDir dir;
        test_support::BuilderClips clips;
        QVERIFY(test_support::make_builder_clips(dir.path(), &clips));
        QString text;
        // Repeats the phrase until the text has at least 9000 characters.
        while (text.size() < 9000) {
            text += "Длинный текст, ";
        }
        nlohmann::ordered_json settings = test_support::all_off_settings();
        // Only the text option is on, with a fixed size of 18 at 160,120.
        settings["general"]["add_text"] = {
            {"status", true},
            {"text", text.toStdString()},
            {"coordinates", {{160, 120}}},
            {"change_text_font", {{"status", false}}},
            {"change_text_size", {{"status", true}, {"min", 18}, {"max", 18}}},
            {"change_text_color", {{"status", false}}},
            {"change_text_background_color", {{"status", false}}}};
        // A copy inside a folder that does not exist gives the "fails" ending.
        const QString copy =
            ending == "fails" ? dir.filePath("no folder/copy.mp4") : dir.filePath("copy.mp4");

        // The hand-off as a caller writes it: the builder's result is gone before the job runs.
        ProcessFileArguments a;
        a.command = create_ffmpeg_command(settings, clips.with_sound, copy, true).command;
        a.input_file = clips.with_sound;
        a.output_file = copy;
        a.input_length_seconds = 3;
        // The script path is the argument right after the option.
        const qsizetype at = a.command.indexOf("-filter_complex_script");
        QVERIFY(at > 0);
        const QString script = a.command.value(at + 1);
        // The file is still present before the job runs, so the later check shows the job itself
        // removed it.
        QVERIFY(QFileInfo::exists(script));

        Worker worker(process_file_job(a), 1);
        QSignalSpy finished(&worker, &Worker::finished);
        QObject::connect(
            &worker, &Worker::progress, &worker,
            [&](int) {
                // Stops at the first progress report, once FFmpeg is already running with the
                // graph.
                if (ending == "stopped") {
                    worker.stop();
                }
            },
            Qt::DirectConnection);
        worker.start();
        QVERIFY(worker.wait(test_support::time_limit_ms(120000)));
        QCOMPARE(finished.size(), 1);
        // A render, or a stop at its first progress, shows that FFmpeg read the graph.
        QCOMPARE(finished.at(0).at(0).toBool(), ending == "renders");
        if (ending == "renders") {
            // A rendered copy can be probed as a video.
            QVERIFY(get_video_info_with_mediainfo(copy).has_value());
        }
        // Gone after the job, whatever its end, though the job's arguments still name it.
        QVERIFY(!QFileInfo::exists(script));
        // The job's arguments are left unchanged; only the file is gone.
        QCOMPARE(a.command.value(at + 1), script);
    }

    void a_long_graph_reaches_ffmpeg_through_its_script_file_for_the_job_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("renders") << "renders";
        QTest::newRow("stopped") << "stopped";
        QTest::newRow("fails") << "fails";
    }
};

QTEST_GUILESS_MAIN(TestProcessFile)
#include "test_process_file.moc"
