/*
 * Shows a frameless splash window with a circular progress ring, then, outside test mode, runs an
 * InitialCheckWorker whose signals drive the ring, the update prompt, the error boxes and, on
 * success, the building of the MainWindow. The worker learns the user's update answer through two
 * atomic flags that prompt_for_update sets, the continue flag before the received flag. Building
 * the main window reports progress back through a callback, and the splash closes itself once the
 * window is ready. Every abort goes through end_application, which stops and joins the worker,
 * stops the event loop thread outside test mode and exits with status 0.
 */
#include "main.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "analytics/analytics_core.h"
#include "constants.h"
#include "debug_dev.h"
#include "main_window.h"
#include "platform/child_process.h"
#include "platform/termination_signals.h"
#include "ui_managment/ui_setup/classes_modifications/circular_progress.h"
#include "ui_managment/ui_setup/splash_screen/ui_splash_screen.h"
#include "user_services/startup_check.h"

// Delegates with the build-wide TEST_MODE, so only tests pick the mode themselves.
SplashScreen::SplashScreen() : SplashScreen(TEST_MODE) {}

SplashScreen::SplashScreen(bool test_mode)
    : QMainWindow(nullptr), ui(std::make_unique<Ui_SplashScreen>()), updater_path(UPDATER_PATH()),
      test_mode_(test_mode) {
    ui->setupUi(this);

    QIcon icon;
    icon.addFile(QStringLiteral(":/resources/icons/Varionne.ico"), QSize(), QIcon::Normal,
                 QIcon::Off);
    setWindowIcon(icon);
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    progress = new CircularProgress({.enable_text = false, .enable_bg = false});
    progress->setFixedWidth(270);
    progress->setFixedHeight(270);
    progress->move(15, 15);
    progress->font_size = 20;
    progress->add_shadow(true, 0, 0, 0, 120);
    progress->setParent(ui->centralwidget); // keeps its position: concentric with the circle
    progress->show();

    // In test mode neither the event loop thread nor the worker is ever started;
    // run_checks_then_start then builds the main window at once.
    if (!test_mode_)
        start_event_loop_thread();
    show();
    // A zero-delay timer defers the checks until the event loop runs, so the splash is painted and
    // the constructor returns before any worker signal can arrive.
    QTimer::singleShot(0, this, &SplashScreen::run_checks_then_start);
}

SplashScreen::~SplashScreen() {
    // Stopping and then waiting keeps the worker from being destroyed while its thread still runs.
    if (thread) {
        thread->stop();
        thread->wait();
    }
}

void SplashScreen::run_checks_then_start() {
    if (test_mode_) {
        init_main_window();
        return;
    }
    thread = std::make_unique<InitialCheckWorker>(APP_VERSION, UPDATE_CHECK_URL());
    connect(thread.get(), &InitialCheckWorker::progress_updated, this, &SplashScreen::set_progress);
    connect(thread.get(), &InitialCheckWorker::update_required, this,
            &SplashScreen::prompt_for_update);
    connect(thread.get(), &InitialCheckWorker::critical_error, this,
            &SplashScreen::handle_critical_error);
    connect(thread.get(), &InitialCheckWorker::startup_checks_done, this,
            &SplashScreen::handle_startup_checks_done);
    connect(thread.get(), &InitialCheckWorker::show_message_box, this,
            &SplashScreen::display_message_box);
    thread->start();
}

bool SplashScreen::prompt_user_for_update(const QString& latest_version,
                                          const QString& description) {
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Обновление"));
    // The description comes from the server: shown as it stands, never interpreted as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("Доступна версия ") + latest_version + QStringLiteral(".\n") +
                description);
    box.setInformativeText(QStringLiteral("Обновить сейчас?"));
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.exec();
    // Anything but the Yes button counts as no, including closing the box.
    return box.clickedButton() == yes;
}

void SplashScreen::prompt_for_update(const QString& latest_version, const QString& description) {
    if (prompt_user_for_update(latest_version, description)) {
        // The updater is started detached, so it keeps running after this process exits below.
        const bool started = platform::start_detached_child_process(updater_path, {});
        // The continue flag is stored before the received flag, whose release store makes the
        // continue value visible to a worker that reads the received flag as true with acquire
        // ordering.
        thread->continue_after_update_check.store(false);
        thread->update_response_received.store(true, std::memory_order_release);
        // The application ends whether or not the updater started; the box only tells the user to
        // install by hand.
        if (!started) {
            QMessageBox::critical(this, QStringLiteral("Ошибка"),
                                  QStringLiteral("Не удалось запустить программу обновления.\n"
                                                 "Пожалуйста, установите новую версию вручную."));
        }
        end_application();
        return;
    }
    thread->continue_after_update_check.store(true);
    thread->update_response_received.store(true, std::memory_order_release);
    // Emitting the worker's own signal moves the ring to 37 through the same connection that the
    // worker's reports use.
    emit thread->progress_updated(37);
}

void SplashScreen::handle_critical_error(const QString& reason) {
    // Only the "network" reason gets a message; any other reason ends the application without one.
    if (reason == QStringLiteral("network")) {
        QMessageBox::warning(
            this, QStringLiteral("Ошибка"),
            QStringLiteral("Возникла ошибка при подключение к сети Интернет. Пожалуйста, проверьте "
                           "доступно ли интернет-соединение и запустите приложение повторно. "));
    }
    end_application();
}

void SplashScreen::display_message_box(const QString& title, const QString& message) {
    QMessageBox::critical(this, title, message);
    end_application();
}

void SplashScreen::handle_startup_checks_done() {
    init_main_window();
}

void SplashScreen::init_main_window() {
    // The splash stays open while MainWindow is built; the window reports its progress to the ring
    // and calls on_main_window_ready when it is done.
    main_window = std::make_unique<MainWindow>(
        APP_VERSION, test_mode_, [this](MainWindow* window) { on_main_window_ready(window); },
        [this](int value) { set_progress(value); });
}

void SplashScreen::set_progress(int value) {
    progress->set_value(value);
    // Re-emits every value so that code outside the splash can follow the progress.
    emit progress_reported(value);
}

void SplashScreen::on_main_window_ready(MainWindow* main_window_instance) {
    // From here on the user can start what a signal has to clean up: a comparison, the players.
    platform::TerminationSignals::clean_up_from_now();
    main_window_instance->show();
    main_window_instance->raise();
    main_window_instance->activateWindow();
    close();
}

void SplashScreen::end_application() {
    // No main window to clean up: what is left here waits on the network, and a signal need not
    // wait for it.
    platform::TerminationSignals::end_at_once_from_now();
    // The worker is joined before the exit, and status 0 is used on error paths too.
    if (thread) {
        thread->stop();
        thread->wait();
    }
    if (!test_mode_)
        stop_event_loop();
    QCoreApplication::exit(0);
}
