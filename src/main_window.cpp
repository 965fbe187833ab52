#include "main_window.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include "analytics/analytics_core.h"

MainWindow::MainWindow(const QString& APP_VERSION, bool TEST_MODE,
                       std::function<void(MainWindow*)> on_ready_callback,
                       std::function<void(int)> on_progress_callback)
    : QMainWindow(nullptr), on_ready_callback(std::move(on_ready_callback)),
      on_progress_callback(std::move(on_progress_callback)) {
    initialize_properties(APP_VERSION, TEST_MODE);
    setup_window_attributes();
    for (const int value : {58, 67, 72, 89})
        splash_screen_progress(value);
    send_analytics_event(QStringLiteral("app_opened"));
    splash_screen_progress(100);
    if (this->on_ready_callback) {
        // Only once the constructor has returned and the event loop runs again.
        QTimer::singleShot(0, this, [this] { this->on_ready_callback(this); });
    }
}

void MainWindow::initialize_properties(const QString& app_version, bool test_mode) {
    APP_VERSION = app_version;
    TEST_MODE = test_mode;
    resize_margin = 10;
    is_dragging = false;
    is_resizing = false;
}

void MainWindow::setup_window_attributes() {
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Until the full form is built here, a plain dark face keeps the window visible.
    auto* face = new QWidget(this);
    face->setStyleSheet(QStringLiteral("background-color: rgb(27, 27, 28); border-radius: 10px;"));
    setCentralWidget(face);
    resize(1280, 760);
}

void MainWindow::splash_screen_progress(int value) {
    if (on_progress_callback)
        on_progress_callback(value);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    send_analytics_event(QStringLiteral("app_closed"));
    if (!TEST_MODE)
        stop_event_loop();
    QMainWindow::closeEvent(event);
}
