// Program entry: taskbar identity, usage-event set-up, the splash window, the event loop.
#include <QApplication>
#include <QLocale>

#include "analytics/analytics_core.h"
#include "debug_dev.h"
#include "main.h"
#include "platform/qt_translation.h"
#include "platform/shell_identity.h"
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

    int exit_code = 0;
    {
        SplashScreen window;
        exit_code = app.exec();
    } // the splash joins its check thread as it goes

    // Whatever ended the loop, the usage-event thread must not outlive the application;
    // stopping it again after the main window or the splash did is harmless.
    if (!TEST_MODE)
        stop_event_loop();
    return exit_code;
}
