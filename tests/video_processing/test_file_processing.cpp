// The FFmpeg job runner: progress from the error stream, stops that end every kind of child,
// the report of a failed run, a real render at debug level, and the MD5 of files.
#include "platform/errors.h"
#include "support/core/console_capture.h"
#include "support/core/jobs.h"
#include "support/core/media.h"
#include "support/core/programs.h"
#include "support/core/time_limits.h"
#include "video_processing/file_processing.h"
#include "video_processing/get_video_data.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <climits>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace video_processing;
namespace jf = test_support;

namespace {

// A stop gives "q" and then SIGTERM 400 ms each before the kill; the rest is room for a busy
// machine.
const int STOP_RETURN_LIMIT_MS = 800 + test_support::time_limit_ms(1200);

// Result of one run_create_video call: the return of create_video, every progress value in order
// of arrival, and the time from the first stop request to the return. That time stays -1 when no
// stop was asked.
struct Run {
    bool result = false;
    QList<int> progress;
    qint64 stop_to_return_ms = -1;
};

// Runs `command` through create_video with a stop once `stop_after` progress values came
// (never when negative), timing the way from the stop to the return.
Run run_create_video(const QStringList& command, double length, int stop_after = -1) {
    Run run;
    QElapsedTimer since_stop;
    auto progress = [&](int value) { run.progress << value; };
    // Once stop_after values have arrived, it answers false on this and every later poll. The
    // timer starts only on the first such answer, so stop_to_return_ms counts from the first
    // request. With stop_after 3, the poll after the third value starts the clock.
    auto keep_going = [&] {
        if (stop_after >= 0 && run.progress.size() >= stop_after) {
            if (!since_stop.isValid()) {
                since_stop.start();
            }
            return false;
        }
        return true;
    };
    // The overload without keep_going is used when no stop is wanted, because passing a stop
    // callback changes what create_video prints on failure, as the failed-run test checks.
    if (stop_after >= 0) {
        run.result = create_video(command, length, 1.0, progress, keep_going);
    } else {
        run.result = create_video(command, length, 1.0, progress);
    }
    if (since_stop.isValid()) {
        run.stop_to_return_ms = since_stop.elapsed();
    }
    return run;
}

} // namespace

class TestFileProcessing : public QObject {
    Q_OBJECT

private slots:
    // Feeds one stderr line to update_progress and expects either no callback at all (expected -1)
    // or exactly one call with the expected percentage.
    void progress_of_one_line() {
        QFETCH(QString, line);
        QFETCH(double, length);
        QFETCH(double, coefficient);
        QFETCH(int, expected);
        QList<int> reported;
        update_progress(line, length, coefficient, [&](int value) { reported << value; });
        QCOMPARE(reported, expected == -1 ? QList<int>{} : QList<int>{expected});
    }

    void progress_of_one_line_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("coefficient");
        QTest::addColumn<int>("expected"); // -1: no call
        const double inf = std::numeric_limits<double>::infinity();
        const QString frame = "frame= 2262 fps=377 q=28.0 size= 2048kB time=%1 bitrate= 185kbits/s";
        // 90.5 s of 180 s is 50.27 %, reported as 50, so the fraction is cut, not rounded.
        QTest::newRow("half") << frame.arg("00:01:30.50") << 180.0 << 1.0 << 50;
        // The coefficient scales the length: 60 s over 100 × 1.2 = 120 s gives 50.
        QTest::newRow("length factor") << frame.arg("00:01:00.00") << 100.0 << 1.2 << 50;
        // 199 of 200 s is 99.5 %, still reported as 99, so truncation keeps a running job below
        // 100.
        QTest::newRow("truncated") << frame.arg("00:03:19.00") << 200.0 << 1.0 << 99;
        // A length of zero, below zero or infinite still gives one call, with 0, rather than the
        // result of a division.
        QTest::newRow("length 0") << frame.arg("00:00:10.00") << 0.0 << 1.0 << 0;
        QTest::newRow("negative length") << frame.arg("00:00:10.00") << -10.0 << 1.0 << 0;
        QTest::newRow("endless length") << frame.arg("00:00:10.00") << inf << 1.0 << 0;
        // A time that is no non-negative clock value gives no call at all.
        QTest::newRow("N/A") << frame.arg("N/A") << 10.0 << 1.0 << -1;
        QTest::newRow("negative time") << frame.arg("-00:00:01.00") << 10.0 << 1.0 << -1;
        // No clamp: 30 s of 10 s reports 300.
        QTest::newRow("past the end") << frame.arg("00:00:30.00") << 10.0 << 1.0 << 300;
        // A percentage beyond the int range saturates at INT_MAX instead of wrapping.
        QTest::newRow("absurd") << frame.arg("99999999999:00:00.00") << 1.0 << 1.0 << INT_MAX;
        // Only the first time= field of a line counts: 1 s of 10 gives 10, not 50.
        QTest::newRow("first time field")
            << "time=00:00:01.00 time=00:00:05.00" << 10.0 << 1.0 << 10;
        QTest::newRow("no time") << "Press [q] to stop, [?] for help" << 10.0 << 1.0 << -1;
    }

    // The fake script writes to stderr in pieces with pauses between them, so the reader sees
    // partial lines. Each progress line must still yield one value however its bytes are split.
    void every_progress_line_comes_once_in_order_whatever_the_writes() {
        QTemporaryDir dir;
        const QString script = jf::write_fake_script(
            dir.path(), {"err frame=1 time=00:00:01.00 bitrate=N/A\\r", "sleep 50",
                         // CR and LF in separate writes: one line, not two
                         "err frame=2 time=00:00:02.00 bitrate=N/A\\r", "sleep 50", "err \\n",
                         // one line split across writes
                         "err frame=3 time=00:0", "sleep 50", "err 0:03.00 bitrate=N/A\\r\\n",
                         // bytes that are no UTF-8 in a progress line
                         "err \\xff\\xfe frame=4 time=00:00:04.00 \\xc3\\r", "exit 0"});
        // With a length of 10 s, frame n at n seconds reports n × 10. The line with bytes outside
        // UTF-8 must still give 40.
        const Run run = run_create_video(jf::fake_command(script), 10.0);
        QVERIFY(run.result);
        QCOMPARE(run.progress, QList<int>({10, 20, 30, 40, 100})); // a success ends at 100
    }

    void a_stop_ends_the_child_and_later_lines_count_for_nothing() {
        QFETCH(QStringList, directives);
        QTemporaryDir dir;
        const QString pid_file = dir.filePath("pid");
        // The pid directive has the child record its pid in pid_file, read back by written_pid, so
        // the test can check afterwards that the process is gone whichever way it reacted to the
        // stop.
        QStringList script{"pid " + pid_file};
        script << directives;
        // Captures stdout so the stop message printed during the run can be checked.
        test_support::StdoutCapture console;
        const Run run =
            run_create_video(jf::fake_command(jf::write_fake_script(dir.path(), script)), 100.0, 3);
        QVERIFY(!run.result);
        // With a length of 100, the line for second s reports s. Stopping after three values must
        // leave exactly 1, 2, 3 even though the child keeps writing.
        QCOMPARE(run.progress, QList<int>({1, 2, 3}));
        QVERIFY2(run.stop_to_return_ms < STOP_RETURN_LIMIT_MS,
                 qPrintable(QString::number(run.stop_to_return_ms)));
        QVERIFY(!jf::process_exists(jf::written_pid(pid_file)));
        QVERIFY(console.lines().contains("Process was terminated by user."));
    }

    void a_stop_ends_the_child_and_later_lines_count_for_nothing_data() {
        QTest::addColumn<QStringList>("directives");
        QStringList lines;
        for (int second = 1; second <= 50; ++second) {
            lines << QString("err frame=%1 time=00:00:%2.00\\r")
                         .arg(second)
                         .arg(second, 2, 10, QChar('0'))
                  << "sleep 40";
        }
        // A child that answers q with a line and exit 0; the run must still count as stopped, not
        // as succeeded.
        QTest::newRow("exits 0 on q")
            << (QStringList{"on_q VMAF score: 99.0\\n", "q_exit 0"} + lines);
        // A child that ignores both q and SIGTERM, so only the final kill ends it within the
        // limit.
        QTest::newRow("deaf to q and SIGTERM") << (QStringList{"deaf"} + lines);
        // Three progress lines, then a long silence: the stop must take effect without any further
        // output arriving.
        QTest::newRow("silent after three lines") << (lines.mid(0, 6) + QStringList{"sleep 30000"});
    }

    // The command line is printed either way; the exit-code report appears only when create_video
    // gets no stop callback.
    void a_failed_run_is_reported_only_without_a_stop_callback() {
        QFETCH(QStringList, directives);
        QFETCH(bool, with_stop_callback);
        QFETCH(bool, expected);
        QFETCH(QString, report);
        QTemporaryDir dir;
        const QStringList command = jf::fake_command(jf::write_fake_script(dir.path(), directives));
        test_support::StdoutCapture console;
        const bool result = with_stop_callback
                                ? create_video(command, 10.0, 1.0, {}, [] { return true; })
                                : create_video(command, 10.0, 1.0);
        QCOMPARE(result, expected);
        const QString written = console.lines().join('\n');
        // The printed command line starts with the command's program followed by the --script
        // argument that fake_command adds.
        QVERIFY(written.startsWith("command: " + command.first() + " --script "));
        if (report.isEmpty()) {
            QVERIFY2(!written.contains("FFmpeg exited with code"), qPrintable(written));
        } else {
            QVERIFY2(written.contains(report), qPrintable(written));
        }
    }

    void a_failed_run_is_reported_only_without_a_stop_callback_data() {
        QTest::addColumn<QStringList>("directives");
        QTest::addColumn<bool>("with_stop_callback");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("report"); // empty: no report
        // The lines that contain error in any case are "Error opening input", "error two", "ERROR
        // three" and "Muxer error four". The report keeps the last three of them, with their CR or
        // CRLF endings removed.
        const QStringList errors{"err one\\n",
                                 "err Error opening input\\n",
                                 "err two\\n",
                                 "err error two\\r\\n",
                                 "err ERROR three\\r",
                                 "err x\\n",
                                 "err Muxer error four\\n",
                                 "err last\\n",
                                 "exit 1"};
        QTest::newRow("exit 0") << QStringList{"err fine\\n", "exit 0"} << false << true << "";
        QTest::newRow("exit 1: last three error lines")
            << errors << false << false
            << "FFmpeg exited with code 1: error two\nERROR three\nMuxer error four";
        // With no error line at all, the last three lines are reported instead. l4, which has no
        // line ending before the exit, still counts.
        QTest::newRow("exit 1: last three lines")
            << QStringList{"err l1\\n", "err l2\\n", "err l3\\r", "err l4", "exit 1"} << false
            << false << "FFmpeg exited with code 1: l2\nl3\nl4";
        // The same failing child, given a stop callback, returns false but prints no report.
        QTest::newRow("exit 1 with a stop callback") << errors << true << false << "";
        // A crashed child also gives false without a report.
        QTest::newRow("crash") << QStringList{"err frame=1\\n", "crash"} << true << false << "";
    }

    // Appends 10000 lines, every thousandth an error line. line_count counts all of them, while
    // last_lines holds only kept_lines. short_error picks the last three error lines: 8000, 9000
    // and 10000.
    void the_kept_error_stream_is_bounded() {
        StderrOutput output;
        for (int i = 1; i <= 10000; ++i) {
            output.append(i % 1000 == 0 ? QString("error %1").arg(i) : QString("line %1").arg(i));
        }
        QCOMPARE(output.line_count(), 10000);
        QCOMPARE(output.last_lines().size(), StderrOutput::kept_lines);
        QCOMPARE(output.last_lines().back(), QString("error 10000"));
        QCOMPARE(output.short_error(), QString("error 8000\nerror 9000\nerror 10000"));
    }

    // The progress callback throws on the first value. create_video must still return false rather
    // than let the exception out, and must do so within 15 s despite the child's long sleep. The
    // child must be gone afterwards.
    void a_throwing_callback_ends_the_child() {
        QTemporaryDir dir;
        const QString pid_file = dir.filePath("pid");
        const QString script = jf::write_fake_script(
            dir.path(), {"pid " + pid_file, "err frame=1 time=00:00:01.00\\r", "sleep 30000"});
        QElapsedTimer timer;
        timer.start();
        const bool result = create_video(
            jf::fake_command(script), 10.0, 1.0,
            [](int) { throw std::runtime_error("progress receiver gone"); }, [] { return true; });
        QVERIFY(!result);
        QVERIFY(timer.elapsed() < 15000);
        QVERIFY(!jf::process_exists(jf::written_pid(pid_file)));
    }

    // A program path that cannot start raises platform::Error instead of returning false.
    void a_program_that_cannot_start_is_an_error() {
        QVERIFY_THROWS_EXCEPTION(platform::Error,
                                 create_video({"/nonexistent/ffmpeg", "-version"}, 1.0, 1.0));
    }

    // Renders a four-second synthetic clip with the real ffmpeg. It checks that progress never
    // goes back, reaches at least 95, ends with exactly one 100, and that the output lasts 4 s
    // within 0.2 s.
    void a_real_debug_level_render_reports_its_progress() {
        QTemporaryDir dir;
        const QString source = dir.filePath("source.mp4");
        const QString copy = dir.filePath("copy.mp4");
        QVERIFY(test_support::make_lavfi_clip(source, "testsrc2=s=160x120:r=25", 4.0, true));
        const Run run =
            run_create_video(jf::render_command(test_support::system_ffmpeg(), source, copy), 4.0);
        QVERIFY(run.result);
        QVERIFY(!run.progress.isEmpty());
        QVERIFY2(*std::max_element(run.progress.begin(), run.progress.end()) >= 95,
                 qPrintable(QString::number(run.progress.last())));
        QVERIFY(std::is_sorted(run.progress.begin(), run.progress.end()));
        QCOMPARE(run.progress.last(), 100);
        QCOMPARE(run.progress.count(100), 1);
        const auto info = get_video_info_with_mediainfo(copy);
        QVERIFY(info.has_value());
        QVERIFY2(qAbs(info->duration - 4.0) < 0.2, qPrintable(QString::number(info->duration)));
    }

    // Without -y, FFmpeg prompts before overwriting an existing file. The run must end false and
    // leave that file's bytes unchanged, compared through their MD5.
    void ffmpeg_asking_to_overwrite_gives_up_at_once() {
        QFETCH(bool, with_stop_callback);
        QTemporaryDir dir;
        const QString source = dir.filePath("source.mp4");
        const QString existing = dir.filePath("existing.mp4");
        QVERIFY(test_support::make_lavfi_clip(source, "testsrc2=s=64x48:r=25", 1.0, true));
        QVERIFY(test_support::make_lavfi_clip(existing, "testsrc2=s=64x48:r=25", 1.0, false));
        // MD5 of the existing file taken before the run, or of an empty array if it can't be
        // opened.
        const QByteArray before = QCryptographicHash::hash(
            [&] {
                QFile file(existing);
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            }(),
            QCryptographicHash::Md5);
        // The builder's shape without "-y": FFmpeg asks whether to overwrite.
        QStringList command = jf::render_command(test_support::system_ffmpeg(), source, existing);
        command.removeAll("-y");

        // The run goes on its own thread, so that a run that waits for its answer for ever fails
        // this test instead of hanging it; the stop callback asks for a stop only then.
        struct Shared {
            std::atomic<bool> done{false};
            std::atomic<bool> gave_up_waiting{false};
            bool result = true;
            QElapsedTimer since_start;
        };
        auto shared = std::make_shared<Shared>();
        shared->since_start.start();
        std::thread([shared, command, with_stop_callback] {
            const auto keep_going = [shared] {
                // The callback asks for a stop only after a minute. gave_up_waiting then marks
                // that the run ended through this stop, which fails the test, since the run must
                // end by itself.
                if (shared->since_start.elapsed() > 60000) {
                    shared->gave_up_waiting = true;
                    return false;
                }
                return true;
            };
            shared->result = with_stop_callback ? create_video(command, 1.0, 1.0, {}, keep_going)
                                                : create_video(command, 1.0, 1.0);
            shared->done = true;
        }).detach();
        // Polls until the thread sets done, failing after the scaled limit instead of hanging.
        QTRY_VERIFY_WITH_TIMEOUT(shared->done.load(), test_support::time_limit_ms(90000));
        QVERIFY(!shared->gave_up_waiting);
        QVERIFY(!shared->result);
        QFile after(existing);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(after.readAll(), QCryptographicHash::Md5), before);
    }

    void ffmpeg_asking_to_overwrite_gives_up_at_once_data() {
        QTest::addColumn<bool>("with_stop_callback");
        QTest::newRow("without a stop callback") << false;
        QTest::newRow("with a stop callback") << true;
    }

    // With -re, ffmpeg reads input at its native frame rate, so the 20 s render is still running
    // when the stop after the first progress value arrives. The run must end false with exactly
    // one value, within the stop limit.
    void a_real_render_stops_at_its_first_progress() {
        QTemporaryDir dir;
        const QString source = dir.filePath("source.mp4");
        QVERIFY(test_support::make_lavfi_clip(source, "testsrc2=s=160x120:r=25", 20.0, true));
        const Run run = run_create_video(jf::render_command(test_support::system_ffmpeg(), source,
                                                            dir.filePath("copy.mp4"), {"-re"}),
                                         20.0, 1);
        QVERIFY(!run.result);
        QCOMPARE(run.progress.size(), 1);
        QVERIFY2(run.stop_to_return_ms < STOP_RETURN_LIMIT_MS,
                 qPrintable(QString::number(run.stop_to_return_ms)));
    }

    void md5_of_files() {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.bin");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // The expected value is either the row's fixed digest or, when the row gives none, Qt's
        // own MD5 of the whole buffer.
        QCOMPARE(calculate_md5(path),
                 expected.isEmpty()
                     ? QString::fromLatin1(
                           QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex())
                     : expected);
    }

    void md5_of_files_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected"); // empty: the hash of the whole buffer
        // 5 MB plus 123 bytes, so the content doesn't end on a whole mebibyte; the fixed seed
        // gives the same bytes on every run.
        QByteArray big(5 * 1024 * 1024 + 123, Qt::Uninitialized);
        QRandomGenerator generator(15);
        for (char& c : big) {
            c = static_cast<char>(generator.bounded(256));
        }
        QTest::newRow("empty") << QByteArray() << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("abc") << QByteArray("abc") << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("5 MB") << big << "";
    }

    // A missing file must throw platform::Error whose message holds the path; a return without a
    // throw fails through QFAIL.
    void md5_of_a_missing_file_names_it() {
        const QString missing = "/nonexistent/folder/copy_7.mp4";
        try {
            calculate_md5(missing);
            QFAIL("no error");
        } catch (const platform::Error& error) {
            QVERIFY(error.message().contains(missing));
        }
    }
};

// Runs the slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestFileProcessing)
#include "test_file_processing.moc"
