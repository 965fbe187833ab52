// The builder's media probes (picture size, sound, random start) and the video information probe
// on clips made by FFmpeg: track order, the last track deciding the trim, failures naming the
// file, Cyrillic names and concurrent callers.
#include "support/core/media.h"
#include "support/core/programs.h"
#include "support/core/scripted_random.h"
#include "video_processing/get_video_data.h"
#include "video_processing/media_probes.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace video_processing;
using test_support::ScriptedRandom;

// The clips are built once in initTestCase and shared by every probe test.
class MediaProbesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString tone_, long_video_short_sound_, two_videos_, silent_, brief_, cyrillic_;

    // Prepends quiet, overwriting options to each FFmpeg call.
    bool ffmpeg(const QStringList& arguments) {
        return test_support::run_ffmpeg(QStringList{"-hide_banner", "-loglevel", "error", "-y"} +
                                        arguments);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        tone_ = dir_.filePath("tone.m4a");
        long_video_short_sound_ = dir_.filePath("long video short sound.mp4");
        two_videos_ = dir_.filePath("two videos.mkv");
        silent_ = dir_.filePath("silent.mp4");
        brief_ = dir_.filePath("brief.mp4");
        cyrillic_ = dir_.filePath("видео проба.mp4");
        QVERIFY(
            ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440", "-t", "2.5", "-c:a", "aac", tone_}));
        // Each -t placed before an -i cuts that input, giving a 10.4 s video track followed by a
        // 7.9 s sound track.
        QVERIFY(ffmpeg({"-f", "lavfi", "-t", "10.4", "-i", "testsrc2=s=64x48:r=25", "-f", "lavfi",
                        "-t", "7.9", "-i", "sine=frequency=440", "-c:v", "libx264", "-preset",
                        "ultrafast", "-c:a", "aac", long_video_short_sound_}));
        // Both inputs are mapped as video tracks, with no sound. The first is 64x48 at 25 fps for
        // 2 s, the second 32x24 at 10 fps for 3 s.
        QVERIFY(ffmpeg({"-f",      "lavfi",     "-t",       "2", "-i",   "testsrc2=s=64x48:r=25",
                        "-f",      "lavfi",     "-t",       "3", "-i",   "testsrc2=s=32x24:r=10",
                        "-map",    "0",         "-map",     "1", "-c:v", "libx264",
                        "-preset", "ultrafast", two_videos_}));
        // Without the trailing true this clip has no sound track, as the silent test checks. With
        // it, the Cyrillic clip reports sound.
        QVERIFY(test_support::make_lavfi_clip(silent_, "testsrc2=s=64x48:r=25", 2));
        QVERIFY(test_support::make_lavfi_clip(brief_, "testsrc2=s=64x48:r=25", 0.5, true));
        QVERIFY(test_support::make_lavfi_clip(cyrillic_, "testsrc2=s=96x64:r=25", 2, true));
    }

    void an_audio_file_has_sound_and_a_trim_but_no_size() {
        QVERIFY(has_audio_stream(tone_));
        ScriptedRandom random;
        // A 2.5 s tone allows whole offsets from 0 to 2. The scripted source answers 1, and
        // finished() confirms that exactly this draw was made.
        random.expect_whole(0, 2, 1);
        QCOMPARE(trim_time_randomizer(tone_, random), std::int64_t{1});
        QVERIFY(random.finished());
        try {
            get_video_dimensions_mediainfo(tone_);
            QFAIL("an audio file has no picture size");
        } catch (const MediaProbeError& error) {
            // The message must match exactly, ending with the file's path.
            QCOMPARE(error.message(), "Не удалось получить размеры видео из " + tone_);
        }
    }

    void the_last_track_decides_the_trim() {
        // The video runs 10.4 s, the sound after it 7.9 s: the offset is drawn from 0 to 7.
        ScriptedRandom random;
        random.expect_whole(0, 7, 7);
        QCOMPARE(trim_time_randomizer(long_video_short_sound_, random), std::int64_t{7});
        QVERIFY(random.finished());
        const VideoDimensions size = get_video_dimensions_mediainfo(long_video_short_sound_);
        // Width and height come back as optional numbers, so each is checked for presence before
        // the comparison.
        QVERIFY(size.width && size.width->identical(Number(64)));
        QVERIFY(size.height && size.height->identical(Number(48)));
        QVERIFY(has_audio_stream(long_video_short_sound_));
    }

    void the_first_of_two_video_tracks_counts() {
        const VideoDimensions size = get_video_dimensions_mediainfo(two_videos_);
        QVERIFY(size.width->identical(Number(64)));
        QVERIFY(size.height->identical(Number(48)));
        const std::optional<VideoInfo> info = get_video_info_with_mediainfo(two_videos_);
        QVERIFY(info);
        // These are the first track's values: 2 s at 25 fps gives 50 frames. The second track's 3
        // s at 10 fps plays no part.
        QCOMPARE(info->fps, 25.0);
        QCOMPARE(info->duration, 2.0);
        QCOMPARE(info->total_frames, std::int64_t{50});
        QVERIFY(!has_audio_stream(two_videos_));
    }

    void short_and_silent_clips() {
        QVERIFY(!has_audio_stream(silent_));
        ScriptedRandom random;
        // A 0.5 s clip leaves only offset 0, yet the draw is still made.
        random.expect_whole(0, 0, 0);
        QCOMPARE(trim_time_randomizer(brief_, random), std::int64_t{0});
        QVERIFY(random.finished());
    }

    void a_cyrillic_name_reads() {
        QVERIFY(has_audio_stream(cyrillic_));
        QVERIFY(get_video_dimensions_mediainfo(cyrillic_).width->identical(Number(96)));
        QCOMPARE(get_video_info_with_mediainfo(cyrillic_)->total_frames, std::int64_t{50});
    }

    void every_probe_fails_naming_a_missing_or_unreadable_file() {
        // A missing file with a Cyrillic name and the directory itself are both unreadable.
        for (const QString& path : {dir_.filePath("нет.mp4"), dir_.path()}) {
            // True only when the probe threw MediaProbeError with a message naming the path.
            // Returning normally gives false.
            const auto names_it = [&path](const std::function<void()>& probe) {
                try {
                    probe();
                } catch (const MediaProbeError& error) {
                    return error.message().contains(path);
                }
                return false;
            };
            QVERIFY(names_it([&] { get_video_dimensions_mediainfo(path); }));
            QVERIFY(names_it([&] { has_audio_stream(path); }));
            // Called without a random source, so the probe's default one is used.
            QVERIFY(names_it([&] { trim_time_randomizer(path); }));
            QVERIFY(names_it([&] { get_video_info_with_mediainfo(path); }));
        }
    }

    void four_threads_probe_at_once() {
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                // Even threads read the Cyrillic clip and odd threads the other one, so two
                // threads share each file.
                const QString& clip = t % 2 == 0 ? cyrillic_ : long_video_short_sound_;
                const double width = t % 2 == 0 ? 96 : 64;
                for (int i = 0; i < 25; ++i) {
                    try {
                        const VideoDimensions size = get_video_dimensions_mediainfo(clip);
                        const std::optional<VideoInfo> info = get_video_info_with_mediainfo(clip);
                        // A missing or wrong width, empty info, a rate other than 25 or no sound
                        // counts as one failure.
                        if (!size.width || size.width->as_double() != width || !info ||
                            info->fps != 25.0 || !has_audio_stream(clip))
                            ++wrong;
                    } catch (...) {
                        // Any exception counts as well, so a single bad result in the 100 rounds
                        // fails the test.
                        ++wrong;
                    }
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
    }
};

QTEST_GUILESS_MAIN(MediaProbesTest)
#include "test_media_probes.moc"
