// The video information probe on clips made by FFmpeg.
#include "support/core/programs.h"
#include "video_processing/get_video_data.h"

#include <QTemporaryDir>
#include <QTest>

using video_processing::get_video_info_with_mediainfo;
using video_processing::MediaProbeError;

// One temporary directory holds every clip the test functions make, and QTemporaryDir removes it
// together with the fixture.
class GetVideoDataTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void ntsc_rate_is_cut_not_rounded() {
        // The Cyrillic name with a space checks that such a path reaches the probe intact.
        const QString clip = path("ntsc ролик.mp4");
        QVERIFY(test_support::run_ffmpeg({"-y", "-f", "lavfi", "-i",
                                          "testsrc2=s=64x48:r=30000/1001", "-t", "10.01", "-c:v",
                                          "libx264", "-preset", "ultrafast", clip}));
        const auto info = get_video_info_with_mediainfo(clip);
        QVERIFY(info.has_value());
        // The stream runs at 30000/1001 fps, about 29.97003, yet the probe's rate is expected to
        // be exactly 29.97.
        QCOMPARE(info->fps, 29.97);
        QCOMPARE(info->duration, 10.01);
        // 299 comes from 10.01 × 29.97 = 299.9997 with the fraction dropped. The exact rate gives
        // 300300 / 1001 = 300, and rounding 299.9997 would also give 300.
        QCOMPARE(info->total_frames, std::int64_t{299});
    }

    void audio_only_file_gives_nothing() {
        const QString audio = path("tone.m4a");
        QVERIFY(test_support::run_ffmpeg(
            {"-y", "-f", "lavfi", "-i", "sine=frequency=440", "-t", "1", "-c:a", "aac", audio}));
        // A file with no video track gives an empty optional, not an exception.
        QVERIFY(!get_video_info_with_mediainfo(audio).has_value());
    }

    void missing_and_unreadable_files_fail_naming_the_path() {
        const QString missing = path("missing.mp4");
        try {
            get_video_info_with_mediainfo(missing);
            QFAIL("no error for a missing file");
        } catch (const MediaProbeError& error) {
            QVERIFY(error.message().contains(missing));
        }
        // A directory is not a readable media file, so the probe throws for it too.
        QVERIFY_THROWS_EXCEPTION(MediaProbeError, get_video_info_with_mediainfo(dir_.path()));
    }
};

QTEST_GUILESS_MAIN(GetVideoDataTest)
#include "test_get_video_data.moc"
