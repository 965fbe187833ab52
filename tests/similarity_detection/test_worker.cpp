// The similarity worker thread: how results become `finished`, the replaced progress callback,
// the default and the creator's stop callbacks, and stops of a real check.
#include "similarity_detection/worker_class.h"
#include "support/core/console_capture.h"
#include "support/core/environment.h"
#include "support/core/media.h"
#include "support/core/programs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace similarity_detection;

namespace {

// Runs `worker` to its end and returns (success, similarity) of its one `finished`.
QPair<bool, int> run_to_end(Worker& worker) {
    // The spy is attached before start, so no emission of finished is missed.
    QSignalSpy finished(&worker, &Worker::finished);
    worker.start();
    // By the time wait returns the spy has recorded finished, with no event loop run here.
    worker.wait();
    // Any count other than one gives (true, -1), a pair no test expects, so a missing or repeated
    // finished fails the comparison.
    if (finished.size() != 1) {
        return {true, -1};
    }
    return {finished.at(0).at(0).toBool(), finished.at(0).at(1).toInt()};
}

} // namespace

// Each test builds a Worker either from a check function with its arguments or from the arguments
// alone for the real check, runs it on its thread and checks finished, progress and the console.
class TestWorker : public QObject {
    Q_OBJECT

private slots:
    void results_map_to_finished() {
        QFETCH(int, kind);
        QFETCH(bool, success);
        QFETCH(int, similarity);
        QFETCH(QByteArray, console_output);
        // kind picks the result the check function returns; the empty arguments are never read.
        Worker worker(
            [kind](const SimilarityCheckArguments&) {
                switch (kind) {
                case 0:
                    // A percentage becomes finished(true, 70) with nothing printed.
                    return SimilarityResult::of_percentage(70);
                case 1:
                    // A stopped result gives finished(false, 0) and prints nothing: a stop is not
                    // an error.
                    return SimilarityResult::stopped();
                default:
                    // A failed result gives finished(false, 0) and prints its reason after "Worker
                    // error: " on one line.
                    return SimilarityResult::failed("no frame could be read");
                }
            },
            {});
        // Capture starts after construction and before the run, so only what the run prints is
        // compared.
        test_support::StdoutCapture console;
        QCOMPARE(run_to_end(worker), qMakePair(success, similarity));
        QCOMPARE(console.output(), console_output);
    }

    void results_map_to_finished_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("similarity");
        QTest::addColumn<QByteArray>("console_output");
        // Only the failed row expects console output.
        QTest::newRow("percentage") << 0 << true << 70 << QByteArray();
        QTest::newRow("stopped") << 1 << false << 0 << QByteArray();
        QTest::newRow("failed") << 2 << false << 0
                                << QByteArray("Worker error: no frame could be read\n");
    }

    // A real check on a file that cannot be fingerprinted: its reason reaches the console line.
    void the_reason_of_a_failed_check_reaches_the_console() {
        // A real check with the system FFmpeg, the original and the copy being the same path.
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir work;
        const QString original = work.filePath("original.mp4");
        // The missing row's content is a null QByteArray, so no file is written at all.
        if (!content.isNull()) {
            QFile file(original);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        SimilarityCheckArguments kwargs;
        kwargs.ffmpeg_path = test_support::system_ffmpeg();
        kwargs.original_video = original;
        kwargs.copy_video_path = original;
        test_support::PrivateTempFolder temp;
        Worker worker(kwargs);
        test_support::StdoutCapture console;
        QCOMPARE(run_to_end(worker), qMakePair(false, 0));
        const QString printed = QString::fromUtf8(console.output());
        // replace works in place on reason, putting the original's path where %O stands.
        const QString expected = "Worker error: " + reason.replace("%O", original);
        // The printed text must begin with the reason, end with a newline and contain the prefix
        // once.
        QVERIFY2(printed.startsWith(expected), qPrintable(printed));
        QVERIFY(printed.endsWith('\n'));
        QCOMPARE(printed.count("Worker error: "), 1);
    }

    void the_reason_of_a_failed_check_reaches_the_console_data() {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QString>("reason");     // "%O": the original's path
        // A file of plain text gives FFmpeg no frames to extract.
        QTest::newRow("not a video")
            << QByteArray("just some text, no video\n") << "FFmpeg could not extract any frames.";
        // With no file at the path the reason names that path and carries its own newline.
        QTest::newRow("missing") << QByteArray()
                                 << "No video found at '%O' for frame extraction.\n";
    }

    // An exception from the check ends the worker as a failure: its message is printed after the
    // prefix and finished carries (false, 0).
    void a_function_that_throws_is_reported_and_fails() {
        Worker worker(
            [](const SimilarityCheckArguments&) -> SimilarityResult {
                throw std::runtime_error("unexpected argument 'colour'");
            },
            {});
        test_support::StdoutCapture console;
        QCOMPARE(run_to_end(worker), qMakePair(false, 0));
        QCOMPARE(console.output(), QByteArray("Worker error: unexpected argument 'colour'\n"));
    }

    // The check calls progress_callback twice; both values come out as the worker's progress
    // signal, in order.
    void the_progress_callback_is_replaced_by_the_signal() {
        QList<int> creators;
        SimilarityCheckArguments kwargs;
        kwargs.progress_callback = [&](int p) { creators << p; };
        Worker worker(
            [](const SimilarityCheckArguments& a) {
                a.progress_callback(25);
                a.progress_callback(50);
                return SimilarityResult::of_percentage(40);
            },
            kwargs);
        QSignalSpy progress(&worker, &Worker::progress);
        QCOMPARE(run_to_end(worker), qMakePair(true, 40));
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress.at(0).at(0).toInt(), 25);
        QCOMPARE(progress.at(1).at(0).toInt(), 50);
        // The creator's own progress callback is never called.
        QVERIFY(creators.isEmpty());
    }

    // The check calls stop() on its own worker and then consults stop_callback: the default
    // callback sees the stop and the check reports stopped, while the creator's, which always
    // returns true, does not, and the check reports 70.
    void stop_answers_through_the_default_stop_callback_only() {
        QFETCH(bool, creators_callback);
        QFETCH(bool, success);
        // Filled in after construction and before start, so the check can reach the worker it runs
        // in.
        Worker* self = nullptr;
        SimilarityCheckArguments kwargs;
        if (creators_callback) {
            kwargs.stop_callback = [] { return true; }; // like the main window's, flag unset
        }
        Worker worker(
            [&self](const SimilarityCheckArguments& a) {
                self->stop();
                return a.stop_callback() ? SimilarityResult::of_percentage(70)
                                         : SimilarityResult::stopped();
            },
            kwargs);
        self = &worker;
        // is_running is true before the thread starts and false after stop(), in both rows.
        QVERIFY(worker.is_running());
        QCOMPARE(run_to_end(worker).first, success);
        QVERIFY(!worker.is_running());
    }

    void stop_answers_through_the_default_stop_callback_only_data() {
        QTest::addColumn<bool>("creators_callback");
        QTest::addColumn<bool>("success");
        QTest::newRow("default stop callback") << false << false;
        QTest::newRow("creator's stop callback") << true << true;
    }

    // stop() before start: finished(false, 0) comes with no progress, and the logging FFmpeg never
    // runs, so its log file never exists.
    void a_stop_before_the_start_runs_no_ffmpeg() {
        QTemporaryDir work;
        const QString log = work.filePath("runs.log");
        const QString video = work.filePath("clip.mp4");
        QVERIFY(test_support::make_lavfi_clip(video, "color=c=red:s=64x48:r=25", 2));
        SimilarityCheckArguments kwargs;
        kwargs.ffmpeg_path = test_support::logging_ffmpeg(work.path(), log);
        kwargs.original_video = video;
        kwargs.copy_video_path = video;
        Worker worker(kwargs);
        worker.stop();
        QSignalSpy progress(&worker, &Worker::progress);
        QCOMPARE(run_to_end(worker), qMakePair(false, 0));
        QVERIFY(progress.isEmpty());
        QVERIFY(!QFile::exists(log));
    }

    // The fake FFmpeg answers -version with a version line, sleeps 600 s on a run whose first
    // argument is -i, and exits at once on any other.
    void a_stop_during_the_first_fingerprint_finishes_with_false() {
        QTemporaryDir work;
        const QString log = work.filePath("runs.log");
        const QString video = work.filePath("clip.mp4");
        QVERIFY(test_support::make_lavfi_clip(video, "color=c=red:s=64x48:r=25", 2));
        SimilarityCheckArguments kwargs;
        kwargs.ffmpeg_path = test_support::fake_ffmpeg(
            work.path(), log,
            "[ \"$1\" = -version ] && { echo 'ffmpeg version x'; exit 0; }\n"
            "[ \"$1\" = -i ] && exec sleep 600; exit 0");
        kwargs.original_video = video;
        kwargs.copy_video_path = video;
        test_support::PrivateTempFolder temp;
        Worker worker(kwargs);
        QSignalSpy finished(&worker, &Worker::finished);
        QSignalSpy progress(&worker, &Worker::progress);
        worker.start();
        // Wait (bounded, as a safeguard only) until the original's extraction is running.
        QElapsedTimer safeguard;
        safeguard.start();
        // Polls every 20 ms until 14 runs are logged, the count this test takes to mean the
        // sleeping extraction has begun; the comparison below fails if the 120 s bound ran out
        // first.
        while (test_support::logged_runs(log).size() < 14 && safeguard.elapsed() < 120000) {
            QThread::msleep(20);
        }
        QCOMPARE(test_support::logged_runs(log).size(), 14);
        // The stop arrives while the sleeping run is active; wait returns true once the thread has
        // ended, without the 600 s sleep ending on its own.
        worker.stop();
        QVERIFY(worker.wait());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(finished.at(0).at(1).toInt(), 0);
        // No progress was reported before the stop, and the temporary folder is left with nothing
        // in it.
        QVERIFY(progress.isEmpty());
        QCOMPARE(temp.leftovers(), QStringList{});
    }

    // The check polls stop_callback every 5 ms and returns only once it reports a stop, so
    // destroying the worker can finish only if the destructor asks for the stop first.
    void destroying_a_running_worker_waits_for_its_thread() {
        // Atomic because the check writes it on the worker thread while this thread reads it.
        std::atomic<bool> entered{false};
        auto worker = std::make_unique<Worker>(
            [&](const SimilarityCheckArguments& a) {
                entered = true;
                while (a.stop_callback()) {
                    QThread::msleep(5);
                }
                return SimilarityResult::stopped();
            },
            SimilarityCheckArguments{});
        worker->start();
        // Waits in 1 ms steps until the check has begun, so the reset below meets a running
        // thread.
        while (!entered) {
            QThread::msleep(1);
        }
        worker.reset(); // stops, then waits: no thread object is destroyed while it runs
        QVERIFY(!worker);
    }
};

// The macro runs the tests under a QCoreApplication; no widgets are involved.
QTEST_GUILESS_MAIN(TestWorker)
#include "test_worker.moc"
