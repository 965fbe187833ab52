// The similarity check end to end with the real FFmpeg: percentages, progress, the stop points,
// a stop in the middle of a fingerprint, and failures turned into results.
#include "similarity_detection/video_indexing.h"
#include "support/core/environment.h"
#include "support/core/media.h"
#include "support/core/programs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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

    void a_failed_extraction_is_no_similarity() {
        QTemporaryDir work;
        test_support::ScopedEnv frame(
            "FRAME", test_support::write_frame_jpeg(work.filePath("f.jpeg"), Qt::red).toUtf8());
        // One frame written, then FFmpeg fails: a truncated fingerprint must not be compared.
        const QString ffmpeg = test_support::fake_ffmpeg(
            work.path(), work.filePath("runs.log"),
            "[ \"$1\" = -version ] && { echo 'ffmpeg version x'; exit 0; }\n"
            "[ \"$1\" = -i ] && { cp \"$FRAME\" \"$(printf \"$last\" 1)\"; exit 1; }; exit 0");
        test_support::PrivateTempFolder temp;
        const SimilarityResult result = check_video_similarity_with_indexing(
            ffmpeg, original_, [](int) {}, [] { return true; }, copy_);
        QVERIFY(result.is_failed());
        QCOMPARE(result.percentage(), 0);
        QVERIFY2(result.failure_reason().startsWith(
                     "FFmpeg stopped with exit status 1 while extracting frames."),
                 qPrintable(result.failure_reason()));
        QCOMPARE(temp.leftovers(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestSimilarityCheck)
#include "test_similarity_check.moc"
