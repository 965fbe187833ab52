// Keeps a paused preview's picture on screen: GStreamer does not always deliver, or keep, the
// first frame of a video that is played and paused at once, and the video window can lose its
// picture when the window around it is resized.
#pragma once

#include <QObject>
#include <QTimer>
#include <QVideoFrame>

class QMediaPlayer;
class QVideoWidget;

class PreviewFrameKeeper : public QObject {
public:
    PreviewFrameKeeper(QMediaPlayer* player, QVideoWidget* video_widget, QObject* parent);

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

    QMediaPlayer* const player_;
    QVideoWidget* const video_widget_;
    QTimer settle_timer_;
    // The newest picture of the current video, shown again when the preview would go black.
    QVideoFrame last_frame_;
    bool first_frame_wanted_ = false;
    // Played by this keeper only to get a first frame, and paused again on that frame.
    bool playing_for_first_frame_ = false;
    bool repaint_wanted_ = false;
};
