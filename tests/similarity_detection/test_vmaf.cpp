// The VMAF measurement: its exact command line, the score forms it reads, progress against the
// longer video, stops and failures through the scripted stand-in, and real scores from the FFmpeg
// build with libvmaf when it is there.
#include "similarity_detection/video_similarity_core.h"
#include "support/core/console_capture.h"
#include "support/core/environment.h"
#include "support/core/jobs.h"
#include "support/core/media.h"
#include "support/core/programs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace similarity_detection;
namespace fx = test_support;

class TestVmaf : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString reference_; // 10 s
    QString test_;      // 12 s

    VmafArguments arguments(const QString& ffmpeg) const {
        VmafArguments a;
        a.ffmpeg_path = ffmpeg;
        a.reference_video = reference_;
        a.test_video = test_;
        return a;
    }

    // The stand-in as the FFmpeg of a measurement, playing `directives`.
    QString scripted(const QStringList& directives, fx::ScopedEnv*& env) {
        // Writes the directives to a script in the temporary directory and sets FAKE_FFMPEG_SCRIPT
        // to its path through a heap-allocated ScopedEnv that the caller owns; every caller at
        // once puts it in a unique_ptr, so it lives only as long as the test.
        env = new fx::ScopedEnv("FAKE_FFMPEG_SCRIPT",
                                fx::write_fake_script(dir_.path(), directives).toUtf8());
        // The program path takes no argument: which script it plays comes only from the
        // environment variable set above.
        return fx::fake_ffmpeg_program();
    }

private slots:
    // Both clips use the same testsrc2 pattern at 64x48 and 10 frames a second and differ only in
    // length, so any length-dependent result shows which clip was measured against.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        reference_ = dir_.filePath("reference 10s.mp4");
        test_ = dir_.filePath("test 12s.mp4");
        QVERIFY(test_support::make_lavfi_clip(reference_, "testsrc2=s=64x48:r=10", 10.0));
        QVERIFY(test_support::make_lavfi_clip(test_, "testsrc2=s=64x48:r=10", 12.0));
    }

    // The fake logs its arguments, so the exact command can be compared: reference as the first
    // input, test as the second, each scaled to 40 by 40 before libvmaf, written to the null
    // muxer.
    void the_command_is_the_reference_first_then_the_test_video() {
        const QString log = dir_.filePath("arguments.log");
        fx::ScopedEnv* env = nullptr;
        const QString fake = scripted({"log " + log, "err VMAF score: 80.000000\\n"}, env);
        std::unique_ptr<fx::ScopedEnv> restore(env);
        VmafArguments a = arguments(fake);
        // Neither of these fields shows up in the command compared below.
        a.input_length_seconds = 999;
        a.video_length_coefficient = 7;
        // The scripted score line makes this a measurement that succeeds, so the command is
        // checked on the ordinary path.
        QCOMPARE(calculate_vmaf(a).score, std::optional<double>(80.0));
        const auto runs = fx::logged_runs(log);
        // The fake program was started once only for the whole measurement.
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first(),
                 QStringList({"-i", reference_, "-i", test_, "-filter_complex",
                              "[0:v]scale=40:40[v0];[1:v]scale=40:40[v1];[v0][v1]libvmaf", "-f",
                              "null", "-"}));
    }

    void relative_names_reach_ffmpeg_as_absolute_paths() {
        // FFmpeg would read a relative "-" as its own input and "concat:x" as its concat protocol.
        const QStringList command = vmaf_command_arguments("-", "concat:text.mp4");
        // Indexes 1 and 3 are the values after the two -i flags: reference, then test.
        QCOMPARE(command.at(1), QDir::current().absoluteFilePath("-"));
        QCOMPARE(command.at(3), QDir::current().absoluteFilePath("concat:text.mp4"));
    }

    // Each row makes the fake print some lines and exit; a score comes only from a well-formed
    // score line on standard error of a run that exits with 0, and the last such line wins.
    void the_score_is_the_last_score_line_of_a_clean_exit() {
        QFETCH(QStringList, directives);
        QFETCH(std::optional<double>, expected);
        fx::ScopedEnv* env = nullptr;
        const QString fake = scripted(directives, env);
        std::unique_ptr<fx::ScopedEnv> restore(env);
        // Capture begins before the run, so any line the measurement itself prints would be seen.
        test_support::StdoutCapture console;
        const VmafMeasurement measured = calculate_vmaf(arguments(fake));
        QCOMPARE(measured.score, expected);
        // A failure text is set exactly when there is no score.
        QCOMPARE(measured.failure.isEmpty(), expected.has_value());
        // These failures are FFmpeg's own: no console line of the measurement's.
        QVERIFY(console.lines().filter("Error occurred").isEmpty());
    }

    void the_score_is_the_last_score_line_of_a_clean_exit_data() {
        QTest::addColumn<QStringList>("directives");
        QTest::addColumn<std::optional<double>>("expected");
        // An empty optional: the value the rows without a score expect.
        const std::optional<double> none;
        // The colon form may follow a prefix on the same line.
        QTest::newRow("colon form") << QStringList{"err [libvmaf @ 0x1] VMAF score: 95.123456\\n"}
                                    << std::optional<double>(95.123456);
        QTest::newRow("equals form")
            << QStringList{"err VMAF score = 97.640199\\n"} << std::optional<double>(97.640199);
        // A line ended by a carriage return still counts, and of two score lines the later gives
        // the score.
        QTest::newRow("two lines: the later")
            << QStringList{"err VMAF score: 10.5\\n", "err VMAF score: 20.25\\r"}
            << std::optional<double>(20.25);
        // A number with no decimal point is not taken as a score.
        QTest::newRow("no decimal point") << QStringList{"err VMAF score: 95\\n"} << none;
        // A non-zero exit drops a score line that was already printed.
        QTest::newRow("exit 1") << QStringList{"err VMAF score: 95.5\\n", "exit 1"} << none;
        QTest::newRow("no score line") << QStringList{"err done\\n"} << none;
        // A score line on standard output is not read at all.
        QTest::newRow("on standard output only") << QStringList{"out VMAF score = 9.5\\n"} << none;
    }

    // Progress is the time= field as a share of the longer clip, 12 s: 6 s gives 50 and 18 s gives
    // 150, so the value is not capped at 100.
    void progress_is_against_the_longer_video() {
        fx::ScopedEnv* env = nullptr;
        const QString fake = scripted(
            {"err frame=60 time=00:00:06.00 bitrate=N/A\\r", "err frame=60 time=N/A bitrate=N/A\\r",
             "err frame=99 time=00:00:18.00\\r", "err VMAF score: 1.0\\n"},
            env);
        std::unique_ptr<fx::ScopedEnv> restore(env);
        QList<int> progress;
        VmafArguments a = arguments(fake);
        a.progress_callback = [&](int value) { progress << value; };
        QCOMPARE(calculate_vmaf(a).score, std::optional<double>(1.0));
        // Exactly two values: the time=N/A line and the score line report no progress.
        QCOMPARE(progress, QList<int>({50, 150}));
    }

    // The fake writes its pid and prints one progress line before waiting; even though it has a
    // score line and a clean exit scripted for the stop, the stopped measurement gives no score.
    void a_stop_at_the_first_line_gives_nothing_though_ffmpeg_scores() {
        const QString pid_file = dir_.filePath("pid");
        fx::ScopedEnv* env = nullptr;
        const QString fake = scripted({"pid " + pid_file, "on_q VMAF score: 99.000000\\n",
                                       "q_exit 0", "err frame=1 time=00:00:01.00\\r", "wait"},
                                      env);
        std::unique_ptr<fx::ScopedEnv> restore(env);
        test_support::StdoutCapture console;
        int asked = 0;
        VmafArguments a = arguments(fake);
        // Returning false asks for a stop; asked counts how often the measurement polled the
        // callback.
        a.stop_callback = [&] {
            ++asked;
            return false;
        };
        QElapsedTimer timer;
        timer.start();
        const VmafMeasurement measured = calculate_vmaf(a);
        QVERIFY(!measured.score);
        QVERIFY(measured.failure.contains("stop"));
        // The stop, not the fake's wait, must end the run within 15 s.
        QVERIFY(timer.elapsed() < 15000);
        QVERIFY(asked >= 1);
        // Once calculate_vmaf returns, the process whose pid the fake wrote no longer exists.
        QVERIFY(!fx::process_exists(fx::written_pid(pid_file)));
        // A user stop is reported with this exact console line.
        QVERIFY(console.lines().contains("Process was terminated by user."));
    }

    // The reference names a file that does not exist, so reading its length fails while the fake
    // sleeps 30 s after its first progress line; the measurement must end that process and name
    // the missing file.
    void a_failed_probe_ends_ffmpeg_at_once_and_names_the_cause() {
        const QString pid_file = dir_.filePath("pid2");
        fx::ScopedEnv* env = nullptr;
        const QString fake = scripted({"pid " + pid_file, "err frame=1 time=00:00:01.00\\r",
                                       "sleep 30000", "err VMAF score: 50.0\\n"},
                                      env);
        std::unique_ptr<fx::ScopedEnv> restore(env);
        test_support::StdoutCapture console;
        VmafArguments a = arguments(fake);
        a.reference_video = dir_.filePath("no such reference.mp4");
        QElapsedTimer timer;
        timer.start();
        const VmafMeasurement measured = calculate_vmaf(a);
        // Under 15 s means the process was ended instead of waited out through its 30 s sleep.
        QVERIFY2(timer.elapsed() < 15000, "waited for the stand-in to end on its own");
        QVERIFY(!measured.score);
        QVERIFY2(measured.failure.contains("no such reference.mp4"), qPrintable(measured.failure));
        QVERIFY(!fx::process_exists(fx::written_pid(pid_file)));
        // Unlike the failures of FFmpeg's own run, this one is printed with the Error occurred
        // prefix.
        QVERIFY(!console.lines().filter("Error occurred: ").isEmpty());
    }

    // A program path with nothing behind it gives no score and an Error occurred console line.
    void a_missing_program_gives_nothing_with_a_console_line() {
        test_support::StdoutCapture console;
        const VmafMeasurement measured = calculate_vmaf(arguments(dir_.filePath("no-ffmpeg")));
        QVERIFY(!measured.score);
        QVERIFY(!console.lines().filter("Error occurred: ").isEmpty());
    }

    // The stop callback asks to stop before FFmpeg would be started, so the fake never runs and
    // never creates its log.
    void a_stop_before_the_start_starts_no_ffmpeg() {
        const QString log = dir_.filePath("never.log");
        fx::ScopedEnv* env = nullptr;
        const QString fake = scripted({"log " + log, "err VMAF score: 50.0\\n"}, env);
        std::unique_ptr<fx::ScopedEnv> restore(env);
        VmafArguments a = arguments(fake);
        a.stop_callback = [] { return false; };
        QVERIFY(!calculate_vmaf(a).score);
        QVERIFY(!QFileInfo::exists(log));
    }

    // Rounding is to two decimals with ties to even on the stored double: 87.125 is exact in
    // binary, so its tie goes to the even 87.12.
    void scores_round_to_two_decimals_ties_to_even() {
        QCOMPARE(round_score(87.125), 87.12);
        QCOMPARE(round_score(87.135), 87.14); // 87.135 is stored a little above
        // 99.775334 lies above the halfway point and rounds up to 99.78.
        QCOMPARE(round_score(99.775334), 99.78);
        QCOMPARE(round_score(90.0), 90.0);
    }

    // The system FFmpeg run fails with a non-zero exit, and the failure text says so.
    void debians_ffmpeg_has_no_libvmaf_and_gives_nothing() {
        const VmafMeasurement measured = calculate_vmaf(arguments(test_support::system_ffmpeg()));
        QVERIFY(!measured.score);
        QVERIFY2(measured.failure.contains("exited with code"), qPrintable(measured.failure));
    }

    // Needs an FFmpeg build with libvmaf: without one the test is skipped, except when CI is
    // "true", where its absence fails with the reason given by vmaf_ffmpeg.
    void real_scores_from_the_libvmaf_build() {
        QString reason;
        const QString ffmpeg = test_support::vmaf_ffmpeg(&reason);
        if (ffmpeg.isEmpty()) {
            if (qEnvironmentVariable("CI") == "true") {
                QFAIL(qPrintable("the FFmpeg build with libvmaf is needed under CI: " + reason));
            }
            QSKIP(qPrintable(reason));
        }
        const QString clip = dir_.filePath("clip.mp4");
        const QString unrelated = dir_.filePath("unrelated.mp4");
        // Same size and rate for both clips, different patterns, so only the content differs
        // between the two measurements.
        QVERIFY(test_support::make_lavfi_clip(clip, "testsrc2=s=160x120:r=25", 3.0));
        QVERIFY(test_support::make_lavfi_clip(unrelated, "mandelbrot=s=160x120:r=25", 3.0));
        VmafArguments same = arguments(ffmpeg);
        same.reference_video = clip;
        same.test_video = clip;
        QList<int> progress;
        // A real run must report progress at least once.
        same.progress_callback = [&](int value) { progress << value; };
        const VmafMeasurement itself = calculate_vmaf(same);
        // A clip measured against itself must score above 95; the failure text is printed if it
        // does not.
        QVERIFY2(itself.score && *itself.score > 95.0, qPrintable(itself.failure));
        QVERIFY(!progress.isEmpty());
        // The copy keeps the progress callback and changes only the test video.
        VmafArguments other = same;
        other.test_video = unrelated;
        const VmafMeasurement apart = calculate_vmaf(other);
        // Unrelated content must score below 20.
        QVERIFY2(apart.score && *apart.score < 20.0, qPrintable(apart.failure));
        // Prints both scores to the test log.
        qInfo("VMAF of a clip against itself %.2f, against an unrelated one %.2f", *itself.score,
              *apart.score);
    }
};

// No GUI is needed: the macro runs the tests under a QCoreApplication.
QTEST_GUILESS_MAIN(TestVmaf)
#include "test_vmaf.moc"
