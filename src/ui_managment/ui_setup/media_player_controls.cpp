// The two preview players of the main window and the player bar under each of them.
#include "ui_managment/ui_setup/media_player_controls.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTime>
#include <QUrl>
#include <QVideoWidget>

#include <algorithm>
#include <limits>

#include "main_window.h"
#include "ui_managment/ui_functions/usage_events.h"
#include "ui_managment/ui_setup/preview_frame_keeper.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

namespace {

const QString PLAY_ICON = QStringLiteral(":/resources/svg_icons/play_button.svg");
const QString PAUSE_ICON = QStringLiteral(":/resources/svg_icons/pause-pictavo.svg");
// This is the jump of the back and forward buttons, in milliseconds.
constexpr qint64 SKIP_MILLISECONDS = 10000;
// This is the number of milliseconds in a day; format_time reduces times by it so that QTime,
// which holds under a day, can take them.
constexpr qint64 DAY_MILLISECONDS = 24LL * 60 * 60 * 1000;

// Slider values are ints; a position past their range is pinned to its end.
int slider_value(qint64 milliseconds) {
    // A 30-day position of 2,592,000,000 ms exceeds INT_MAX (2,147,483,647) and becomes INT_MAX,
    // so the slider sits at its end instead of wrapping negative.
    return static_cast<int>(std::clamp<qint64>(milliseconds, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

} // namespace

// The widgets and objects of one side, named once so that both twins share their code.
struct MediaPlayerControls::Panel {
    // The player and audio output are this object's members, and the rest come from the window's
    // form. panel() rebuilds a Panel of plain pointers on each call.
    QMediaPlayer* player;
    QAudioOutput* audio_output;
    QVideoWidget* video_output;
    QSlider* volume_slider;
    QPushButton* play_button;
    QPushButton* back_button;
    QPushButton* forward_button;
    QSlider* position_slider;
    QLabel* current_time_label;
    QLabel* total_duration_label;
};

// Left is created before right. Each needs parent->ui already built, since create_player reads the
// form through panel().
MediaPlayerControls::MediaPlayerControls(MainWindow* window) : parent(window) {
    create_player(VideoSide::left);
    create_player(VideoSide::right);
}

MediaPlayerControls::~MediaPlayerControls() {
    // The keepers go first, while the players and video widgets they are connected to still exist.
    // Then the connections whose lambdas capture this are cut, so no later player signal calls
    // into this object.
    frame_keeper_left_.reset();
    frame_keeper_right_.reset();
    for (const QMetaObject::Connection& connection : connections_) {
        QObject::disconnect(connection);
    }
    // The video widgets may go before the players when the window frees its children.
    for (QMediaPlayer* player : {mediaPlayerLeft, mediaPlayerRight}) {
        if (player != nullptr) {
            player->stop();
            player->setVideoOutput(nullptr);
            player->setAudioOutput(nullptr);
        }
    }
}

MediaPlayerControls::Panel MediaPlayerControls::panel(VideoSide side) const {
    // The form and the member pointers are read fresh on each call, so a Panel always holds the
    // current player of that side.
    Ui_MainWindow* ui = parent->ui.get();
    if (side == VideoSide::left) {
        return {mediaPlayerLeft,
                audioOutputLeft,
                ui->videoPreviewLeft,
                ui->currentVolumeLeftHorizontalSlider,
                ui->playLeftButton,
                ui->tenSecondsBackLeftButton,
                ui->tenSecondsForwardLeftButton,
                ui->videoDurationLeftSlider,
                ui->currentTimeLeftTextLable,
                ui->videoTotalDurationLeftTextLable};
    }
    return {mediaPlayerRight,
            audioOutputRight,
            ui->videoPreviewRight,
            ui->currentVolumeRightHorizontalSlider,
            ui->playRightButton,
            ui->tenSecondsBackRightButton,
            ui->tenSecondsForwardRightButton,
            ui->videoDurationRightSlider,
            ui->currentTimeRightTextLable,
            ui->videoTotalDurationRightTextLable};
}

PreviewFrameKeeper* MediaPlayerControls::frame_keeper(VideoSide side) const {
    return (side == VideoSide::left ? frame_keeper_left_ : frame_keeper_right_).get();
}

void MediaPlayerControls::create_player(VideoSide side) {
    // Both objects are children of the window, so the window frees them, not this class.
    auto* player = new QMediaPlayer(parent);
    auto* audio_output = new QAudioOutput(parent);
    (side == VideoSide::left ? mediaPlayerLeft : mediaPlayerRight) = player;
    (side == VideoSide::left ? audioOutputLeft : audioOutputRight) = audio_output;

    // panel() is called only after the members above are set, because it reads
    // mediaPlayerLeft/Right and audioOutputLeft/Right.
    const Panel p = panel(side);
    player->setVideoOutput(p.video_output);
    player->setAudioOutput(audio_output);
    // Before the slider is connected, so that setting it starts no volume change.
    audio_output->setVolume(1.0);
    // A value of 100 on the slider matches volume 1.0 through change_volume's division by 100.
    p.volume_slider->setValue(100);

    (side == VideoSide::left ? frame_keeper_left_ : frame_keeper_right_) =
        std::make_unique<PreviewFrameKeeper>(player, p.video_output, nullptr);

    // The window is the context of each connection, so a connection also ends if the window goes
    // first. Its handle is kept for the destructor.
    connections_ << QObject::connect(p.volume_slider, &QSlider::valueChanged, parent,
                                     [this, side](int volume) { change_volume(side, volume); });
    // These two handlers update both the slider and the labels. setup_media_controls adds further
    // handlers on the same signals that move only the slider.
    connections_ << QObject::connect(
        player, &QMediaPlayer::positionChanged, parent,
        [this, side](qint64 position) { update_position(side, position); });
    connections_ << QObject::connect(
        player, &QMediaPlayer::durationChanged, parent,
        [this, side](qint64 duration) { update_duration(side, duration); });
}

void MediaPlayerControls::setup_media_controls_left() {
    setup_media_controls(VideoSide::left);
}
void MediaPlayerControls::setup_media_controls_right() {
    setup_media_controls(VideoSide::right);
}

// Each call adds its handlers again, so one call per side is what keeps each click acting once.
void MediaPlayerControls::setup_media_controls(VideoSide side) {
    const Panel p = panel(side);
    QMediaPlayer* player = p.player;
    QSlider* position_slider = p.position_slider;
    connections_ << QObject::connect(p.play_button, &QPushButton::clicked, parent,
                                     [this, side] { toggle_play_pause(side); });
    // The skip handlers capture the player and the keeper themselves rather than the side.
    PreviewFrameKeeper* keeper = frame_keeper(side);
    connections_ << QObject::connect(
        p.back_button, &QPushButton::clicked, parent, [player, keeper] {
            // The keeper is told first, so any muted first-frame play ends and the user's sound is
            // restored before the jump.
            keeper->hand_over_to_user();
            // At 4 s into a 60 s video, back gives 4000 − 10000 = −6000, which is clamped to 0.
            // Forward at 55 s gives 65000, which is clamped to 60000.
            player->setPosition(
                within_video(player->position() - SKIP_MILLISECONDS, player->duration()));
        });
    connections_ << QObject::connect(
        p.forward_button, &QPushButton::clicked, parent, [player, keeper] {
            keeper->hand_over_to_user();
            player->setPosition(
                within_video(player->position() + SKIP_MILLISECONDS, player->duration()));
        });
    // Seeking waits for the release, so a drag moves only the slider and the player jumps once.
    connections_ << QObject::connect(position_slider, &QSlider::sliderReleased, parent,
                                     [this, side] { seek_video(side); });
    // The slider is the context here, so this handler ends if the slider is destroyed.
    connections_ << QObject::connect(
        player, &QMediaPlayer::positionChanged, position_slider,
        [position_slider](qint64 position) { position_slider->setValue(slider_value(position)); });
    connections_ << QObject::connect(player, &QMediaPlayer::durationChanged, position_slider,
                                     [position_slider](qint64 duration) {
                                         position_slider->setMaximum(slider_value(duration));
                                     });
    connections_ << QObject::connect(player, &QMediaPlayer::playbackStateChanged, parent,
                                     [this, side](QMediaPlayer::PlaybackState state) {
                                         on_playback_state_changed(side, state);
                                     });
}

void MediaPlayerControls::load_video_left(const QString& video_path) {
    load_video(VideoSide::left, video_path);
}
void MediaPlayerControls::load_video_right(const QString& video_path) {
    load_video(VideoSide::right, video_path);
}

void MediaPlayerControls::load_video(VideoSide side, const QString& video_path) {
    // The old source is stopped and both outputs are detached first. They are attached again below
    // because stop_and_release_player leaves them null.
    stop_and_release_player(side);
    const Panel p = panel(side);
    p.player->setVideoOutput(p.video_output);
    p.player->setAudioOutput(p.audio_output);
    p.player->setSource(QUrl::fromLocalFile(video_path));
    p.player->setPosition(0);
    // Playing and pausing at once shows the first frame and leaves the player paused; the
    // keeper makes sure that frame reaches the screen.
    p.player->play();
    p.player->pause();
    // The keeper's last frame is cleared so the old video's picture is not put back over the new
    // one. The keeper then checks after its settle time.
    frame_keeper(side)->expect_first_frame();
}

void MediaPlayerControls::stop_and_release_player_left() {
    stop_and_release_player(VideoSide::left);
}
void MediaPlayerControls::stop_and_release_player_right() {
    stop_and_release_player(VideoSide::right);
}

void MediaPlayerControls::stop_and_release_player(VideoSide side) {
    QMediaPlayer* player = panel(side).player;
    player->stop();
    // The audio output is detached, and queued events are handled while the video widget is still
    // attached. The video output goes next, and the source is cleared last.
    player->setAudioOutput(nullptr);
    QCoreApplication::processEvents();
    player->setVideoOutput(nullptr);
    player->setSource(QUrl());
}

void MediaPlayerControls::toggle_play_pause_left() {
    toggle_play_pause(VideoSide::left);
}
void MediaPlayerControls::toggle_play_pause_right() {
    toggle_play_pause(VideoSide::right);
}

void MediaPlayerControls::toggle_play_pause(VideoSide side) {
    // The keeper lets go first, so a muted first-frame play cannot pause or mute what the user
    // asks for.
    frame_keeper(side)->hand_over_to_user();
    QMediaPlayer* player = panel(side).player;
    if (player->playbackState() == QMediaPlayer::PlayingState) {
        player->pause();
        // The usage event names the state asked for: pause when the player was playing, and play
        // otherwise, stopped included.
        send_window_event(QStringLiteral("video_preview_pause_toggled"));
    } else {
        player->play();
        send_window_event(QStringLiteral("video_preview_play_toggled"));
    }
}

void MediaPlayerControls::seek_video_left() {
    seek_video(VideoSide::left);
}
void MediaPlayerControls::seek_video_right() {
    seek_video(VideoSide::right);
}

void MediaPlayerControls::seek_video(VideoSide side) {
    frame_keeper(side)->hand_over_to_user();
    const Panel p = panel(side);
    // The slider value is in milliseconds, since positionChanged and durationChanged set it in
    // that unit.
    p.player->setPosition(p.position_slider->value());
}

void MediaPlayerControls::update_position_left(qint64 position) {
    update_position(VideoSide::left, position);
}
void MediaPlayerControls::update_position_right(qint64 position) {
    update_position(VideoSide::right, position);
}

void MediaPlayerControls::update_position(VideoSide side, qint64 position) {
    const Panel p = panel(side);
    // The slider is pinned at INT_MAX for very long positions. The label shows the position
    // clamped to the duration, so a position the backend reports past the end reads as the total
    // time.
    p.position_slider->setValue(slider_value(position));
    p.current_time_label->setText(format_time(within_video(position, p.player->duration())));
}

void MediaPlayerControls::update_duration_left(qint64 duration) {
    update_duration(VideoSide::left, duration);
}
void MediaPlayerControls::update_duration_right(qint64 duration) {
    update_duration(VideoSide::right, duration);
}

void MediaPlayerControls::update_duration(VideoSide side, qint64 duration) {
    const Panel p = panel(side);
    p.position_slider->setMaximum(slider_value(duration));
    // The label gets the raw duration, which format_time wraps past 24 hours; for example, 25 h
    // reads 01:00:00.
    p.total_duration_label->setText(format_time(duration));
}

void MediaPlayerControls::change_volume_left(int volume) {
    change_volume(VideoSide::left, volume);
}
void MediaPlayerControls::change_volume_right(int volume) {
    change_volume(VideoSide::right, volume);
}

void MediaPlayerControls::change_volume(VideoSide side, int volume) {
    // A slider value of 35 gives 35 / 100.0 = 0.35; the division is in double before narrowing to
    // float.
    panel(side).audio_output->setVolume(static_cast<float>(volume / 100.0));
}

void MediaPlayerControls::on_playback_state_changed_left(QMediaPlayer::PlaybackState state) {
    on_playback_state_changed(VideoSide::left, state);
}
void MediaPlayerControls::on_playback_state_changed_right(QMediaPlayer::PlaybackState state) {
    on_playback_state_changed(VideoSide::right, state);
}

void MediaPlayerControls::on_playback_state_changed(VideoSide side,
                                                    QMediaPlayer::PlaybackState state) {
    QPushButton* button = panel(side).play_button;
    // Only PlayingState shows the pause icon; stopped and paused both show play.
    switch (state) {
    case QMediaPlayer::StoppedState:
    case QMediaPlayer::PausedState:
        button->setIcon(QIcon(PLAY_ICON));
        break;
    case QMediaPlayer::PlayingState:
        button->setIcon(QIcon(PAUSE_ICON));
        break;
    }
}

// A position of 70000 with a duration of 60000 gives 60000. With a duration of 0 it stays 70000,
// and −500 gives 0 in either case.
qint64 MediaPlayerControls::within_video(qint64 position, qint64 duration) {
    // A duration not known yet (0 or less) bounds nothing but the start.
    return duration > 0 ? std::clamp<qint64>(position, 0, duration) : std::max<qint64>(position, 0);
}

QString MediaPlayerControls::format_time(qint64 milliseconds) {
    // Milliseconds are dropped, not rounded; the hours wrap like a clock's.
    qint64 of_day = milliseconds % DAY_MILLISECONDS;
    if (of_day < 0) {
        of_day += DAY_MILLISECONDS;
    }
    // of_day now lies between 0 and 86,399,999, which fits an int, so the cast cannot overflow.
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(of_day))
        .toString(QStringLiteral("HH:mm:ss"));
}
