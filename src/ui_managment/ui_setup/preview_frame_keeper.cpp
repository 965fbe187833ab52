// Keeps a paused preview's picture on screen.
#include "ui_managment/ui_setup/preview_frame_keeper.h"

#include <QAudioOutput>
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
    play_limit_timer_.setSingleShot(true);
    play_limit_timer_.setInterval(FIRST_FRAME_PLAY_LIMIT_MILLISECONDS);
    connect(&play_limit_timer_, &QTimer::timeout, this, [this] {
        // No frame will come: the preview stays without a picture, as the video gives none,
        // and the keeper plays it no more.
        first_frame_wanted_ = false;
        end_play_for_first_frame(true, true);
    });
    connect(video_widget_->videoSink(), &QVideoSink::videoFrameChanged, this,
            &PreviewFrameKeeper::on_frame);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, &PreviewFrameKeeper::check_soon);
    connect(player_, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                // Stopped by a release or a new load: the sound is the user's again.
                if (state == QMediaPlayer::StoppedState)
                    end_play_for_first_frame(false, false);
                check_soon();
            });
    video_widget_->installEventFilter(this);
}

PreviewFrameKeeper::~PreviewFrameKeeper() {
    end_play_for_first_frame(false, false);
}

void PreviewFrameKeeper::expect_first_frame() {
    end_play_for_first_frame(false, false);
    last_frame_ = QVideoFrame();
    first_frame_wanted_ = true;
    check_soon();
}

void PreviewFrameKeeper::hand_over_to_user() {
    first_frame_wanted_ = false;
    // The player plays on if the user wants it to, with the sound as the user set it.
    end_play_for_first_frame(false, false);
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
    end_play_for_first_frame(true, false);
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
    } else if (first_frame_wanted_ && player_->hasVideo() && !playing_for_first_frame_) {
        play_for_first_frame();
    }
}

void PreviewFrameKeeper::play_for_first_frame() {
    // Pressing play always brings the picture of a video that has one: play until it is there,
    // then pause on it. Muted, so that a video whose picture never comes plays no sound to a
    // preview that shows nothing, and no longer than the limit.
    playing_for_first_frame_ = true;
    muted_output_ = player_->audioOutput();
    if (muted_output_) {
        muted_before_ = muted_output_->isMuted();
        muted_output_->setMuted(true);
    }
    play_limit_timer_.start();
    player_->play();
}

void PreviewFrameKeeper::end_play_for_first_frame(bool pause, bool at_start) {
    if (!playing_for_first_frame_)
        return;
    playing_for_first_frame_ = false;
    play_limit_timer_.stop();
    // Paused before the sound comes back, so none of it is heard.
    if (pause) {
        player_->pause();
        if (at_start)
            player_->setPosition(0);
    }
    if (muted_output_)
        muted_output_->setMuted(muted_before_);
    muted_output_.clear();
}
