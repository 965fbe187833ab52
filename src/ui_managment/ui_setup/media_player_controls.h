// The two preview players of the main window and the player bar under each of them.
#pragma once

#include <QList>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QString>

#include <memory>

class MainWindow;
class PreviewFrameKeeper;
class QAudioOutput;
enum class VideoSide;

class MediaPlayerControls {
public:
    // Needs the window's form already built; the players and audio outputs are the window's
    // children.
    explicit MediaPlayerControls(MainWindow* parent);
    ~MediaPlayerControls();
    MediaPlayerControls(const MediaPlayerControls&) = delete;
    MediaPlayerControls& operator=(const MediaPlayerControls&) = delete;

    void setup_media_controls_left();
    void setup_media_controls_right();

    void load_video_left(const QString& video_path);
    void load_video_right(const QString& video_path);
    // The twins' one body: the player of `side` stops, releases, loads `video_path` and shows
    // its first frame, paused.
    void load_video(VideoSide side, const QString& video_path);
    void stop_and_release_player_left();
    void stop_and_release_player_right();

    void toggle_play_pause_left();
    void toggle_play_pause_right();
    void seek_video_left();
    void seek_video_right();
    void update_position_left(qint64 position);
    void update_position_right(qint64 position);
    void update_duration_left(qint64 duration);
    void update_duration_right(qint64 duration);
    void change_volume_left(int volume);
    void change_volume_right(int volume);
    void on_playback_state_changed_left(QMediaPlayer::PlaybackState state);
    void on_playback_state_changed_right(QMediaPlayer::PlaybackState state);

    // `position` kept within 0 and `duration` (milliseconds). The player's backend does not
    // bound what it is asked for: past the end it reports the asked-for position while the
    // picture stays at its last frame.
    static qint64 within_video(qint64 position, qint64 duration);
    // "HH:mm:ss" of the time of day that lies `milliseconds` after midnight (hours wrap after 24).
    static QString format_time(qint64 milliseconds);

    MainWindow* parent;
    QMediaPlayer* mediaPlayerLeft = nullptr;
    QMediaPlayer* mediaPlayerRight = nullptr;
    QAudioOutput* audioOutputLeft = nullptr;
    QAudioOutput* audioOutputRight = nullptr;

private:
    struct Panel;
    Panel panel(VideoSide side) const;

    void create_player(VideoSide side);
    void setup_media_controls(VideoSide side);
    void stop_and_release_player(VideoSide side);
    void toggle_play_pause(VideoSide side);
    void seek_video(VideoSide side);
    void update_position(VideoSide side, qint64 position);
    void update_duration(VideoSide side, qint64 duration);
    void change_volume(VideoSide side, int volume);
    void on_playback_state_changed(VideoSide side, QMediaPlayer::PlaybackState state);

    PreviewFrameKeeper* frame_keeper(VideoSide side) const;

    // Every connection whose handler reaches this object; cut when it goes, since the players
    // themselves live on until the window frees its children.
    QList<QMetaObject::Connection> connections_;
    // Gone before the players and the video widgets they watch.
    std::unique_ptr<PreviewFrameKeeper> frame_keeper_left_;
    std::unique_ptr<PreviewFrameKeeper> frame_keeper_right_;
};
