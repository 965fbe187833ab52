// The splash window: the round form with its circular progress, the update check and the hand-over.
#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>

class CircularProgress;
class InitialCheckWorker;
class MainWindow;
class Ui_SplashScreen;

class SplashScreen : public QMainWindow {
    Q_OBJECT
public:
    SplashScreen();
    // `test_mode` stands for the build switch TEST_MODE, which the plain constructor passes.
    explicit SplashScreen(bool test_mode);
    ~SplashScreen() override;

    void run_checks_then_start();
    void prompt_for_update(const QString& latest_version, const QString& description);
    bool prompt_user_for_update(const QString& latest_version, const QString& description);
    void handle_critical_error(const QString& reason);
    void display_message_box(const QString& title, const QString& message);
    void handle_startup_checks_done();
    void init_main_window();
    void set_progress(int value);
    void on_main_window_ready(MainWindow* main_window_instance);

    std::unique_ptr<Ui_SplashScreen> ui;
    CircularProgress* progress = nullptr; // owned by the form's central widget
    std::unique_ptr<InitialCheckWorker> thread;
    std::unique_ptr<MainWindow> main_window;

    // The updater started when the user accepts an offered update; UPDATER_PATH by default.
    QString updater_path;

signals:
    // Every progress value that reached set_progress, in order.
    void progress_reported(int value);

private:
    // Every end from the splash: the check thread and the usage-event thread are stopped and
    // joined before the application's event loop is told to return 0.
    void end_application();

    const bool test_mode_;
};
