// The similarity check end to end with the real FFmpeg: percentages, progress, the stop points,
// a stop in the middle of a fingerprint, and failures turned into results.
#include "similarity_detection/video_indexing.h"
#include "support/core/environment.h"
#include "support/core/media.h"
#include "support/core/programs.h"
#include "support/core/time_limits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <optional>
#include <stdexcept>

using namespace similarity_detection;

class TestSimilarityCheck : public QObject {
    Q_OBJECT

    QTemporaryDir clips_;
    QString original_;
    QString copy_;
    QString unrelated_;
    QString ffmpeg_;

private slots:
    void initTestCase() {
        QVERIFY(clips_.isValid());
        ffmpeg_ = test_support::system_ffmpeg();
        original_ = clips_.filePath("original.mp4");
        copy_ = clips_.filePath("copy.mp4");
        unrelated_ = clips_.filePath("unrelated.mp4");
        QVERIFY(test_support::make_colour_sequence_clip(original_, {"red", "lime"}, 3));
        QVERIFY(QFile::copy(original_, copy_));
        // No letter in common with the original: blue, then white.
        QVERIFY(test_support::make_colour_sequence_clip(unrelated_, {"blue", "white"}, 3));
    }

    void copies_give_100_and_unrelated_clips_10() {
        QFETCH(QString, other);
        QFETCH(int, expected);
        test_support::PrivateTempFolder temp;
        QList<int> progress;
        const SimilarityResult result = check_video_similarity_with_indexing(
            ffmpeg_, original_, [&](int p) { progress << p; }, [] { return true; },
            clips_.filePath(other));
        QCOMPARE(result, SimilarityResult::of_percentage(expected));
        QCOMPARE(progress, (QList<int>{25, 50, 100}));
        QCOMPARE(temp.leftovers(), QStringList{});
    }

    void copies_give_100_and_unrelated_clips_10_data() {
        QTest::addColumn<QString>("other");
        QTest::addColumn<int>("expected");
        QTest::newRow("copy") << "copy.mp4" << 100;
        QTest::newRow("unrelated") << "unrelated.mp4" << 10;
    }

    void without_a_stop_callback_the_check_runs_through() {
        test_support::PrivateTempFolder temp;
        const SimilarityResult result = check_video_similarity_with_indexing(
            ffmpeg_, original_, [](int) {}, {}, copy_);
        QCOMPARE(result, SimilarityResult::of_percentage(100));
    }

    void a_stop_at_once_starts_no_ffmpeg() {
        QTemporaryDir work;
        const QString log = work.filePath("runs.log");
        const QString ffmpeg = test_support::logging_ffmpeg(work.path(), log);
        QList<int> progress;
        const SimilarityResult result = check_video_similarity_with_indexing(
            ffmpeg, original_, [&](int p) { progress << p; }, [] { return false; }, copy_);
        QCOMPARE(result, SimilarityResult::stopped());
        QVERIFY(progress.isEmpty());
        QVERIFY(!QFile::exists(log));
    }

    void a_stop_during_the_first_fingerprint_ends_its_ffmpeg() {
        QTemporaryDir work;
        const QString log = work.filePath("runs.log");
        // The original's extraction would never end by itself.
        const QString ffmpeg = test_support::fake_ffmpeg(
            work.path(), log,
            "[ \"$1\" = -version ] && { echo 'ffmpeg version x'; exit 0; }\n"
            "[ \"$1\" = -i ] && exec sleep 600; exit 0");
        test_support::PrivateTempFolder temp;
        QList<int> progress;
        const auto go_on = [&] { return test_support::logged_runs(log).size() < 14; };
        const SimilarityResult result = check_video_similarity_with_indexing(
            ffmpeg, original_, [&](int p) { progress << p; }, go_on, copy_);
        QCOMPARE(result, SimilarityResult::stopped());
        QVERIFY(progress.isEmpty());
        QCOMPARE(test_support::logged_runs(log).size(), 14);
        QCOMPARE(temp.leftovers(), QStringList{});
    }

    void a_stop_between_the_fingerprints_comes_after_25() {
        test_support::PrivateTempFolder temp;
        QList<int> progress;
        // Going on until 25 has been reported.
        const SimilarityResult result = check_video_similarity_with_indexing(
            ffmpeg_, original_, [&](int p) { progress << p; }, [&] { return progress.isEmpty(); },
            copy_);
        QCOMPARE(result, SimilarityResult::stopped());
        QCOMPARE(progress, QList<int>{25});
    }

    void failures_become_the_failed_result() {
        QFETCH(QString, copy);
        QFETCH(bool, throwing_progress);
        QFETCH(QList<int>, progress_seen);
        QFETCH(QString, reason);
        test_support::PrivateTempFolder temp;
        QList<int> progress;
        const SimilarityResult result = check_video_similarity_with_indexing(
            ffmpeg_, original_,
            [&](int p) {
                progress << p;
                if (throwing_progress) {
                    throw std::runtime_error("progress failed");
                }
            },
            [] { return true; }, copy == "missing" ? clips_.filePath("missing.mp4") : copy_);
        QVERIFY(result.is_failed());
        QCOMPARE(result.percentage(), 0);
        QCOMPARE(result.failure_reason(), reason.replace("%M", clips_.filePath("missing.mp4")));
        QCOMPARE(progress, progress_seen);
        QCOMPARE(temp.leftovers(), QStringList{});
    }

    void failures_become_the_failed_result_data() {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<bool>("throwing_progress");
        QTest::addColumn<QList<int>>("progress_seen");
        QTest::addColumn<QString>("reason"); // "%M": the missing copy's path
        QTest::newRow("missing copy") << "missing" << false << QList<int>{25}
                                      << "No video found at '%M' for frame extraction.";
        QTest::newRow("progress callback raises on 25")
            << "copy" << true << QList<int>{25} << "progress failed";
    }

    // Names that FFmpeg would read as something else than a file: a relative "concat:" name is
    // its concat protocol (it read "other.mp4", the unrelated clip), "-" its own input (the check
    // never ended), and a "%" in the temporary folder a place holder of the frame pattern (no
    // frame was ever written). Each named file is a copy of the original.
    void names_ffmpeg_could_misread_data() {
        QTest::addColumn<QString>("name");        // the copy's name, relative to the working folder
        QTest::addColumn<QString>("temp_folder"); // a folder name for TMPDIR; empty: the usual
        QTest::newRow("relative concat: name") << "concat:other.mp4" << QString();
        QTest::newRow("a file named -") << "-" << QString();
        QTest::newRow("% in the temporary folder") << "copy.mp4"
                                                   << "100%d 5%s";
    }
    void names_ffmpeg_could_misread() {
        QFETCH(QString, name);
        QFETCH(QString, temp_folder);
        QTemporaryDir work;
        QVERIFY(QFile::copy(original_, work.filePath(name)));
        QVERIFY(QFile::copy(unrelated_, work.filePath("other.mp4")));
        const QString previous_folder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        const auto back = qScopeGuard([&] { QDir::setCurrent(previous_folder); });
        test_support::PrivateTempFolder temp;
        std::optional<test_support::ScopedEnv> odd_temp;
        if (!temp_folder.isEmpty()) {
            const QString folder = QDir(temp.path()).filePath(temp_folder);
            QVERIFY(QDir().mkpath(folder));
            odd_temp.emplace("TMPDIR", folder.toUtf8());
        }
        // A check that hangs on FFmpeg's input is stopped, so that it fails rather than waits.
        const QDeadlineTimer deadline(test_support::time_limit(std::chrono::minutes(3)));
        const SimilarityResult result = check_video_similarity_with_indexing(
            ffmpeg_, original_, [](int) {}, [&] { return !deadline.hasExpired(); }, name);
        QCOMPARE(result, SimilarityResult::of_percentage(100));
        odd_temp.reset();
        QCOMPARE(temp.leftovers(),
                 temp_folder.isEmpty() ? QStringList{} : QStringList{temp_folder});
    }

    // FFmpeg's log echoes a video's title in whatever bytes the file holds; a Latin-1 title
    // failed the check as output that is not UTF-8.
    void a_title_in_any_encoding_compares_data() {
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("Latin-1") << QByteArray("caf\351 cr\350me br\373l\351e");
        QTest::newRow("UTF-8") << QByteArray("café crème brûlée");
    }
    void a_title_in_any_encoding_compares() {
        QFETCH(QByteArray, title);
        QTemporaryDir work;
        const QString tagged = work.filePath("tagged.avi");
        QVERIFY(
            test_support::make_clip_with_title_bytes(tagged, "color=c=red:s=96x72:r=25", 3, title));
        QVERIFY(QFile::copy(tagged, work.filePath("copy.avi")));
        test_support::PrivateTempFolder temp;
        const SimilarityResult result = check_video_similarity_with_indexing(
            ffmpeg_, tagged, [](int) {}, [] { return true; }, work.filePath("copy.avi"));
        QCOMPARE(result, SimilarityResult::of_percentage(100));
    }

    // The frames folder alone tells whether an extraction worked: frames that FFmpeg wrote
    // before an error status are compared, and a run that wrote none fails the check.
    void the_frames_folder_decides_the_extraction_data() {
        QTest::addColumn<QString>("extraction"); // the stand-in's extraction run
        QTest::addColumn<QString>("outcome");    // a percentage, or the start of the failure
        QTest::newRow("frames, then an error status")
            << "cp \"$FRAME\" \"$(printf \"$last\" 1)\"; exit 1"
            << "100";
        QTest::newRow("status 0, no frames") << "exit 0"
                                             << "FFmpeg could not extract any frames.";
    }
    void the_frames_folder_decides_the_extraction() {
        QFETCH(QString, extraction);
        QFETCH(QString, outcome);
        QTemporaryDir work;
        test_support::ScopedEnv frame(
            "FRAME", test_support::write_frame_jpeg(work.filePath("f.jpeg"), Qt::red).toUtf8());
        const QString ffmpeg = test_support::fake_ffmpeg(
            work.path(), work.filePath("runs.log"),
            "[ \"$1\" = -version ] && { echo 'ffmpeg version x'; exit 0; }\n"
            "[ \"$1\" = -i ] && { " +
                extraction + "; }; exit 0");
        test_support::PrivateTempFolder temp;
        const SimilarityResult result = check_video_similarity_with_indexing(
            ffmpeg, original_, [](int) {}, [] { return true; }, copy_);
        if (outcome == "100") {
            QCOMPARE(result, SimilarityResult::of_percentage(100));
        } else {
            QVERIFY(result.is_failed());
            QCOMPARE(result.percentage(), 0);
            QVERIFY2(result.failure_reason().startsWith(outcome),
                     qPrintable(result.failure_reason()));
        }
        QCOMPARE(temp.leftovers(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestSimilarityCheck)
#include "test_similarity_check.moc"
