// The video fingerprint: letters from real FFmpeg frames, the upper case of a darker frame, the
// three strings, and a temporary folder left empty on every path.
#include "fingerprinting/exceptions.h"
#include "fingerprinting/rlgdcf_fingerprint.h"
#include "fingerprinting/system_errors.h"
#include "support/core/environment.h"
#include "support/core/media.h"
#include "support/core/programs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace fingerprinting;

class TestVideoFingerprint : public QObject {
    Q_OBJECT

    QTemporaryDir clips_;
    // The six-colour clip is built once in initTestCase and shared by every test that needs real
    // FFmpeg.
    QString sequence_;
    QString ffmpeg_;

private slots:
    void initTestCase() {
        QVERIFY(clips_.isValid());
        ffmpeg_ = test_support::system_ffmpeg();
        sequence_ = clips_.filePath("sequence.mp4");
        // Luminance 76, 150, 29, 255, 0, 128: blue and black are darker than what comes before.
        QVERIFY(test_support::make_colour_sequence_clip(
            sequence_, {"red", "lime", "blue", "white", "black", "gray"}, 2));
    }

    // The pattern expects red, then lime, then a capital B at the first blue frame. White, black
    // and grey all give l, with a capital L at the first black frame. Exactly two capitals mark
    // the two steps down in luminance.
    void letters_name_the_colour_and_upper_case_marks_a_darker_frame() {
        test_support::PrivateTempFolder temp;
        const VideoFingerprint fp(ffmpeg_, sequence_);
        QVERIFY2(QRegularExpression("^r+g+Bb*l+Ll*l+$").match(fp.fingerprint).hasMatch(),
                 qPrintable(fp.fingerprint));
        QCOMPARE(fp.fingerprint.count(QRegularExpression("[A-Z]")), 2);
        QVERIFY(temp.leftovers().isEmpty());
    }

    // The three strings have one letter per extracted frame. The chrominance string is the
    // fingerprint in lower case, and the luminance string holds '1' exactly where the fingerprint
    // has a capital. The first letter is lower case.
    void the_three_strings_agree_letter_by_letter() {
        test_support::PrivateTempFolder temp;
        const VideoFingerprint fp(ffmpeg_, sequence_);
        const qsizetype n = fp.frames.size();
        QVERIFY(n >= 12);
        QCOMPARE(fp.fingerprint.size(), n);
        QCOMPARE(fp.chrominance_fingerprint.size(), n);
        QCOMPARE(fp.luminance_fingerprint.size(), n);
        QVERIFY(fp.fingerprint.at(0).isLower());
        QCOMPARE(fp.chrominance_fingerprint, fp.fingerprint.toLower());
        for (qsizetype i = 0; i < n; ++i) {
            QCOMPARE(fp.luminance_fingerprint.at(i) == '1', fp.fingerprint.at(i).isUpper());
        }
        // Frame files are numbered from 1 and padded to seven digits.
        QCOMPARE(QFileInfo(fp.frames.first()).fileName(), QString("video_frame_0000001.jpeg"));
        // The frames were in the run's folder, which is gone.
        QVERIFY(!QFileInfo::exists(fp.temp_root));
        QVERIFY(fp.frames_dir.startsWith(fp.storage_path));
        QVERIFY(fp.storage_path.endsWith(fp.task_uid));
    }

    // The letters depend only on the video, but each construction gets its own task identifier and
    // temporary root, and neither run leaves anything behind.
    void the_same_video_twice_gives_the_same_string_from_different_runs() {
        test_support::PrivateTempFolder temp;
        const VideoFingerprint first(ffmpeg_, sequence_);
        const VideoFingerprint second(ffmpeg_, sequence_);
        QCOMPARE(first.fingerprint, second.fingerprint);
        QVERIFY(first.task_uid != second.task_uid);
        QVERIFY(first.temp_root != second.temp_root);
        QVERIFY(temp.leftovers().isEmpty());
    }

    // color_case gives 1 only when a frame is strictly darker than the previous one, and it stores
    // the new luminance. Tracing the levels: 99 after 100 gives 1, 98 after 99 gives 1, 98 after
    // 98 gives 0, and 0 after 200 gives 1.
    void each_frame_is_compared_with_the_one_before() {
        QTemporaryDir dir;
        const QList<int> levels{0, 0, 100, 99, 98, 98, 200, 0};
        const QList<int> cases{0, 0, 0, 1, 1, 0, 0, 1};
        // color_case needs an object; one made from a stand-in FFmpeg that writes one frame.
        test_support::ScopedEnv frame(
            "FRAME", test_support::write_frame_jpeg(dir.filePath("f.jpeg"), Qt::red).toUtf8());
        test_support::PrivateTempFolder temp;
        // The script answers -version and, when called with -i, copies the FRAME image to the path
        // that printf makes from $last and 1. Extraction therefore yields a single red frame,
        // which is why the fingerprint is "r".
        const QString ffmpeg = test_support::fake_ffmpeg(
            dir.path(), dir.filePath("runs.log"),
            "[ \"$1\" = -version ] && { echo 'ffmpeg version x'; exit 0; }\n"
            "[ \"$1\" = -i ] && cp \"$FRAME\" \"$(printf \"$last\" 1)\"; exit 0");
        // The video only has to exist; the fake FFmpeg never reads it.
        QFile video(dir.filePath("video.mp4"));
        QVERIFY(video.open(QIODevice::WriteOnly));
        video.close();
        VideoFingerprint fp(ffmpeg, video.fileName());
        QCOMPARE(fp.fingerprint, QString("r"));
        // The constructor left the red frame's luminance here, so it is reset to 0 so that the
        // trace starts from black.
        fp.previous_color = 0;
        for (int i = 0; i < levels.size(); ++i) {
            const QString path = dir.filePath(QString("grey_%1.png").arg(i));
            QVERIFY(test_support::write_uniform_image(path, QColor(levels[i], levels[i], levels[i]),
                                                      64, 64));
            QCOMPARE(VideoFingerprint::image_luminance(path), levels[i]);
            QCOMPARE(fp.color_case(path), cases[i]);
            QCOMPARE(fp.previous_color, levels[i]);
        }
    }

    void the_task_identifier_is_twenty_letters_and_digits() {
        // Two identifiers drawn one after the other must differ.
        const QString a = VideoFingerprint::get_task_uid();
        const QString b = VideoFingerprint::get_task_uid();
        QVERIFY(QRegularExpression("^[A-Za-z0-9]{20}$").match(a).hasMatch());
        QVERIFY(a != b);
    }

    // Each of the three bad argument sets throws from the constructor, so the temporaries are
    // never complete objects. Neither path nor URL throws DidNotSupplyPathOrUrl, both together
    // throw invalid_argument, and a URL alone is refused because only local paths are supported.
    void wrong_arguments_fail_and_leave_nothing_behind() {
        test_support::PrivateTempFolder temp;
        try {
            VideoFingerprint(ffmpeg_, QString(), std::nullopt);
            QFAIL("no error");
        } catch (const DidNotSupplyPathOrUrl& e) {
            QCOMPARE(e.message(),
                     QString("You must specify either a path or an URL of the video."));
        }
        try {
            VideoFingerprint(ffmpeg_, sequence_, QString("https://example.org/v"));
            QFAIL("no error");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString(e.what()), QString("Specify either a path or an URL and NOT both."));
        }
        try {
            VideoFingerprint(ffmpeg_, std::nullopt, QString("https://example.org/v"));
            QFAIL("no error");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString(e.what()),
                     QString("Only local path mode supported in current configuration"));
        }
        QCOMPARE(temp.leftovers(), QStringList{});
    }

    // An empty behaviour uses the real FFmpeg, which cannot extract frames from a file of text.
    // The scripted behaviour copies a file that is not a JPEG, so decoding the frame fails. The
    // missing-video row points at a path that was never written.
    void a_failed_fingerprint_removes_its_folders() {
        QFETCH(QString, behaviour);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QFile garbage(dir.filePath("garbage.jpeg"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a jpeg");
        garbage.close();
        test_support::ScopedEnv frame("FRAME", garbage.fileName().toUtf8());
        QFile video(dir.filePath("video.mp4"));
        QVERIFY(video.open(QIODevice::WriteOnly));
        video.write("no video in here");
        video.close();
        const QString ffmpeg =
            behaviour.isEmpty()
                ? ffmpeg_
                : test_support::fake_ffmpeg(dir.path(), dir.filePath("runs.log"), behaviour);
        const QString path =
            error == "missing video" ? dir.filePath("absent.mp4") : video.fileName();

        test_support::PrivateTempFolder temp;
        // caught stays empty if nothing is thrown, so the comparison below also fails when the
        // constructor succeeds. Exception types that are not listed escape the test.
        QString caught;
        try {
            VideoFingerprint(ffmpeg, path);
        } catch (const FFmpegFailedToExtractFrames&) {
            caught = "no frames";
        } catch (const FileNotFoundError&) {
            caught = "missing video";
        } catch (const ImageReadError&) {
            caught = "undecodable frame";
        }
        QCOMPARE(caught, error);
        QCOMPARE(temp.leftovers(), QStringList{});
    }

    void a_failed_fingerprint_removes_its_folders_data() {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("error");
        QTest::newRow("not a video") << QString() << "no frames";
        QTest::newRow("missing video") << QString() << "missing video";
        // The same script as above, but here FRAME names the garbage file rather than a real JPEG.
        QTest::newRow("undecodable frame")
            << "[ \"$1\" = -version ] && { echo 'ffmpeg version x'; exit 0; }\n"
               "[ \"$1\" = -i ] && cp \"$FRAME\" \"$(printf \"$last\" 1)\"; exit 0"
            << "undecodable frame";
    }

    // The fake FFmpeg sleeps on every -i call, so extraction only ends through the stop check. The
    // predicate turns true once the log holds 14 runs, and the constructor must then throw
    // FingerprintStopped and leave no folders behind.
    void a_stop_ends_ffmpeg_and_removes_the_folders() {
        QTemporaryDir dir;
        const QString log = dir.filePath("runs.log");
        const QString ffmpeg = test_support::fake_ffmpeg(
            dir.path(), log,
            "[ \"$1\" = -version ] && { echo 'ffmpeg version x'; exit 0; }\n"
            "[ \"$1\" = -i ] && exec sleep 600; exit 0");
        test_support::PrivateTempFolder temp;
        const auto extraction_running = [&] { return test_support::logged_runs(log).size() == 14; };
        QVERIFY_THROWS_EXCEPTION(
            FingerprintStopped,
            VideoFingerprint(ffmpeg, sequence_, std::nullopt, extraction_running));
        QCOMPARE(temp.leftovers(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestVideoFingerprint)
#include "test_video_fingerprint.moc"
