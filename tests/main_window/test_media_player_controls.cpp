// The two preview players: loading a clip made by FFmpeg, the player bar and the release.
#include <QAudioOutput>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include "main_window.h"
#include "support/core/media.h"
#include "support/core/time_limits.h"
#include "support/gui/main_window_fixture.h"
#include "support/gui/widgets.h"
#include "ui_managment/ui_setup/media_player_controls.h"
#include "ui_managment/ui_setup/preview_frame_keeper.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

using test_support::EventRecorder;

namespace {

// Icon the play button shows while its video is paused or not loaded.
const QString PLAY = QStringLiteral(":/resources/svg_icons/play_button.svg");
// Icon the play button shows while its video plays.
const QString PAUSE = QStringLiteral(":/resources/svg_icons/pause-pictavo.svg");
// The player bar's own colour.
constexpr QRgb PANEL = qRgb(27, 27, 28);

} // namespace

// The clips are made once in initTestCase and kept in the temporary folder, which is deleted along
// with the test object.
class TestMediaPlayerControls : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // A 3 s test pattern at 320 by 240; the first-frame test checks this exact frame size.
    QString clip_3s;
    // A 2 s plain green clip, used to replace the 3 s clip and watch the duration change.
    QString clip_2s;
    // A 5 s clip, long enough for a skip to be clamped at both ends.
    QString clip_5s;
    // A clip whose picture starts 30 s after its sound, used to exercise the first-frame keeper.
    QString late_video;

private Q_SLOTS:
    // If any clip cannot be made, initTestCase fails and Qt Test skips every test that follows.
    void initTestCase() {
        QVERIFY(dir.isValid());
        clip_3s = dir.filePath(QStringLiteral("three.mp4"));
        clip_2s = dir.filePath(QStringLiteral("two.mp4"));
        QVERIFY(test_support::make_lavfi_clip(clip_3s, QStringLiteral("testsrc2=s=320x240:r=25"), 3,
                                              true));
        QVERIFY(test_support::make_lavfi_clip(clip_2s,
                                              QStringLiteral("color=c=green:s=160x120:r=25"), 2));
        late_video = dir.filePath(QStringLiteral("late_video.mkv"));
        QVERIFY(test_support::make_clip_with_late_video(late_video, 30));
        clip_5s = dir.filePath(QStringLiteral("five.mp4"));
        QVERIFY(
            test_support::make_lavfi_clip(clip_5s, QStringLiteral("testsrc2=s=160x120:r=25"), 5));
    }

    // Milliseconds are truncated and the hours wrap: 59999 ms gives 59 s; 3723999 ms gives 3723 s,
    // or 1 h 2 min 3 s; 25 h 61 s gives 25 mod 24 = 1 h, 1 min, 1 s.
    void time_text_data() {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("milliseconds are dropped") << qint64(59999) << "00:00:59";
        QTest::newRow("1 h 2 min 3.999 s") << qint64(3723999) << "01:02:03";
        QTest::newRow("hours wrap after 24") << qint64(25LL * 3600 * 1000 + 61000) << "01:01:01";
    }
    void time_text() {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(MediaPlayerControls::format_time(milliseconds), text);
    }

    void loaded_clip_shows_its_first_frame_paused() {
        // The icons are checked to load and to differ, so that the icon comparison below proves
        // something.
        QVERIFY(!QIcon(PLAY).isNull());
        QVERIFY(!test_support::same_icon(QIcon(PLAY), PAUSE, 16));
        auto window = test_support::make_window();
        window->show();
        Ui_MainWindow* ui = window->ui.get();
        MediaPlayerControls* controls = window->media_controls.get();

        // Only valid frames are kept, so an empty frame sent when the sink is cleared does not
        // count as the first picture.
        QList<QVideoFrame> frames;
        connect(ui->videoPreviewLeft->videoSink(), &QVideoSink::videoFrameChanged, this,
                [&](const QVideoFrame& frame) {
                    if (frame.isValid()) {
                        frames << frame;
                    }
                });
        test_support::choose_video(*window, true, clip_3s);

        // The duration is polled because loading is asynchronous; the slider's maximum and the
        // total-time label are checked once it is known.
        QTRY_COMPARE_WITH_TIMEOUT(controls->mediaPlayerLeft->duration(), qint64(3000),
                                  test_support::time_limit_ms(20000));
        QCOMPARE(ui->videoDurationLeftSlider->maximum(), 3000);
        QCOMPARE(ui->videoTotalDurationLeftTextLable->text(), QStringLiteral("00:00:03"));
        QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), test_support::time_limit_ms(20000));
        QCOMPARE(frames.first().size(), QSize(320, 240));
        // Loading ends paused on the first frame, with the play icon and the time at zero.
        QCOMPARE(controls->mediaPlayerLeft->playbackState(), QMediaPlayer::PausedState);
        QVERIFY(test_support::same_icon(ui->playLeftButton->icon(), PLAY, 16));
        QCOMPARE(ui->currentTimeLeftTextLable->text(), QStringLiteral("00:00:00"));
        // The right side is untouched.
        QVERIFY(controls->mediaPlayerRight->source().isEmpty());
    }

    void play_pause_toggle_and_seek() {
        auto window = test_support::make_window();
        window->show();
        Ui_MainWindow* ui = window->ui.get();
        QMediaPlayer* player = window->media_controls->mediaPlayerLeft;
        test_support::choose_video(*window, true, clip_3s);
        QTRY_COMPARE_WITH_TIMEOUT(player->duration(), qint64(3000),
                                  test_support::time_limit_ms(20000));
        // The recorder is made after loading, so only the two button clicks should appear in it.
        EventRecorder recorder;

        QTest::mouseClick(ui->playLeftButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState,
                                  test_support::event_limit_ms());
        QVERIFY(test_support::same_icon(ui->playLeftButton->icon(), PAUSE, 16));
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0, test_support::time_limit_ms(20000));
        // The position slider follows playback, so its value must also move away from zero.
        QTRY_VERIFY_WITH_TIMEOUT(ui->videoDurationLeftSlider->value() > 0,
                                 test_support::event_limit_ms());

        QTest::mouseClick(ui->playLeftButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PausedState,
                                  test_support::event_limit_ms());
        QVERIFY(test_support::same_icon(ui->playLeftButton->icon(), PLAY, 16));
        QCOMPARE(recorder.events,
                 (QStringList{"video_preview_play_toggled", "video_preview_pause_toggled"}));

        // Releasing the position slider moves the video to the slider's value.
        ui->videoDurationLeftSlider->setValue(2000);
        // setValue alone does not emit sliderReleased, so it is emitted by hand; the seek is tied
        // to the release, not to every change of value.
        Q_EMIT ui->videoDurationLeftSlider->sliderReleased();
        // Up to 100 ms either side of the 2000 asked for is accepted.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->position() - 2000) < 100,
                                 test_support::time_limit_ms(20000));
        QTRY_COMPARE_WITH_TIMEOUT(ui->currentTimeLeftTextLable->text(), QStringLiteral("00:00:02"),
                                  test_support::event_limit_ms());

        // Choosing the same file again reloads it from its first frame, paused.
        QTest::mouseClick(ui->playLeftButton, Qt::LeftButton);
        // Playback is left to run past 200 ms so that the reload's return to the start, below 100
        // ms, can be told apart.
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > 200, test_support::time_limit_ms(20000));
        test_support::choose_video(*window, true, clip_3s);
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PausedState,
                                  test_support::time_limit_ms(20000));
        QTRY_VERIFY_WITH_TIMEOUT(player->position() < 100, test_support::time_limit_ms(20000));
    }

    void skips_stay_within_the_video() {
        auto window = test_support::make_window();
        window->show();
        Ui_MainWindow* ui = window->ui.get();
        QMediaPlayer* player = window->media_controls->mediaPlayerLeft;
        test_support::choose_video(*window, true, clip_5s);
        QTRY_COMPARE_WITH_TIMEOUT(player->duration(), qint64(5000),
                                  test_support::time_limit_ms(20000));
        // Releases the position slider at `ms` until the player stands there. GStreamer can drop
        // a seek that comes while it still settles on the first frame (seen on loaded machines),
        // so the release is repeated, as a user would drag again.
        const auto seek_with_slider = [&](int ms) {
            // Up to 10 releases at the same value, each followed by a wait of up to 2000 ms
            // (scaled by time_limit_ms) for the player to arrive within 100 ms.
            for (int attempt = 0; attempt < 10; ++attempt) {
                ui->videoDurationLeftSlider->setValue(ms);
                Q_EMIT ui->videoDurationLeftSlider->sliderReleased();
                if (QTest::qWaitFor([&] { return qAbs(player->position() - ms) < 100; },
                                    test_support::time_limit_ms(2000)))
                    return true;
            }
            return false;
        };

        // Ten seconds forward from three seconds before the end ends at the end, and so does
        // the time label.
        QVERIFY(seek_with_slider(2000));
        QTest::mouseClick(ui->tenSecondsForwardLeftButton, Qt::LeftButton);
        // 2000 + 10000 = 12000 is past the 5000 end, so the player stops at 5000, and the slider
        // and label agree with it.
        QTRY_COMPARE_WITH_TIMEOUT(player->position(), qint64(5000),
                                  test_support::time_limit_ms(20000));
        QTRY_COMPARE_WITH_TIMEOUT(ui->currentTimeLeftTextLable->text(), QStringLiteral("00:00:05"),
                                  test_support::event_limit_ms());
        QCOMPARE(ui->videoDurationLeftSlider->value(), 5000);
        QTest::mouseClick(ui->tenSecondsForwardLeftButton, Qt::LeftButton);
        // A fixed wait is used because nothing should change here; a polling check would pass at
        // once.
        QTest::qWait(200);
        QCOMPARE(player->position(), qint64(5000));
        QCOMPARE(ui->currentTimeLeftTextLable->text(), QStringLiteral("00:00:05"));

        // Ten seconds back from four seconds ends at the start.
        QVERIFY(seek_with_slider(4000));
        // 4000 - 10000 = -6000 is before the start, so the position becomes 0.
        QTest::mouseClick(ui->tenSecondsBackLeftButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(player->position(), qint64(0),
                                  test_support::time_limit_ms(20000));
        QTRY_COMPARE_WITH_TIMEOUT(ui->currentTimeLeftTextLable->text(), QStringLiteral("00:00:00"),
                                  test_support::event_limit_ms());
    }

    // within_video clamps to the range 0 to duration, but while the duration is 0 (not known yet)
    // only the lower bound applies: 12000 stays as it is and -1 becomes 0.
    void positions_outside_the_video_data() {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("within");
        QTest::newRow("inside") << qint64(1500) << qint64(5000) << qint64(1500);
        QTest::newRow("past the end") << qint64(25000) << qint64(20000) << qint64(20000);
        QTest::newRow("before the start") << qint64(-8000) << qint64(20000) << qint64(0);
        QTest::newRow("duration not known yet") << qint64(12000) << qint64(0) << qint64(12000);
        QTest::newRow("before the start, duration not known")
            << qint64(-1) << qint64(0) << qint64(0);
    }
    void positions_outside_the_video() {
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(qint64, within);
        QCOMPARE(MediaPlayerControls::within_video(position, duration), within);
    }

    // The bar's buttons draw no square of their own: the bar's colour shows through them at
    // rest, and the player buttons light up grey under the pointer (the sound icon does not).
    void bar_buttons_at_rest_and_under_the_pointer_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QColor>("hover");
        // The grey that the player buttons show under the pointer; the sound rows expect the bar's
        // own colour even on hover.
        const QColor grey(87, 87, 87);
        QTest::newRow("back, left") << "tenSecondsBackLeftButton" << grey;
        QTest::newRow("play, left") << "playLeftButton" << grey;
        QTest::newRow("forward, left") << "tenSecondsForwardLeftButton" << grey;
        QTest::newRow("sound, left") << "soundLeftLabel" << QColor(PANEL);
        QTest::newRow("back, right") << "tenSecondsBackRightButton" << grey;
        QTest::newRow("play, right") << "playRightButton" << grey;
        QTest::newRow("forward, right") << "tenSecondsForwardRightButton" << grey;
        QTest::newRow("sound, right") << "soundRightLabel" << QColor(PANEL);
    }
    void bar_buttons_at_rest_and_under_the_pointer() {
        QFETCH(QString, button);
        QFETCH(QColor, hover);
        auto window = test_support::make_window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), test_support::window_limit_ms()));
        // Each row names a QPushButton by its object name; the lookup gives null if no button of
        // that type has the name.
        auto* target = window->findChild<QPushButton*>(button);
        QVERIFY(target);
        // The parent bar is grabbed, not the button, so the sampled pixels show whatever the bar
        // paints behind the button.
        QWidget* bar = target->parentWidget();
        // Beside the icon, half-way down: just inside the left and the right edge.
        const auto colours = [&] {
            const QImage image = bar->grab().toImage();
            const int middle = target->height() / 2;
            QList<QColor> found;
            // One pixel sampled a column in from the left edge and one a column in from the right
            // edge, both half-way down, each mapped into the bar's coordinates.
            for (const QPoint at : {QPoint(1, middle), QPoint(target->width() - 2, middle)})
                found << image.pixelColor(target->mapTo(bar, at));
            return found;
        };
        QCOMPARE(colours(), (QList<QColor>{QColor(PANEL), QColor(PANEL)}));

        QTest::mouseMove(target, QPoint(target->width() / 2, target->height() / 2));
        // Hover is only known after the move has been delivered, so underMouse is polled before
        // the colours are sampled again.
        QTRY_VERIFY_WITH_TIMEOUT(target->underMouse(), test_support::event_limit_ms());
        QCOMPARE(colours(), (QList<QColor>{hover, hover}));
    }

    // A video whose picture comes 30 s after its sound: the keeper of the first frame plays
    // it muted, gives up at its limit and leaves it paused at the start, and the user's sound
    // is as it was, muted or not.
    void a_first_frame_that_does_not_come_is_not_played_for_data() {
        QTest::addColumn<bool>("muted");
        QTest::newRow("sound on") << false;
        QTest::newRow("muted by the user") << true;
    }
    void a_first_frame_that_does_not_come_is_not_played_for() {
        QFETCH(bool, muted);
        auto window = test_support::make_window();
        window->show();
        Ui_MainWindow* ui = window->ui.get();
        QMediaPlayer* player = window->media_controls->mediaPlayerLeft;
        QAudioOutput* audio = window->media_controls->audioOutputLeft;
        // Volume 30 on the slider is 0.3 on the output, and it must still be 0.3 after the keeper
        // gives up.
        ui->currentVolumeLeftHorizontalSlider->setValue(30);
        audio->setMuted(muted);
        test_support::choose_video(*window, true, late_video);

        // The keeper plays for the picture, without a sound.
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState,
                                  test_support::time_limit_ms(20000));
        // The keeper plays muted even when the user had the sound on.
        QVERIFY(audio->isMuted());
        // It gives up at its limit, long before the picture would come.
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PausedState,
                                  PreviewFrameKeeper::FIRST_FRAME_PLAY_LIMIT_MILLISECONDS +
                                      test_support::time_limit_ms(7000));
        // Mute goes back to the user's choice and the volume keeps its 0.3.
        QCOMPARE(audio->isMuted(), muted);
        QCOMPARE(audio->volume(), 0.3f);
        QTRY_COMPARE_WITH_TIMEOUT(player->position(), qint64(0), test_support::time_limit_ms(5000));
        QVERIFY(test_support::same_icon(ui->playLeftButton->icon(), PLAY, 16));
        // And it does not play again.
        QTest::qWait(PreviewFrameKeeper::FIRST_FRAME_PLAY_LIMIT_MILLISECONDS + 500);
        QCOMPARE(player->playbackState(), QMediaPlayer::PausedState);
        QCOMPARE(audio->isMuted(), muted);
    }

    // What the user does while the keeper plays takes over as always, with the user's sound.
    void the_user_takes_over_from_the_keeper() {
        auto window = test_support::make_window();
        window->show();
        Ui_MainWindow* ui = window->ui.get();
        QMediaPlayer* player = window->media_controls->mediaPlayerLeft;
        QAudioOutput* audio = window->media_controls->audioOutputLeft;
        test_support::choose_video(*window, true, late_video);
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState,
                                  test_support::time_limit_ms(20000));
        QVERIFY(audio->isMuted());

        // A skip plays on from the new place, now with the sound.
        QTest::mouseClick(ui->tenSecondsForwardLeftButton, Qt::LeftButton);
        // The mute is lifted at once when the user skips, without waiting for the event loop.
        QVERIFY(!audio->isMuted());
        // The video still plays after the keeper's limit has passed, so the skip took control away
        // from the keeper.
        QTest::qWait(PreviewFrameKeeper::FIRST_FRAME_PLAY_LIMIT_MILLISECONDS + 500);
        QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
        QVERIFY(!audio->isMuted());
        // The play button pauses it, as it pauses any playing video.
        QTest::mouseClick(ui->playLeftButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PausedState,
                                  test_support::event_limit_ms());
        QVERIFY(!audio->isMuted());
    }

    // No video is loaded or shown, yet clicking play still records the usage event.
    void play_without_a_video_still_sends_its_event() {
        auto window = test_support::make_window();
        EventRecorder recorder;
        QTest::mouseClick(window->ui->playRightButton, Qt::LeftButton);
        QCOMPARE(recorder.events, QStringList{"video_preview_play_toggled"});
    }

    void volume_follows_the_slider() {
        auto window = test_support::make_window();
        MediaPlayerControls* controls = window->media_controls.get();
        // Both sliders start at 100, which is full volume, 1.0.
        QCOMPARE(window->ui->currentVolumeLeftHorizontalSlider->value(), 100);
        QCOMPARE(window->ui->currentVolumeRightHorizontalSlider->value(), 100);
        QCOMPARE(controls->audioOutputLeft->volume(), 1.0f);
        window->ui->currentVolumeLeftHorizontalSlider->setValue(35);
        // Slider 35 gives 0.35, and the right output keeps 1.0, so each side's volume is separate.
        QCOMPARE(controls->audioOutputLeft->volume(), 0.35f);
        QCOMPARE(controls->audioOutputRight->volume(), 1.0f);
        window->ui->currentVolumeRightHorizontalSlider->setValue(0);
        QCOMPARE(controls->audioOutputRight->volume(), 0.0f);
    }

    void second_video_replaces_the_first() {
        auto window = test_support::make_window();
        window->show();
        Ui_MainWindow* ui = window->ui.get();
        QMediaPlayer* player = window->media_controls->mediaPlayerRight;
        test_support::choose_video(*window, false, clip_3s);
        QTRY_COMPARE_WITH_TIMEOUT(player->duration(), qint64(3000),
                                  test_support::time_limit_ms(20000));
        test_support::choose_video(*window, false, clip_2s);
        // The source is set as soon as the file is chosen; the duration and everything that
        // depends on it are polled afterwards.
        QCOMPARE(player->source(), QUrl::fromLocalFile(clip_2s));
        QTRY_COMPARE_WITH_TIMEOUT(player->duration(), qint64(2000),
                                  test_support::time_limit_ms(20000));
        QCOMPARE(ui->videoDurationRightSlider->maximum(), 2000);
        QCOMPARE(ui->videoTotalDurationRightTextLable->text(), QStringLiteral("00:00:02"));
        // After the replacement, the player still draws into the right preview widget.
        QCOMPARE(player->videoOutput(), static_cast<QObject*>(ui->videoPreviewRight));
    }

    void release_leaves_the_player_empty() {
        auto window = test_support::make_window();
        window->show();
        MediaPlayerControls* controls = window->media_controls.get();
        test_support::choose_video(*window, true, clip_3s);
        QTest::mouseClick(window->ui->playLeftButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(controls->mediaPlayerLeft->playbackState(),
                                  QMediaPlayer::PlayingState, test_support::time_limit_ms(20000));
        // After release the player is stopped, its source is empty and it has no video or audio
        // output, the same state close_sequence expects before app_closed.
        controls->stop_and_release_player_left();
        QCOMPARE(controls->mediaPlayerLeft->playbackState(), QMediaPlayer::StoppedState);
        QVERIFY(controls->mediaPlayerLeft->source().isEmpty());
        QVERIFY(controls->mediaPlayerLeft->videoOutput() == nullptr);
        QVERIFY(controls->mediaPlayerLeft->audioOutput() == nullptr);
    }
};

// QTEST_MAIN creates the application object and runs every private slot; the .moc include follows
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMediaPlayerControls)
#include "test_media_player_controls.moc"
