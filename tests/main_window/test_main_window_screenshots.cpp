// Pictures of the real window for the documentation: idle, with two videos, with a result, and
// with a copy that cannot be read.
// Runs only under an X server with VARIONNE_SCREENSHOT_DIR set; tools/take_screenshots.sh does it.
#include "support/core/time_limits.h"
#include "support/gui/screenshots.h"
#include <QGuiApplication>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include "main_window.h"
#include "support/core/media.h"
#include "support/core/programs.h"
#include "support/gui/main_window_fixture.h"
#include "ui_managment/ui_setup/media_player_controls.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

class TestMainWindowScreenshots : public QObject {
    Q_OBJECT

    QString out;

    void shoot(MainWindow& window, const QString& name) {
        QVERIFY(test_support::save_screen_picture(window, out, name, 1500));
    }

private Q_SLOTS:
    void initTestCase() {
        out = test_support::screenshot_folder();
        if (out.isEmpty())
            QSKIP(test_support::no_screenshot_folder);
    }

    void idle_loaded_and_result() {
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("original.mp4"));
        const QString copy = dir.filePath(QStringLiteral("copy.mp4"));
        QVERIFY(test_support::make_lavfi_clip(original, QStringLiteral("testsrc2=s=640x360:r=25"),
                                              12, true));
        QVERIFY(test_support::run_ffmpeg(
            {"-hide_banner", "-loglevel", "error", "-y", "-i", original, "-vf",
             "hflip,eq=brightness=0.06:saturation=1.3,crop=600:340", "-c:v", "libx264", "-pix_fmt",
             "yuv420p", "-c:a", "aac", copy}));

        auto window = test_support::make_window();
        window->move(40, 40);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), test_support::window_limit_ms()));
        shoot(*window, QStringLiteral("main_window_idle.png"));

        test_support::choose_video(*window, true, original);
        test_support::choose_video(*window, false, copy);
        QTRY_VERIFY_WITH_TIMEOUT(window->ui->videoTotalDurationRightTextLable->text() != "00:00:00",
                                 test_support::time_limit_ms(20000));
        // A seek asked of a player that is still loading its video is lost.
        for (QMediaPlayer* player :
             {window->media_controls->mediaPlayerLeft, window->media_controls->mediaPlayerRight})
            QTRY_VERIFY_WITH_TIMEOUT(player->mediaStatus() == QMediaPlayer::LoadedMedia ||
                                         player->mediaStatus() == QMediaPlayer::BufferedMedia,
                                     test_support::time_limit_ms(20000));
        // Move both previews a little into their clips, as a person looking at them would, and
        // wait for the frames at 4 s. GStreamer now and then shows no new frame after a seek of a
        // paused player; a person would move the slider again, and so does this.
        for (const auto& [slider, preview] :
             {std::pair{window->ui->videoDurationLeftSlider, window->ui->videoPreviewLeft},
              std::pair{window->ui->videoDurationRightSlider, window->ui->videoPreviewRight}}) {
            const auto at_4_s = [preview] {
                return preview->videoSink()->videoFrame().startTime() >= 3900000;
            };
            for (int attempt = 0; attempt < 5; ++attempt) {
                slider->setValue(4000);
                Q_EMIT slider->sliderReleased();
                if (QTest::qWaitFor(at_4_s, test_support::time_limit_ms(4000)))
                    break;
            }
            QVERIFY(at_4_s());
        }
        shoot(*window, QStringLiteral("main_window_two_videos.png"));

        QTest::mouseClick(window->ui->compareTwoVideosButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparisonProcessing,
                                 test_support::time_limit_ms(240000));
        shoot(*window, QStringLiteral("main_window_result.png"));

        // A sound file in place of the copy: the failure names the copy.
        const QString sound = dir.filePath(QStringLiteral("sound.mp4"));
        QVERIFY(test_support::make_audio_only_clip(sound, 12));
        test_support::choose_video(*window, false, sound);
        QTest::mouseClick(window->ui->compareTwoVideosButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparisonProcessing,
                                 test_support::time_limit_ms(240000));
        shoot(*window, QStringLiteral("main_window_unreadable_copy.png"));
        window->close();
    }
};

QTEST_MAIN(TestMainWindowScreenshots)
#include "test_main_window_screenshots.moc"
