// Program entry: taskbar identity, usage-event set-up, the splash window, the event loop.
#include <QApplication>
#include <QLocale>

#include "analytics/analytics_core.h"
#include "debug_dev.h"
#include "main.h"
#include "main_window.h"
#include "platform/qt_translation.h"
#include "platform/shell_identity.h"
#include "platform/termination_signals.h"
#include "resources_rc.h"
#include "ui_managment/ui_functions/color_picker/img.h"
#include "ui_managment/ui_functions/font_substitutes.h"

int main(int argc, char** argv) {
    platform::set_explicit_app_user_model_id(QStringLiteral("Brantlow Software.Varionne"));
    // The colour picker's icon resolves from the start, before any window exists.
    img::qInitResources();
    // Before any window resolves a font: where a family the windows name is missing, an
    // installed one of close metrics stands in.
    font_substitutes::substitute_missing_fonts();
    QApplication app(argc, argv);
    // The windows speak Russian; Qt's file dialogs and message-box buttons should too.
    platform::install_qt_translation(app, QLocale(QLocale::Russian));
    // Blocks until the installation identifiers are settled; the usage-event thread is only
    // prepared here, the splash starts it.
    initialize_analytics();
    resources_rc::qInitResources();

    // INT, TERM and HUP end the program as a close of its window does, without waiting for the
    // usage events still unsent, and then by the signal itself. Until the main window shows
    // there is nothing to clean up, and a signal ends the start at once, even while the GUI
    // thread builds that window.
    SplashScreen* splash = nullptr;
    platform::TerminationSignals termination_signals([&splash](int) {
        if (splash != nullptr && splash->main_window) {
            splash->main_window->close_on_termination_signal();
        }
    });
    platform::TerminationSignals::end_at_once_from_now();

    int exit_code = 0;
    {
        SplashScreen window;
        splash = &window;
        exit_code = app.exec();
        // The windows have cleaned up; joining the splash's check thread and sending the last
        // usage events may wait on the network, and a signal need not wait for them.
        platform::TerminationSignals::end_at_once_from_now();
        splash = nullptr;
    } // the splash joins its check thread as it goes

    // Whatever ended the loop, the usage-event thread must not outlive the application;
    // stopping it again after the main window or the splash did is harmless.
    if (!TEST_MODE)
        stop_event_loop();
    return exit_code;
}
