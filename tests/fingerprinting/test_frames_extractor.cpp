// Frame extraction: the fourteen FFmpeg runs and their arguments, the crop vote, and every
// failure with its message, against the real FFmpeg and against stand-ins that misbehave.
#include "fingerprinting/exceptions.h"
#include "fingerprinting/framesextractor.h"
#include "fingerprinting/system_errors.h"
#include "fingerprinting/utils.h"
#include "platform/app_paths.h"
#include "support/core/environment.h"
#include "support/core/media.h"
#include "support/core/programs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace fingerprinting;

namespace {

const QString kVersionOk =
    QStringLiteral("if [ \"$1\" = -version ]; then echo 'ffmpeg version 9-fake'; exit 0; fi\n");

// Each crop probe seeks to `start` seconds, decodes three frames through cropdetect and throws the
// picture away with the null muxer, so only the printed crop values matter.
QStringList expected_probe(const QString& video, int start) {
    return {"-ss", QString::number(start), "-i", video,  "-vframes", "3",
            "-vf", "cropdetect",           "-f", "null", "-"};
}

// What an extraction of `video` into `frames` with `ffmpeg` failed with.
struct Failure {
    // An empty kind marks a run that threw nothing.
    QString kind; // empty: it did not fail
    QString message;
    std::optional<ProcessExitError> exit_error;
};

// The handlers are tried top to bottom, so an exception that matches more than one is reported
// under the first. A SystemError that mentions UTF-8 gets its own kind. Only a ProcessExitError
// keeps the exception itself, so its status and output can be checked afterwards.
Failure extraction_failure(const QString& video, const QString& frames, const QString& ffmpeg) {
    try {
        // The temporary FramesExtractor is built and dropped at once: construction alone runs
        // FFmpeg, with a frame interval of 1.
        FramesExtractor(video, frames, 1, ffmpeg);
    } catch (const FFmpegFailedToExtractFrames& e) {
        return {"FFmpegFailedToExtractFrames", e.message(), std::nullopt};
    } catch (const FFmpegError& e) {
        return {"FFmpegError", e.message(), std::nullopt};
    } catch (const ProcessExitError& e) {
        return {"ProcessExitError", e.message(), e};
    } catch (const SystemError& e) {
        return {e.message().contains("UTF-8") ? "OutputDecodeError" : "SystemError", e.message(),
                std::nullopt};
    }
    return {};
}

} // namespace

class TestFramesExtractor : public QObject {
    Q_OBJECT

    QTemporaryDir clips_;
    // The 96x48 test pattern is padded with black to 96x96, 24 rows above and 24 below, so
    // cropdetect should settle on crop=96:48:0:24. The path's quote, blanks and ampersand test
    // argument passing.
    QString letterboxed_;
    // An all-black clip, for which cropdetect yields only negative values that are not taken as a
    // crop, so no crop filter is used.
    QString black_;

private slots:
    void initTestCase() {
        QVERIFY(clips_.isValid());
        // A quote, blanks and an ampersand: the path must reach FFmpeg as one argument.
        letterboxed_ = clips_.filePath("letter boxed 'clip' & co.mp4");
        QVERIFY(test_support::make_lavfi_clip(letterboxed_,
                                              "testsrc2=s=96x48:r=25,pad=96:96:0:24:black", 3));
        black_ = clips_.filePath("black.mp4");
        QVERIFY(test_support::make_lavfi_clip(black_, "color=c=black:s=96x72:r=25", 3));
    }

    void fourteen_runs_in_order_with_exactly_these_arguments() {
        QTemporaryDir work;
        const QString log = work.filePath("runs.log");
        const QString ffmpeg = test_support::logging_ffmpeg(work.path(), log);
        const QString frames = work.filePath("frames");
        QVERIFY(QDir().mkpath(frames));

        const FramesExtractor extractor(letterboxed_, frames, 1, ffmpeg);
        QCOMPARE(extractor.ffmpeg_path, ffmpeg);

        const QList<QStringList> runs = test_support::logged_runs(log);
        // The 14 runs are one version check, twelve probes and one extraction. Probes run at every
        // start in the list, even those far past the end of the 3-second clip.
        QCOMPARE(runs.size(), 14);
        QCOMPARE(runs[0], QStringList{"-version"});
        const QList<int> starts{2, 5, 10, 20, 40, 100, 300, 600, 1200, 2400, 7200, 14400};
        for (int i = 0; i < starts.size(); ++i) {
            QCOMPARE(runs[1 + i], expected_probe(letterboxed_, starts[i]));
        }
        // The extraction uses the winning probe's crop, scales to 64x64, sets the rate to 1 frame
        // a second from the interval 1, and writes frames through a seven-digit numbered pattern.
        QCOMPARE(runs[13],
                 (QStringList{"-i", letterboxed_, "-vf", "crop=96:48:0:24", "-s", "64x64", "-r",
                              "1", platform::join_path(frames, "video_frame_%07d.jpeg")}));

        const QStringList files = get_list_of_all_files_in_dir(frames);
        // About one a second of the 3-second clip (FFmpeg's rate conversion may add a frame or
        // two).
        QVERIFY2(files.size() >= 3 && files.size() <= 5, qPrintable(files.join(' ')));
        // Numbering starts at 1, not 0.
        QCOMPARE(QFileInfo(files.first()).fileName(), QString("video_frame_0000001.jpeg"));
        QCOMPARE(QImage(files.first()).size(), QSize(64, 64));
    }

    void without_a_crop_value_the_extraction_has_no_filter() {
        QTemporaryDir work;
        const QString log = work.filePath("runs.log");
        const QString ffmpeg = test_support::logging_ffmpeg(work.path(), log);
        // detect_crop brackets the filter with spaces, and returns one space when nothing was
        // found, so either result can sit between the input and "-s" in a command line.
        QCOMPARE(FramesExtractor::detect_crop(black_, 3, ffmpeg), QString(" "));
        QCOMPARE(FramesExtractor::detect_crop(letterboxed_, 3, ffmpeg),
                 QString(" -vf crop=96:48:0:24 "));

        const QString frames = work.filePath("frames");
        QVERIFY(QDir().mkpath(frames));
        // Clearing the log leaves only this extraction's runs in it.
        QFile::remove(log);
        FramesExtractor(black_, frames, 1, ffmpeg);
        QCOMPARE(test_support::logged_runs(log).last(),
                 (QStringList{"-i", black_, "-s", "64x64", "-r", "1",
                              platform::join_path(frames, "video_frame_%07d.jpeg")}));
    }

    void an_interval_of_two_gives_two_frames_a_second() {
        QTemporaryDir work;
        const QString log = work.filePath("runs.log");
        const QString ffmpeg = test_support::logging_ffmpeg(work.path(), log);
        QVERIFY(QDir().mkpath(work.filePath("one")));
        QVERIFY(QDir().mkpath(work.filePath("two")));
        FramesExtractor(black_, work.filePath("one"), 1, ffmpeg);
        FramesExtractor(black_, work.filePath("two"), 2, ffmpeg);
        // With no crop on the black clip, the extraction arguments are -i, video, -s, 64x64, -r,
        // 2, so positions 4 and 5 hold the rate.
        QCOMPARE(test_support::logged_runs(log).last().mid(4, 2), (QStringList{"-r", "2"}));
        const auto one = get_list_of_all_files_in_dir(work.filePath("one")).size();
        const auto two = get_list_of_all_files_in_dir(work.filePath("two")).size();
        // Requiring more than one extra frame keeps rate-conversion slack from passing for a
        // doubled rate.
        QVERIFY2(two > one + 1, qPrintable(QString("%1 vs %2").arg(one).arg(two)));
    }

    void the_most_frequent_crop_wins_and_the_first_seen_breaks_a_tie() {
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        QCOMPARE(FramesExtractor::most_frequent(values).value_or("none"), expected);
    }

    void the_most_frequent_crop_wins_and_the_first_seen_breaks_a_tie_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        // B has three votes to A's two.
        QTest::newRow("A A B B B") << QStringList{"A", "A", "B", "B", "B"} << "B";
        // A and B tie at two votes each; A was seen first, so A wins.
        QTest::newRow("A B B A") << QStringList{"A", "B", "B", "A"} << "A";
        QTest::newRow("single") << QStringList{"B"} << "B";
        // An empty list gives no value, which value_or turns into "none".
        QTest::newRow("empty") << QStringList{} << "none";
    }

    void crop_values_are_found_anywhere_in_the_text() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(FramesExtractor::find_crop_values(text), expected);
    }

    void crop_values_are_found_anywhere_in_the_text_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("cropdetect line")
            << "[Parsed_cropdetect_0 @ 0x1] x1:0 x2:95 y1:24 y2:71 w:96 h:48 x:0 y:24 pts:0 t:0.0 "
               "crop=96:48:0:24\n"
            << QStringList{"crop=96:48:0:24"};
        QTest::newRow("two in one text") << "crop=1:2:3:4 and crop=1920:800:0:140"
                                         << QStringList{"crop=1:2:3:4", "crop=1920:800:0:140"};
        // A value is matched even when letters touch it on both sides.
        QTest::newRow("inside a word") << "xcrop=16:16:0:0y" << QStringList{"crop=16:16:0:0"};
        // A five-digit number is not taken as a crop value, nor is a negative one in the next row.
        QTest::newRow("five digits") << "crop=12345:16:0:0" << QStringList{};
        QTest::newRow("negative, as for a black frame") << "crop=-80:-64:90:70" << QStringList{};
    }

    void standard_output_matches_come_before_error_output_matches() {
        QTemporaryDir work;
        // Only the probe whose second argument is 2 (the one starting at 2 seconds) prints
        // anything: crop=10 on the error stream and crop=20 on standard output.
        const QString ffmpeg = test_support::fake_ffmpeg(
            work.path(), work.filePath("runs.log"),
            kVersionOk + "if [ \"$2\" = 2 ]; then echo 'crop=10:10:0:0' >&2; "
                         "echo 'log line crop=20:20:0:0 end'; fi\n");
        // Each value is seen once, a tie, so the first seen wins. crop=20 winning shows that
        // standard output's matches are listed ahead of the error stream's.
        QCOMPARE(FramesExtractor::detect_crop(black_, 3, ffmpeg), QString(" -vf crop=20:20:0:0 "));
    }

    void misbehaving_ffmpeg_fails_with_its_own_message_data() {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("kind");
        // Each placeholder is swapped for the real path before comparing.
        QTest::addColumn<QString>("message"); // "%F" the program, "%V" the video, "%P" the pattern
        QTest::newRow("not really ffmpeg")
            << "echo hello; exit 0"
            << "FFmpegError"
            << "ffmpeg at '%F' is not really ffmpeg. Output of ffmpeg -version is \n'hello\n'.";
        QTest::newRow("version run fails")
            << "echo broken >&2; exit 2"
            << "ProcessExitError"
            << "Command '%F -version' returned non-zero exit status 2.";
        // Bytes that are not UTF-8 are read as replacement characters: only the version line
        // counts.
        QTest::newRow("output is not UTF-8")
            << "printf 'not ffmpeg \\377\\n'"
            << "FFmpegError"
            << QString::fromUtf8("ffmpeg at '%F' is not really ffmpeg. Output of ffmpeg -version "
                                 "is \n'not ffmpeg \uFFFD\n'.");
        // The extraction run prints to both streams but writes no frame. The message gives the
        // command with its paths quoted, then standard output, a blank line and the error stream.
        // The double spaces around "-i" and "-s" are the single-space empty crop being spliced in.
        QTest::newRow("no frame written")
            << kVersionOk + "[ \"$1\" = -i ] && { echo out; echo err >&2; }; exit 0"
            << "FFmpegFailedToExtractFrames"
            << "FFmpeg could not extract any frames.\n\"%F\" -i \"%V\"  -s 64x64  -r 1 "
               "\"%P\"\nout\n\nerr\n";
        QTest::newRow("no frame written, error status")
            << kVersionOk + "[ \"$1\" = -i ] && { echo err >&2; exit 1; }; exit 0"
            << "FFmpegFailedToExtractFrames"
            << "FFmpeg could not extract any frames.\n\"%F\" -i \"%V\"  -s 64x64  -r 1 "
               "\"%P\"\n\nerr\n";
    }

    void misbehaving_ffmpeg_fails_with_its_own_message() {
        QFETCH(QString, behaviour);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir work;
        test_support::ScopedEnv frame(
            "FRAME", test_support::write_frame_jpeg(work.filePath("f.jpeg"), Qt::red).toUtf8());
        const QString ffmpeg =
            test_support::fake_ffmpeg(work.path(), work.filePath("runs.log"), behaviour);
        const QString frames = work.filePath("frames");
        QVERIFY(QDir().mkpath(frames));
        message.replace("%F", ffmpeg)
            .replace("%V", black_)
            .replace("%P", platform::join_path(frames, "video_frame_%07d.jpeg"));
        const Failure caught = extraction_failure(black_, frames, ffmpeg);
        QCOMPARE(caught.kind, kind);
        // Only the failing version run keeps a ProcessExitError: its status 2 and its error stream
        // "broken\n" must come through.
        if (caught.exit_error) {
            QCOMPARE(caught.exit_error->exit_status(), 2);
            QCOMPARE(caught.exit_error->output(), QString("broken\n"));
        }
        if (kind == "FFmpegFailedToExtractFrames" && message.endsWith("\n\n")) {
            QVERIFY2(caught.message.startsWith(message), qPrintable(caught.message));
        } else {
            QCOMPARE(caught.message, message);
        }
    }

    // A program that floods its output leaves only the output's last lines in the error: the
    // whole kept output (16 MiB of each stream) made a message of megabytes.
    void a_flooding_ffmpeg_leaves_its_last_lines_in_the_error_data() {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("kind");
        // Twenty million bytes of output is more than the 16 MiB that is kept of each stream.
        const QString flood = "yes 'flood line' | head -c 20000000";
        // A flood from a version run that exits 0 is not an FFmpeg version line, so the extractor
        // raises FFmpegError.
        QTest::newRow("the version run, status 0") << flood + "; exit 0"
                                                   << "FFmpegError";
        QTest::newRow("the version run, status 2") << flood + "; exit 2"
                                                   << "ProcessExitError";
        QTest::newRow("the extraction run's error stream")
            << kVersionOk + "[ \"$1\" = -i ] && { " + flood + " >&2; }; exit 0"
            << "FFmpegFailedToExtractFrames";
    }
    void a_flooding_ffmpeg_leaves_its_last_lines_in_the_error() {
        QFETCH(QString, behaviour);
        QFETCH(QString, kind);
        QTemporaryDir work;
        const QString ffmpeg =
            test_support::fake_ffmpeg(work.path(), work.filePath("runs.log"), behaviour);
        const QString frames = work.filePath("frames");
        QVERIFY(QDir().mkpath(frames));
        const Failure caught = extraction_failure(black_, frames, ffmpeg);
        QCOMPARE(caught.kind, kind);
        // The last lines, after a mark that the rest was left out.
        const QString carried = caught.exit_error ? caught.exit_error->output() : caught.message;
        QVERIFY2(carried.contains("[...]\nflood line\nflood line\n"),
                 qPrintable(carried.left(300)));
        // However large the flood, what is carried must stay under 8 KiB.
        QVERIFY2(carried.size() < 8 * 1024, qPrintable(QString::number(carried.size())));
    }

    // Whatever status FFmpeg ends with, frames in the folder are a successful extraction.
    void frames_written_succeed_whatever_the_exit_status_data() {
        QTest::addColumn<QString>("end"); // how the extraction run ends after its frames
        QTest::newRow("error status") << "echo 'Error while decoding stream' >&2; exit 1";
        QTest::newRow("killed by a signal") << "kill -SEGV $$";
        QTest::newRow("status 0") << "exit 0";
    }
    void frames_written_succeed_whatever_the_exit_status() {
        QFETCH(QString, end);
        QTemporaryDir work;
        test_support::ScopedEnv frame(
            "FRAME", test_support::write_frame_jpeg(work.filePath("f.jpeg"), Qt::red).toUtf8());
        // The extraction run copies the red frame twice through the output pattern, giving frames
        // 1 and 2, and only then ends in the row's way. The version and probe runs just exit 0.
        const QString ffmpeg =
            test_support::fake_ffmpeg(work.path(), work.filePath("runs.log"),
                                      kVersionOk +
                                          "[ \"$1\" = -i ] && { for n in 1 2; do cp \"$FRAME\" "
                                          "\"$(printf \"$last\" $n)\"; done; " +
                                          end + "; }; exit 0");
        const QString frames = work.filePath("frames");
        QVERIFY(QDir().mkpath(frames));
        FramesExtractor(black_, frames, 1, ffmpeg);
        // Both frames are kept and nothing else is written, even after a crash by signal.
        QCOMPARE(QDir(frames).entryList(QDir::Files),
                 (QStringList{"video_frame_0000001.jpeg", "video_frame_0000002.jpeg"}));
    }

    void a_missing_video_starts_no_ffmpeg_at_all() {
        QTemporaryDir work;
        const QString log = work.filePath("runs.log");
        const QString ffmpeg = test_support::logging_ffmpeg(work.path(), log);
        const QString video = work.filePath("missing.mp4");
        try {
            // The video is checked before any FFmpeg is started, so the log file is never created.
            FramesExtractor(video, work.path(), 1, ffmpeg);
            QFAIL("no error");
        } catch (const FileNotFoundError& e) {
            QCOMPARE(e.message(), "No video found at '" + video + "' for frame extraction.");
        }
        QVERIFY(!QFile::exists(log));
    }

    void a_missing_ffmpeg_is_ffmpeg_not_found() {
        QTemporaryDir work;
        try {
            // An explicit path that names nothing fails with a message that quotes that path.
            FramesExtractor(black_, work.path(), 1, work.filePath("no-ffmpeg"));
            QFAIL("no error");
        } catch (const FFmpegNotFound& e) {
            QCOMPARE(e.message(), "FFmpeg not found at '" + work.filePath("no-ffmpeg") + "'.");
        }
        // With an empty path, FFmpeg is searched for on PATH. Setting PATH to a folder with no
        // ffmpeg gives the message that asks for installation.
        test_support::ScopedEnv path("PATH", work.path().toUtf8());
        try {
            FramesExtractor(black_, work.path(), 1, QString());
            QFAIL("no error");
        } catch (const FFmpegNotFound& e) {
            QCOMPARE(
                e.message(),
                QString("FFmpeg is not on the system path. Install FFmpeg and add it to the "
                        "path.Or you can also pass the path via the 'ffmpeg_path' parameter."));
        }
    }

    void ffmpeg_is_found_on_the_search_path_when_none_is_given() {
        QTemporaryDir work;
        const QString ffmpeg = test_support::logging_ffmpeg(work.path(), work.filePath("runs.log"));
        QVERIFY(QDir().mkpath(work.filePath("frames")));
        test_support::ScopedEnv path("PATH", (work.path() + ":/usr/bin:/bin").toUtf8());
        // With the interval and the FFmpeg path left out, the extraction still makes the full 14
        // runs.
        const FramesExtractor extractor(black_, work.filePath("frames"));
        QCOMPARE(extractor.ffmpeg_path, ffmpeg);
        QCOMPARE(test_support::logged_runs(work.filePath("runs.log")).size(), 14);
    }

    void the_output_folder_is_what_counts() {
        QTemporaryDir work;
        const QString ffmpeg =
            test_support::fake_ffmpeg(work.path(), work.filePath("runs.log"), kVersionOk);
        // A folder that already holds a file passes, though FFmpeg wrote nothing...
        QFile stray(work.filePath("stray.txt"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        // Success is judged by listing the output folder. The stray file makes the listing
        // non-empty, so this passes.
        FramesExtractor(black_, work.path(), 1, ffmpeg);
        // ...and a folder that is not there fails when it is listed.
        QVERIFY_THROWS_EXCEPTION(FileNotFoundError,
                                 FramesExtractor(black_, work.filePath("absent"), 1, ffmpeg));
    }

    void a_stop_ends_the_running_ffmpeg() {
        QTemporaryDir work;
        const QString log = work.filePath("runs.log");
        // The extraction never ends on its own: it ignores "q" and only a signal ends it.
        const QString ffmpeg = test_support::fake_ffmpeg(
            work.path(), log, kVersionOk + "[ \"$1\" = -i ] && exec sleep 600; exit 0");
        QVERIFY(QDir().mkpath(work.filePath("frames")));
        // The stop check turns true only once all 14 runs are logged, that is, once the extraction
        // run has started.
        const auto extraction_running = [&] { return test_support::logged_runs(log).size() == 14; };
        // The fifth constructor argument is the stop check. When it returns true, the constructor
        // ends the running FFmpeg and throws FingerprintStopped.
        QVERIFY_THROWS_EXCEPTION(
            FingerprintStopped,
            FramesExtractor(black_, work.filePath("frames"), 1, ffmpeg, extraction_running));
        // No run is started after the stop.
        QCOMPARE(test_support::logged_runs(log).size(), 14);
    }
};

QTEST_GUILESS_MAIN(TestFramesExtractor)
#include "test_frames_extractor.moc"
