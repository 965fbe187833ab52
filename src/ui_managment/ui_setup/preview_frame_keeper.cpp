// Keeps a paused preview's picture on screen.
#include "ui_managment/ui_setup/preview_frame_keeper.h"

#include <QEvent>
#include <QMediaPlayer>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

// Long enough for GStreamer to follow a pause or a seek with its frame, short enough that the
// user hardly sees the black.
constexpr int SETTLE_MILLISECONDS = 300;

} // namespace

PreviewFrameKeeper::PreviewFrameKeeper(QMediaPlayer* player, QVideoWidget* video_widget,
                                       QObject* parent)
    : QObject(parent), player_(player), video_widget_(video_widget) {
    settle_timer_.setSingleShot(true);
    settle_timer_.setInterval(SETTLE_MILLISECONDS);
    connect(&settle_timer_, &QTimer::timeout, this, &PreviewFrameKeeper::check);
    connect(video_widget_->videoSink(), &QVideoSink::videoFrameChanged, this,
            &PreviewFrameKeeper::on_frame);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, &PreviewFrameKeeper::check_soon);
    connect(player_, &QMediaPlayer::playbackStateChanged, this, &PreviewFrameKeeper::check_soon);
    video_widget_->installEventFilter(this);
}

void PreviewFrameKeeper::expect_first_frame() {
    last_frame_ = QVideoFrame();
    first_frame_wanted_ = true;
    playing_for_first_frame_ = false;
    check_soon();
}

void PreviewFrameKeeper::hand_over_to_user() {
    first_frame_wanted_ = false;
    playing_for_first_frame_ = false;
}

bool PreviewFrameKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == video_widget_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        repaint_wanted_ = true;
        check_soon();
    }
    return QObject::eventFilter(watched, event);
}

void PreviewFrameKeeper::on_frame(const QVideoFrame& frame) {
    if (!frame.isValid()) {
        // A flush or a stop; a paused player may not follow it with a picture.
        check_soon();
        return;
    }
    last_frame_ = frame;
    first_frame_wanted_ = false;
    if (playing_for_first_frame_) {
        playing_for_first_frame_ = false;
        player_->pause();
    }
}

void PreviewFrameKeeper::check_soon() {
    settle_timer_.start();
}

void PreviewFrameKeeper::check() {
    const QMediaPlayer::MediaStatus status = player_->mediaStatus();
    const bool loaded = status == QMediaPlayer::LoadedMedia ||
                        status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia;
    if (player_->source().isEmpty() || !loaded ||
        player_->playbackState() != QMediaPlayer::PausedState) {
        return;
    }
    QVideoSink* sink = video_widget_->videoSink();
    const bool repaint = repaint_wanted_;
    repaint_wanted_ = false;
    if (sink->videoFrame().isValid()) {
        if (repaint) {
            // The video window draws only a changed frame; without a draw it keeps the picture
            // of its old size, cut off or shifted.
            const QVideoFrame shown = sink->videoFrame();
            sink->setVideoFrame(QVideoFrame());
            sink->setVideoFrame(shown);
        }
        return;
    }
    if (last_frame_.isValid()) {
        sink->setVideoFrame(last_frame_);
    } else if (first_frame_wanted_ && player_->hasVideo()) {
        // Pressing play always brings the picture: play until it is there, then pause on it.
        playing_for_first_frame_ = true;
        player_->play();
    }
}
