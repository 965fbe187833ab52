// The comparison tool's frameless main window: form, grips, preview players, import and the
// comparison flow.
#include "main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QUrlQuery>
#include <QWindow>

#include <algorithm>

#include "analytics/analytics_core.h"
#include "constants.h"
#include "deployment_settings.h"
#include "platform/termination_signals.h"
#include "similarity_detection/video_indexing.h"
#include "similarity_detection/video_readability.h"
#include "similarity_detection/worker_class.h"
#include "ui_managment/ui_functions/usage_events.h"
#include "ui_managment/ui_functions/video_importer.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"
#include "ui_managment/ui_setup/classes_modifications/grip_window_resizing.h"
#include "ui_managment/ui_setup/media_player_controls.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"
#include "ui_managment/ui_setup/signals_setup.h"

namespace {

const QString MAXIMIZE_ICON = QStringLiteral(":/resources/svg_icons/maximize-pictavo.svg");
const QString NORMALIZE_ICON = QStringLiteral(":/resources/svg_icons/minimize-size-pictavo.svg");

const QString COMPARE_TEXT = QStringLiteral("Сравнить два видео");
const QString CANCEL_TEXT = QStringLiteral("Прервать проверку");
const QString WAITING_TEXT = QStringLiteral("Проверяем. Пожалуйста подождите...");
const QString CANCELLED_TEXT = QStringLiteral("Прервано пользователем.");
const QString FAILED_RATE_TEXT = QStringLiteral("Проверка не удалась.");
const QString FAILED_CONCLUSION_TEXT =
    QStringLiteral("Не удалось сравнить видео. Убедитесь, что оба файла открываются как видео, и "
                   "попробуйте ещё раз.");
const QString UNREADABLE_ORIGINAL_TEXT =
    QStringLiteral("Не удалось прочитать оригинальное видео: файл не открывается как видео. "
                   "Загрузите другой файл и попробуйте ещё раз.");
const QString UNREADABLE_COPY_TEXT =
    QStringLiteral("Не удалось прочитать уникализированное видео: файл не открывается как видео. "
                   "Загрузите другой файл и попробуйте ещё раз.");
const QString UNREADABLE_BOTH_TEXT =
    QStringLiteral("Не удалось прочитать ни оригинальное, ни уникализированное видео: файлы не "
                   "открываются как видео. Загрузите другие файлы и попробуйте ещё раз.");

} // namespace

// Builds in a fixed order: the form and grips, then importer and players, then signals, then the
// frameless attributes. setup_signals wires the players that setup_ui_elements creates, so it must
// come after it. The window is not shown here.
MainWindow::MainWindow(const QString& app_version, bool test_mode,
                       std::function<void(MainWindow*)> ready_callback,
                       std::function<void(int)> progress_callback)
    : QMainWindow(nullptr), TEST_MODE(test_mode),
      on_progress_callback(std::move(progress_callback)),
      on_ready_callback(std::move(ready_callback)) {
    // Resets the drag and resize state to idle before any widget exists. resize_margin is the
    // width, in widget coordinates, of the border band that get_resize_directions treats as an
    // edge.
    initialize_properties(app_version, test_mode);
    setup_ui();
    setup_ui_elements();
    setup_signals();
    setup_window_attributes();

    // Fixed values that only move the splash's progress forward. Without a progress callback they
    // go nowhere. The value 100 is reported only after the app_opened event has been sent.
    splash_screen_progress(58);
    splash_screen_progress(67);
    splash_screen_progress(72);
    splash_screen_progress(89);
    send_window_event(QStringLiteral("app_opened"));
    splash_screen_progress(100);

    if (on_ready_callback) {
        // From the event loop, so that the splash has stored the window before it shows it.
        QTimer::singleShot(0, this, [this] {
            // Checked again inside because the lambda runs later and reads the member, not the
            // value seen at construction.
            if (on_ready_callback) {
                on_ready_callback(this);
            }
        });
    }
}

// A running worker is told to stop through the same flag its stop callback reads. release_worker
// then waits for its thread before freeing it, so the thread has ended before the window's members
// go.
MainWindow::~MainWindow() {
    if (worker) {
        cancel_requested = true;
        worker->stop();
    }
    release_worker();
}

// Forwards to the splash's callback. A window built without one reports nothing.
void MainWindow::splash_screen_progress(int value) {
    if (on_progress_callback) {
        on_progress_callback(value);
    }
}

void MainWindow::initialize_properties(const QString& app_version, bool test_mode) {
    APP_VERSION = app_version;
    TEST_MODE = test_mode;
    resizing = false;
    _dragging = false;
    start_pos.reset();
    start_geometry.reset();
    resize_margin = 10;
}

void MainWindow::setup_ui() {
    // The form's widgets become children of this window through setupUi(this).
    ui = std::make_unique<Ui_MainWindow>();
    ui->setupUi(this);
    // After the form, so that the grips lie above its widgets along the border.
    initialize_grips();
    // Both sides start on their import pages. set_chosen_video switches a side to its preview
    // page.
    ui->videoPreviewLeftStackedWidget->setCurrentWidget(ui->importVideoPreviewPageInLeftWidget);
    ui->videoPreviewRightStackedWidget->setCurrentWidget(ui->importVideoPreviewPageInRightWidget);
    // Stays hidden until the first comparison. start_similarity_check tests isHidden so that it
    // shows and grows the window only once.
    ui->bottomFrame->hide();
}

void MainWindow::setup_ui_elements() {
    // Both take this window. setup_signals then wires the players, so it must run after this.
    video_importer = std::make_unique<VideoImporter>(this);
    media_controls = std::make_unique<MediaPlayerControls>(this);
    current_video_path_left.reset();
    current_video_path_right.reset();
    // No check is running or cancelled at start.
    cancel_requested = false;
    comparisonProcessing = false;
}

void MainWindow::setup_signals() {
    setup_main_window_signals(this);
    media_controls->setup_media_controls_left();
    media_controls->setup_media_controls_right();
}

void MainWindow::setup_window_attributes() {
    // With no system frame, moving and resizing are done by the mouse handlers and the grips, and
    // maximise and minimise by the header buttons.
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

// --- frameless moving, resizing, maximise and minimise ------------------------------------

void MainWindow::initialize_grips() {
    // Eight grips, one for each edge and corner, each given its name and the form and parented to
    // this window. The grips list lets update_grips and set_grips_visibility treat them all alike.
    grip_top_left = new WindowGrips(this, QStringLiteral("top_left"), ui.get());
    grip_top_right = new WindowGrips(this, QStringLiteral("top_right"), ui.get());
    grip_bottom_left = new WindowGrips(this, QStringLiteral("bottom_left"), ui.get());
    grip_bottom_right = new WindowGrips(this, QStringLiteral("bottom_right"), ui.get());
    grip_top = new WindowGrips(this, QStringLiteral("top"), ui.get());
    grip_bottom = new WindowGrips(this, QStringLiteral("bottom"), ui.get());
    grip_left = new WindowGrips(this, QStringLiteral("left"), ui.get());
    grip_right = new WindowGrips(this, QStringLiteral("right"), ui.get());
    grips = {grip_top_left, grip_top_right, grip_bottom_left, grip_bottom_right,
             grip_top,      grip_bottom,    grip_left,        grip_right};
}

void MainWindow::update_grips() {
    // Called from resizeEvent, so each grip follows the window's new border.
    for (WindowGrips* grip : grips) {
        grip->update_grip_position();
    }
}

// Hidden while maximised and shown again on restore, as toggle_window_size and the header press
// do.
void MainWindow::set_grips_visibility(bool visible) {
    for (WindowGrips* grip : grips) {
        grip->setVisible(visible);
    }
}

// A point within resize_margin of an edge names that edge. Left wins over right and top over
// bottom, so at most one of each pair is present. Example with margin 10 on an 800×600 window:
// (5,595) gives left and bottom, since 595 > 590. (400,300) gives an empty set, which
// mousePressEvent treats as a drag.
QSet<QString> MainWindow::get_resize_directions(const QPoint& pos) const {
    QSet<QString> directions;
    const QRect r = rect();
    if (pos.x() < resize_margin) {
        directions.insert(QStringLiteral("left"));
    } else if (pos.x() > r.width() - resize_margin) {
        directions.insert(QStringLiteral("right"));
    }
    if (pos.y() < resize_margin) {
        directions.insert(QStringLiteral("top"));
    } else if (pos.y() > r.height() - resize_margin) {
        directions.insert(QStringLiteral("bottom"));
    }
    return directions;
}

Qt::CursorShape MainWindow::get_cursor_shape(const QSet<QString>& directions) {
    const bool left = directions.contains(QStringLiteral("left"));
    const bool right = directions.contains(QStringLiteral("right"));
    const bool top = directions.contains(QStringLiteral("top"));
    const bool bottom = directions.contains(QStringLiteral("bottom"));
    // Opposite corners share a cursor: top-left and bottom-right take the falling diagonal,
    // top-right and bottom-left the rising one. A single edge gives the horizontal or vertical
    // cursor, and no edge gives the arrow.
    if ((left && top) || (right && bottom)) {
        return Qt::SizeFDiagCursor;
    }
    if ((right && top) || (left && bottom)) {
        return Qt::SizeBDiagCursor;
    }
    if (left || right) {
        return Qt::SizeHorCursor;
    }
    if (top || bottom) {
        return Qt::SizeVerCursor;
    }
    return Qt::ArrowCursor;
}

void MainWindow::toggle_window_size() {
    // Restoring sets the maximise icon and brings the grips back. Maximising sets the restore icon
    // and hides the grips, as mousePressEvent does not resize a maximised window.
    if (isMaximized()) {
        showNormal();
        set_window_size_icon(MAXIMIZE_ICON);
        set_grips_visibility(true);
        send_window_event(QStringLiteral("window_normalized"));
    } else {
        showMaximized();
        set_window_size_icon(NORMALIZE_ICON);
        set_grips_visibility(false);
        send_window_event(QStringLiteral("window_maximized"));
    }
}

void MainWindow::minimize_to_taskbar() {
    // The event is sent before the window is minimised.
    send_window_event(QStringLiteral("window_minimized_to_taskbar"));
    showMinimized();
}

void MainWindow::set_window_size_icon(const QString& resource_path) {
    ui->headerChangeWindowSize->setIcon(QIcon(resource_path));
}

bool MainWindow::compositor_moves_windows() const {
    // Judged only by the platform plugin's name: any name starting with "wayland".
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    // Grips are repositioned on every resize. A pending growth after a result shown while
    // maximised is retried here as well as in changeEvent, since either the state or the geometry
    // may arrive last.
    update_grips();
    QMainWindow::resizeEvent(event);
    if (grow_when_restored_) {
        // Not from inside the resize that is being delivered.
        QTimer::singleShot(0, this, &MainWindow::grow_if_restored_after_result);
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A state change may end maximised or full screen. grow_if_restored_after_result itself checks
    // whether the window now stands restored.
    if (event->type() == QEvent::WindowStateChange && grow_when_restored_) {
        QTimer::singleShot(0, this, &MainWindow::grow_if_restored_after_result);
    }
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint global = event->globalPosition().toPoint();
        // Pressing the header of a maximised window restores it. It is placed so that the pressed
        // point keeps its local position under the cursor, like dragging a title bar. The press
        // then goes on to start a drag below.
        if (ui->headerFrame->geometry().contains(event->pos()) && isMaximized()) {
            showNormal();
            set_window_size_icon(MAXIMIZE_ICON);
            move(global - event->pos());
            set_grips_visibility(true);
        }
        // Still maximised, that is after a press outside the header, nothing is started.
        if (!isMaximized()) {
            const QSet<QString> directions = get_resize_directions(event->pos());
            // Where the compositor moves windows, the press is handed to it: any edge asks for a
            // system resize and no edge for a system move. If the request fails, control falls
            // through to the window's own resize or drag.
            if (compositor_moves_windows() && windowHandle() != nullptr) {
                Qt::Edges edges;
                if (directions.contains(QStringLiteral("left")))
                    edges |= Qt::LeftEdge;
                if (directions.contains(QStringLiteral("right")))
                    edges |= Qt::RightEdge;
                if (directions.contains(QStringLiteral("top")))
                    edges |= Qt::TopEdge;
                if (directions.contains(QStringLiteral("bottom")))
                    edges |= Qt::BottomEdge;
                if (edges ? windowHandle()->startSystemResize(edges)
                          : windowHandle()->startSystemMove()) {
                    QMainWindow::mousePressEvent(event);
                    return;
                }
            }
            // The press point and geometry become the fixed origin of the resize. mouseMoveEvent
            // computes every new geometry from them, not from the previous move.
            if (!directions.isEmpty()) {
                resizing = true;
                start_pos = global;
                start_geometry = geometry();
                resize_directions = directions;
            } else {
                // A drag keeps a moving origin instead: mouseMoveEvent replaces it after each
                // step.
                _startPos = global;
                _dragging = true;
            }
        }
    }
    QMainWindow::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    // A resize takes precedence over a drag. With neither active, only the cursor shape follows
    // the border under the pointer.
    if (resizing && start_pos && start_geometry) {
        // The delta from the press is applied to the saved geometry. Example: the right edge
        // pressed at x=1000 on an 800-wide window and moved to 1050 gives delta 50 and width 850.
        const QPoint delta = global - *start_pos;
        QRect new_geometry = *start_geometry;
        const bool left = resize_directions.contains(QStringLiteral("left"));
        const bool top = resize_directions.contains(QStringLiteral("top"));
        if (resize_directions.contains(QStringLiteral("right"))) {
            new_geometry.setRight(new_geometry.right() + delta.x());
        }
        if (resize_directions.contains(QStringLiteral("bottom"))) {
            new_geometry.setBottom(new_geometry.bottom() + delta.y());
        }
        if (left) {
            new_geometry.setLeft(new_geometry.left() + delta.x());
        }
        if (top) {
            new_geometry.setTop(new_geometry.top() + delta.y());
        }
        // At the minimum size the edge being dragged stops; the opposite edge stays where it
        // is, so dragging the left or top edge too far does not push the window along.
        if (new_geometry.width() < minimumWidth()) {
            if (left) {
                // Example: minimum width 400, window left 0 and right 799, left edge dragged to
                // 500. The width is then 300, so the left edge becomes 799 − 400 + 1 = 400 and the
                // width 400.
                new_geometry.setLeft(new_geometry.right() - minimumWidth() + 1);
            } else {
                // Otherwise the left edge stays put and setWidth moves the right edge, including
                // when only top or bottom was dragged.
                new_geometry.setWidth(minimumWidth());
            }
        }
        if (new_geometry.height() < minimumHeight()) {
            if (top) {
                new_geometry.setTop(new_geometry.bottom() - minimumHeight() + 1);
            } else {
                new_geometry.setHeight(minimumHeight());
            }
        }
        setGeometry(new_geometry);
    } else if (_dragging && _startPos) {
        const QPoint delta = global - *_startPos;
        move(pos() + delta);
        _startPos = global;
    } else {
        const Qt::CursorShape shape = get_cursor_shape(get_resize_directions(event->pos()));
        // Set only when the shape differs, so the same cursor is not set again on every move.
        if (shape != cursor().shape()) {
            setCursor(QCursor(shape));
        }
    }
}

// A release of any button ends both a resize and a drag. start_pos and start_geometry are kept,
// but with resizing false they are no longer used.
void MainWindow::mouseReleaseEvent(QMouseEvent* /*event*/) {
    _startPos.reset();
    resizing = false;
    _dragging = false;
}

// --- comparison flow ------------------------------------------------------------------------

void MainWindow::set_chosen_video(VideoSide side, const QString& video_path) {
    const bool left = side == VideoSide::left;
    // A reference to the side's member, so the assignment below updates the window's stored path.
    std::optional<QString>& stored = left ? current_video_path_left : current_video_path_right;
    stored = video_path;
    media_controls->load_video(side, *stored);
    QStackedWidget* preview =
        left ? ui->videoPreviewLeftStackedWidget : ui->videoPreviewRightStackedWidget;
    preview->setCurrentWidget(left ? ui->videoPreviewPageInLeftWidget
                                   : ui->videoPreviewPageInRightWidget);
    (left ? ui->changeVideoLeftButton : ui->changeVideoRightButton)->setEnabled(true);
    // A result on screen belongs to the pair it was computed for, not to this one: its texts and
    // its progress go.
    ui->similarityRateResultLabel->clear();
    ui->similarityConclusionResultLabel->clear();
    ui->comparsionProgressBar->set_value(0);
    // Enables compare only when both sides hold a non-empty path.
    try_to_activate_similarity_check_button();
}

void MainWindow::try_to_activate_similarity_check_button() {
    // An unset path and an empty path both count as no video. This method only enables the button;
    // nothing here turns it off.
    const bool left = current_video_path_left && !current_video_path_left->isEmpty();
    const bool right = current_video_path_right && !current_video_path_right->isEmpty();
    if (left && right) {
        ui->compareTwoVideosButton->setEnabled(true);
    }
}

void MainWindow::start_similarity_check() {
    // The compare button doubles as the cancel button: a press while a check runs cancels it
    // instead of starting a second one.
    if (comparisonProcessing) {
        cancel_similarity_check();
        return;
    }
    // Hidden only until the first comparison; isVisible() would also be false while the whole
    // window is hidden, and the window would then grow at every start.
    if (ui->bottomFrame->isHidden()) {
        show_bottom_frame_with_resize();
    }
    // Labels, progress, the cancel flag and the unreadable mark are reset before the new worker
    // exists. Nothing from the previous run shows, and this run's finish does not read anything
    // left over from it.
    ui->similarityRateResultLabel->setText(WAITING_TEXT);
    ui->similarityConclusionResultLabel->setText(WAITING_TEXT);
    ui->compareTwoVideosButton->setText(CANCEL_TEXT);
    ui->comparsionProgressBar->set_value(0);
    cancel_requested = false;
    unreadable_videos_ = similarity_detection::UnreadableVideos::none;
    // A video changed mid-run would stand beside the verdict of the pair that was compared.
    set_video_choice_enabled(false);

    // The previous comparison's finish has been handled, so its thread is at its very end.
    release_worker();
    // The paths are taken now: choosing another video meanwhile does not change this comparison.
    similarity_detection::SimilarityCheckArguments kwargs;
    // Copied into the arguments. An unset side gives an empty path.
    kwargs.ffmpeg_path = FFMPEG_PATH();
    kwargs.original_video = current_video_path_left.value_or(QString());
    kwargs.copy_video_path = current_video_path_right.value_or(QString());
    // The worker goes on while this returns true. It turns false as soon as a cancel or the
    // destructor sets cancel_requested.
    kwargs.stop_callback = [this] { return !cancel_requested.load(); };
    worker = std::make_unique<similarity_detection::Worker>(
        [this](const similarity_detection::SimilarityCheckArguments& arguments) {
            // Runs on the worker's thread. Besides its arguments it writes only the atomic
            // unreadable_videos_, which on_check_finished reads after the finished signal.
            similarity_detection::SimilarityResult result =
                similarity_detection::check_video_similarity_with_indexing(arguments);
            if (result.is_failed()) {
                // The check stops at its first error, so the copy may be untried: ask FFmpeg
                // about each video on its own.
                unreadable_videos_ = similarity_detection::find_unreadable_videos(
                    arguments.ffmpeg_path, arguments.original_video, arguments.copy_video_path,
                    platform::stop_requested_from(arguments.stop_callback));
            }
            return result;
        },
        std::move(kwargs));
    // Both connections take this window as context, so the slots run on the GUI thread even though
    // the worker emits from its own thread.
    connect(worker.get(), &similarity_detection::Worker::progress, this,
            &MainWindow::update_progress);
    connect(worker.get(), &similarity_detection::Worker::finished, this,
            &MainWindow::on_check_finished);
    worker->start();
    // From here on a press of the compare button cancels this run.
    comparisonProcessing = true;
    send_window_event(QStringLiteral("similarity_check_started"));
}

void MainWindow::update_progress(int value) {
    ui->comparsionProgressBar->set_value(value);
}

QString MainWindow::verdict_for_similarity(int similarity) {
    // The bands are half-open: exactly 100, [90,100), [70,90), [50,70) and [30,50). Anything else,
    // below 30 or above 100, gets the last text. Example: 89 falls in [70,90).
    if (similarity == 100) {
        return QStringLiteral(
            "Это одно и тоже видео. Не рекомендуем загружать такие видео со своих аккаунтов.");
    }
    if (90 <= similarity && similarity < 100) {
        return QStringLiteral(
            "Это одно и тоже видео. Возможно Вы внесли минимальные изменения. Можно попробовать "
            "загрузить "
            "такие видео на аккаунты в небольшем количестве - возможно будут наберать просмотры.");
    }
    if (70 <= similarity && similarity < 90) {
        return QStringLiteral("Скорее всего, это одно и тоже видео. Довольно много изменений, но "
                              "уникальность видео под вопросом.");
    }
    if (50 <= similarity && similarity < 70) {
        return QStringLiteral(
            "Вполне возможно, что это одно и тоже видео. Стоит отметить, что количество изменений "
            "очень "
            "большое и это могут быть два разных ролика. Такую оценку могут иметь эдиты.");
    }
    if (30 <= similarity && similarity < 50) {
        return QStringLiteral("Скорее всего это два разных видео. Если Вы уникализировали видео, "
                              "то это хороший результат.");
    }
    return QStringLiteral("Это два разных видео.");
}

void MainWindow::on_check_finished(bool success, int similarity) {
    // After a cancel, the cancelled texts are already in the labels and stay there. Only the
    // button label, the video choice and the running flag are reset.
    if (!cancel_requested) {
        if (success) {
            // Example: 87 shows as "87 %" with the verdict for [70,90).
            ui->similarityRateResultLabel->setText(QString::number(similarity) +
                                                   QStringLiteral(" %"));
            ui->similarityConclusionResultLabel->setText(verdict_for_similarity(similarity));
        } else {
            // A failed check has no percentage: saying "0 %" with a verdict would be a wrong
            // result.
            ui->similarityRateResultLabel->setText(FAILED_RATE_TEXT);
            ui->similarityConclusionResultLabel->setText(failure_text(unreadable_videos_));
        }
    }
    ui->compareTwoVideosButton->setText(COMPARE_TEXT);
    set_video_choice_enabled(true);
    comparisonProcessing = false;
    send_window_event(QStringLiteral("similarity_check_finished"));
}

void MainWindow::cancel_similarity_check() {
    // The flag is set before the stop, so both the stop callback and the later on_check_finished
    // see the cancel.
    cancel_requested = true;
    ui->compareTwoVideosButton->setText(COMPARE_TEXT);
    ui->similarityConclusionResultLabel->setText(CANCELLED_TEXT);
    ui->similarityRateResultLabel->setText(CANCELLED_TEXT);
    // The wait below holds the GUI thread until the check has stopped its FFmpeg; paint the new
    // texts first so that the user sees the cancel at once.
    ui->compareTwoVideosButton->repaint();
    ui->similarityConclusionResultLabel->repaint();
    ui->similarityRateResultLabel->repaint();
    // The GUI thread blocks until the worker's thread has returned. Its finished signal is still
    // queued and is handled later by on_check_finished, which keeps the cancelled texts.
    if (worker) {
        worker->stop();
        worker->wait();
    }
    send_window_event(QStringLiteral("similarity_check_canceled"));
}

QString MainWindow::failure_text(similarity_detection::UnreadableVideos unreadable) {
    // none, and any value not listed, falls back to the general failure text.
    switch (unreadable) {
    case similarity_detection::UnreadableVideos::original:
        return UNREADABLE_ORIGINAL_TEXT;
    case similarity_detection::UnreadableVideos::copy:
        return UNREADABLE_COPY_TEXT;
    case similarity_detection::UnreadableVideos::both:
        return UNREADABLE_BOTH_TEXT;
    case similarity_detection::UnreadableVideos::none:
        break;
    }
    return FAILED_CONCLUSION_TEXT;
}

void MainWindow::show_bottom_frame_with_resize() {
    ui->bottomFrame->setVisible(true);
    // Resizing a maximised or full-screen window would end that state behind the header
    // button's back (it would still offer "restore") and push the result off the screen. The
    // size it goes back to has no room for the frame yet: it grows once restored.
    if (isMaximized() || isFullScreen()) {
        // Remembered, so that resizeEvent and changeEvent try the growth once the window is
        // restored.
        grow_when_restored_ = true;
        return;
    }
    grow_by_bottom_frame();
}

void MainWindow::grow_if_restored_after_result() {
    // Waits while the window is maximised, full screen or minimised.
    if (!grow_when_restored_ ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        return;
    }
    // The windowing system may report the new state before the restored geometry.
    const QScreen* screen_of_window = screen();
    // A geometry still equal to the screen's area is taken as not yet restored, so the growth
    // waits for a later event.
    if (screen_of_window != nullptr && (geometry() == screen_of_window->availableGeometry() ||
                                        geometry() == screen_of_window->geometry())) {
        return;
    }
    // Cleared before growing, so the resize this causes does not schedule a second growth.
    grow_when_restored_ = false;
    grow_by_bottom_frame();
}

void MainWindow::grow_by_bottom_frame() {
    const QSize current = size();
    const QSize hint = ui->bottomFrame->sizeHint();
    int height = current.height() + hint.height();
    const QScreen* screen_of_window = screen();
    // Without a screen there is no area to keep within, so the full frame height is added.
    if (screen_of_window == nullptr) {
        resize(current.width(), height);
        return;
    }
    const QRect available = screen_of_window->availableGeometry();
    // Never shorter than now, even on a screen that is already too low for the window.
    height = std::max(current.height(), std::min(height, available.height()));
    resize(current.width(), height);
    // Grown downwards past the screen's edge, the window moves up so that the result is seen.
    const int overflow = geometry().bottom() - available.bottom();
    if (overflow > 0) {
        // Example: available bottom 1039 and window bottom 1139 give overflow 100, so the window
        // moves up 100 but never above available.top().
        move(x(), std::max(available.top(), y() - overflow));
    }
}

void MainWindow::set_video_choice_enabled(bool enabled) {
    ui->importVideoLeftButton->setEnabled(enabled);
    ui->importVideoRightButton->setEnabled(enabled);
    ui->changeVideoLeftButton->setEnabled(enabled && current_video_path_left.has_value());
    ui->changeVideoRightButton->setEnabled(enabled && current_video_path_right.has_value());
}

void MainWindow::release_worker() {
    // The worker's thread runs a lambda that captures this window, so the worker is freed only
    // after wait returns. With no worker this does nothing.
    if (worker) {
        worker->wait();
        worker.reset();
    }
}

// --- shutdown ---------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
    // A comparison still running would outlive the window with its FFmpeg and temporary files:
    // stop it like a cancel and handle its finish now, before the event loop ends.
    // A comparison already cancelled only waits for its finish to be handled.
    if (comparisonProcessing) {
        // A check already cancelled is not cancelled again, so its texts and event are not
        // repeated.
        if (!cancel_requested) {
            cancel_similarity_check();
        }
        // Delivers this window's queued calls, among them the worker's finished signal, so
        // on_check_finished runs before the window goes.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    media_controls->stop_and_release_player_left();
    media_controls->stop_and_release_player_right();
    send_window_event(QStringLiteral("app_closed"));
    // Only the usage events are left to wait for, and a signal need not wait for them.
    platform::TerminationSignals::end_at_once_from_now();
    // The wait for usage events is skipped in test mode and for a close asked for by a termination
    // signal.
    if (!TEST_MODE && wait_for_usage_events_on_close_) {
        stop_window_events();
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::close_on_termination_signal() {
    // Cleared before close, so closeEvent skips stop_window_events.
    wait_for_usage_events_on_close_ = false;
    close();
}

// --- referral link ----------------------------------------------------------------------

QUrl MainWindow::referral_url(const QString& user_id) {
    // QUrlQuery leaves "+" as it is, which the server would read as a blank: encode every value
    // fully beforehand so that the identifier arrives exactly as it is.
    const auto encoded = [](const QString& value) {
        // Encodes every character except the unreserved ones, including "+", "/" and "=".
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("user_id"), encoded(user_id));
    query.addQueryItem(QStringLiteral("utm_source"), encoded(QStringLiteral("from_Varionne_app")));
    query.addQueryItem(QStringLiteral("utm_medium"), encoded(QStringLiteral("main_ui_menu")));
    query.addQueryItem(QStringLiteral("utm_campaign"),
                       encoded(QStringLiteral("click_on_refferal_button")));

    // The host comes from the deployment settings, with the path "/" and the query built above.
    QUrl url(QStringLiteral("https://") + deployment_settings().server_host + QStringLiteral("/"));
    url.setQuery(query);
    return url;
}

void MainWindow::open_website_referral_url() {
    // The link carries the identifier given by analytics_user_id. The event is sent after the
    // browser is asked to open it.
    QDesktopServices::openUrl(referral_url(analytics_user_id()));
    send_window_event(QStringLiteral("referral_button_clicked"));
}
