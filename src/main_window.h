// The main window, as far as start-up needs it: construction progress, the ready call, closing.
#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>

class QCloseEvent;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(const QString& APP_VERSION, bool TEST_MODE,
               std::function<void(MainWindow*)> on_ready_callback,
               std::function<void(int)> on_progress_callback);

    // Passes a construction percentage to whoever watches the start-up (the splash).
    void splash_screen_progress(int value);

    QString APP_VERSION;
    bool TEST_MODE = false;
    std::function<void(MainWindow*)> on_ready_callback;
    std::function<void(int)> on_progress_callback;

    int resize_margin = 10;
    bool is_dragging = false;
    bool is_resizing = false;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void initialize_properties(const QString& app_version, bool test_mode);
    void setup_window_attributes();
};
