// The comparison tool's frameless main window: form, grips, preview players, import and the
// comparison flow.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class Ui_MainWindow;
class WindowGrips;
class VideoImporter;
class MediaPlayerControls;
enum class VideoSide;
namespace similarity_detection {
class Worker;
enum class UnreadableVideos;
} // namespace similarity_detection

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The window is built hidden; whoever passes `on_ready_callback` is asked to show it once the
    // event loop runs again. Either callback may be empty.
    MainWindow(const QString& APP_VERSION, bool TEST_MODE,
               std::function<void(MainWindow*)> on_ready_callback,
               std::function<void(int)> on_progress_callback);
    ~MainWindow() override;

    // --- construction and hand-over -------------------------------------------------------
    void splash_screen_progress(int value);
    void initialize_properties(const QString& APP_VERSION, bool TEST_MODE);
    void setup_ui();
    void setup_ui_elements();
    void setup_signals();
    void setup_window_attributes();

    // --- frameless moving, resizing, maximise and minimise --------------------------------
    void initialize_grips();
    void update_grips();
    void set_grips_visibility(bool visible);
    QSet<QString> get_resize_directions(const QPoint& pos) const;
    static Qt::CursorShape get_cursor_shape(const QSet<QString>& directions);
    void toggle_window_size();
    void minimize_to_taskbar();

    // --- comparison flow ------------------------------------------------------------------
    // A video chosen for one side: stored as that side's path, loaded into its player (first
    // frame, paused), its preview page shown and its change button enabled; then the compare
    // button is enabled once both sides hold a video.
    void set_chosen_video(VideoSide side, const QString& video_path);
    void try_to_activate_similarity_check_button();
    void start_similarity_check();
    void update_progress(int value);
    void on_check_finished(bool success, int similarity);
    void cancel_similarity_check();
    // Shows the result frame. A window that is neither maximised nor full screen grows by the
    // frame's height, within its screen's available area; a maximised or full-screen one keeps
    // its size and state, its layout makes room, and it grows the same way once it is restored.
    void show_bottom_frame_with_resize();
    // The verdict text for a similarity percentage (0 to 100).
    static QString verdict_for_similarity(int similarity);
    // What the conclusion label says after a failed check, naming the videos FFmpeg could not
    // read.
    static QString failure_text(similarity_detection::UnreadableVideos unreadable);

    // --- shutdown -------------------------------------------------------------------------
    // The shutdown that a close gives, for a termination signal: a running comparison is
    // cancelled as the compare button cancels it (its FFmpeg stopped, its frames removed), the
    // players are released and "app_closed" is queued; but the usage events still unsent are
    // not waited for, as the program is about to end.
    void close_on_termination_signal();

    // --- referral link --------------------------------------------------------------------
    void open_website_referral_url();
    // The referral page for an installation's user identifier, every query value percent-encoded.
    static QUrl referral_url(const QString& user_id);

    bool TEST_MODE = false;
    QString APP_VERSION;
    std::function<void(int)> on_progress_callback;
    std::function<void(MainWindow*)> on_ready_callback;

    std::unique_ptr<Ui_MainWindow> ui;

    WindowGrips* grip_top_left = nullptr;
    WindowGrips* grip_top_right = nullptr;
    WindowGrips* grip_bottom_left = nullptr;
    WindowGrips* grip_bottom_right = nullptr;
    WindowGrips* grip_top = nullptr;
    WindowGrips* grip_bottom = nullptr;
    WindowGrips* grip_left = nullptr;
    WindowGrips* grip_right = nullptr;
    QList<WindowGrips*> grips;

    bool resizing = false;
    bool _dragging = false;
    std::optional<QPoint> start_pos;
    std::optional<QRect> start_geometry;
    int resize_margin = 10;
    QSet<QString> resize_directions;
    std::optional<QPoint> _startPos;

    std::unique_ptr<VideoImporter> video_importer;
    std::unique_ptr<MediaPlayerControls> media_controls;

    std::optional<QString> current_video_path_left;
    std::optional<QString> current_video_path_right;

    // Written on the GUI thread, read by the stop callback on the worker thread.
    std::atomic<bool> cancel_requested{false};
    bool comparisonProcessing = false;
    // Freed only after its thread has ended (see release_worker).
    std::unique_ptr<similarity_detection::Worker> worker;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void set_window_size_icon(const QString& resource_path);
    // The import and change buttons of both sides; a change button only where its side holds a
    // video.
    void set_video_choice_enabled(bool enabled);
    void release_worker();
    // Taller by the result frame's height, within the screen's available area.
    void grow_by_bottom_frame();
    // Grows the window once it stands restored from the maximised or full-screen state in which
    // the result frame was shown.
    void grow_if_restored_after_result();
    bool grow_when_restored_ = false;
    // False only for the close that a termination signal asks for.
    bool wait_for_usage_events_on_close_ = true;
    // Written by the worker's thread after a failed check, read by the finish on the GUI thread.
    std::atomic<similarity_detection::UnreadableVideos> unreadable_videos_{};

    // Where the windowing system does not let a client place its own top-level window (Wayland),
    // the compositor moves and resizes it instead.
    bool compositor_moves_windows() const;
};
