// Keeps a paused preview's picture on screen: GStreamer does not always deliver, or keep, the
// first frame of a video that is played and paused at once, and the video window can lose its
// picture when the window around it is resized.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVideoFrame>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

class PreviewFrameKeeper : public QObject {
public:
    // How long the keeper plays a video, muted, for a first frame that does not come. A video
    // that has frames brings one within a fraction of a second of playing; past this the keeper
    // gives up and leaves the player paused at the start.
    static constexpr int FIRST_FRAME_PLAY_LIMIT_MILLISECONDS = 3000;

    PreviewFrameKeeper(QMediaPlayer* player, QVideoWidget* video_widget, QObject* parent);
    // Gives the user's mute setting back when it still plays for a first frame.
    ~PreviewFrameKeeper() override;

    // A new video was set on the player: its first frame is wanted, the last one is forgotten.
    void expect_first_frame();
    // The user plays, pauses or moves the video: the player is theirs from now on.
    void hand_over_to_user();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_frame(const QVideoFrame& frame);
    // Looks again once the player and the window have settled.
    void check_soon();
    void check();
    // Plays muted until a frame comes or the limit passes.
    void play_for_first_frame();
    // Ends that play: pauses the player when asked to (at the start when `at_start`), and gives
    // the sound back as the user had it.
    void end_play_for_first_frame(bool pause, bool at_start);

    QMediaPlayer* const player_;
    QVideoWidget* const video_widget_;
    QTimer settle_timer_;
    // The newest picture of the current video, shown again when the preview would go black.
    QVideoFrame last_frame_;
    bool first_frame_wanted_ = false;
    // Played by this keeper only to get a first frame, and paused again on that frame.
    bool playing_for_first_frame_ = false;
    bool repaint_wanted_ = false;
    QTimer play_limit_timer_;
    // The audio output muted for that play, and whether the user had it muted before.
    QPointer<QAudioOutput> muted_output_;
    bool muted_before_ = false;
};
