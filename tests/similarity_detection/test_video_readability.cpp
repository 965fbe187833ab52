// Telling which videos of a failed comparison FFmpeg cannot read, with the real FFmpeg on files
// made here.
#include "similarity_detection/video_readability.h"
#include "support/core/media.h"
#include "support/core/programs.h"
#include "support/core/time_limits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>

using namespace similarity_detection;

// These let addColumn and QFETCH carry the two enum types.
Q_DECLARE_METATYPE(VideoReadability)
Q_DECLARE_METATYPE(UnreadableVideos)

class TestVideoReadability : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString ffmpeg_;

    // Every name is resolved inside dir_, which all the slots share.
    QString path(const QString& name) const { return dir_.filePath(name); }

    // This is true only if the file opened and all bytes were written. Empty bytes write 0 of 0,
    // so an empty file also counts as success.
    static bool write_file(const QString& file_path, const QByteArray& bytes) {
        QFile file(file_path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ffmpeg_ = test_support::system_ffmpeg();
        QVERIFY(test_support::make_lavfi_clip(path("video.mp4"), "testsrc2=s=96x72:r=25", 1));
        QVERIFY(test_support::make_lavfi_clip(path("Копия ролика 1.mp4"),
                                              "color=c=red:s=96x72:r=25", 0.5, true));
        QVERIFY(test_support::make_audio_only_clip(path("sound.mp4"), 1));
        // This file has a video extension but text content.
        QVERIFY(write_file(path("text.mp4"), "this is not a video\n"));
        QVERIFY(write_file(path("empty.mp4"), {}));
        // The start of a real clip, as a cut-off download leaves it: its index is missing.
        QFile whole(path("video.mp4"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        // This keeps the first 600 bytes of video.mp4.
        QVERIFY(write_file(path("cut.mp4"), whole.read(600)));
    }

    // Only the two files with a video stream are expected to be readable; audio-only, text, empty,
    // truncated and absent files are expected to be unreadable.
    void probe_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<VideoReadability>("expected");
        QTest::newRow("a clip") << "video.mp4" << VideoReadability::readable;
        QTest::newRow("half a second with sound, Cyrillic name with blanks")
            << "Копия ролика 1.mp4" << VideoReadability::readable;
        QTest::newRow("sound only") << "sound.mp4" << VideoReadability::unreadable;
        QTest::newRow("text") << "text.mp4" << VideoReadability::unreadable;
        QTest::newRow("empty") << "empty.mp4" << VideoReadability::unreadable;
        QTest::newRow("cut off") << "cut.mp4" << VideoReadability::unreadable;
        QTest::newRow("no such file") << "missing.mp4" << VideoReadability::unreadable;
    }
    void probe() {
        QFETCH(QString, file);
        QFETCH(VideoReadability, expected);
        QCOMPARE(probe_video_readability(ffmpeg_, path(file)), expected);
    }

    // Relative names FFmpeg would take for something else than a file: its own input, and its
    // concat protocol reading "text.mp4" in place of the named clip.
    void relative_names_are_files_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("-") << "-";
        QTest::newRow("concat:text.mp4") << "concat:text.mp4";
    }
    // This runs from dir_ as the working folder so that the bare name is what gets passed. Here
    // the stop callback returns true to stop, once the deadline has passed.
    void relative_names_are_files() {
        QFETCH(QString, name);
        QVERIFY(QFile::copy(path("video.mp4"), path(name)));
        const QString previous_folder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        const QDeadlineTimer deadline(test_support::time_limit(std::chrono::minutes(2)));
        const VideoReadability readability =
            probe_video_readability(ffmpeg_, name, [&] { return deadline.hasExpired(); });
        // The folder and the copy are restored before the comparison, so a failing QCOMPARE leaves
        // dir_ and the working folder as other slots expect.
        QDir::setCurrent(previous_folder);
        QFile::remove(path(name));
        QCOMPARE(readability, VideoReadability::readable);
    }

    void no_answer_without_ffmpeg() {
        // FFmpeg that cannot be run, or a stop before it answered, says nothing about the file.
        QCOMPARE(probe_video_readability(path("no-ffmpeg"), path("text.mp4")),
                 VideoReadability::unknown);
        // A stop callback that returns true at once gives unknown even for a file that is plainly
        // not a video.
        QCOMPARE(probe_video_readability(ffmpeg_, path("text.mp4"), [] { return true; }),
                 VideoReadability::unknown);
    }

    void unreadable_videos_data() {
        QTest::addColumn<QString>("ffmpeg");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<UnreadableVideos>("expected");
        const QString ffmpeg = test_support::system_ffmpeg();
        QTest::newRow("both read") << ffmpeg << "video.mp4"
                                   << "Копия ролика 1.mp4" << UnreadableVideos::none;
        QTest::newRow("original") << ffmpeg << "text.mp4"
                                  << "video.mp4" << UnreadableVideos::original;
        QTest::newRow("copy") << ffmpeg << "video.mp4"
                              << "sound.mp4" << UnreadableVideos::copy;
        QTest::newRow("both") << ffmpeg << "empty.mp4"
                              << "missing.mp4" << UnreadableVideos::both;
        // With no runnable FFmpeg, both probes give unknown, and unknown counts as neither video
        // being unreadable.
        QTest::newRow("no FFmpeg: nobody is blamed") << path("no-ffmpeg") << "text.mp4"
                                                     << "sound.mp4" << UnreadableVideos::none;
    }
    void unreadable_videos() {
        QFETCH(QString, ffmpeg);
        QFETCH(QString, original);
        QFETCH(QString, copy);
        QFETCH(UnreadableVideos, expected);
        QCOMPARE(find_unreadable_videos(ffmpeg, path(original), path(copy)), expected);
    }
};

QTEST_GUILESS_MAIN(TestVideoReadability)
#include "test_video_readability.moc"
