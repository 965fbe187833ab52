// Connects the main form's buttons to what they do.
#include "ui_managment/ui_setup/signals_setup.h"

#include <QPushButton>

#include <functional>
#include <utility>
#include <vector>

#include "main_window.h"
#include "ui_managment/ui_functions/video_importer.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

// Each entry pairs a form button with a call on the window. The import button on a side's import
// page and the change button in that side's player bar both lead to the same import call, so
// either one picks that side's file.
void setup_main_window_signals(MainWindow* main_window) {
    Ui_MainWindow* ui = main_window->ui.get();
    // The lambdas capture this plain pointer by value. Each connection uses main_window as its
    // context object, so Qt drops the connection when the window is destroyed and no handler runs
    // on a deleted window.
    MainWindow* w = main_window;
    const std::vector<std::pair<QPushButton*, std::function<void()>>> buttons = {
        {ui->headerExitButton, [w] { w->close(); }},
        {ui->headerMinimizeToTaskbarButton, [w] { w->minimize_to_taskbar(); }},
        {ui->headerChangeWindowSize, [w] { w->toggle_window_size(); }},
        {ui->importVideoLeftButton, [w] { w->video_importer->import_file_left(); }},
        {ui->changeVideoLeftButton, [w] { w->video_importer->import_file_left(); }},
        {ui->importVideoRightButton, [w] { w->video_importer->import_file_right(); }},
        {ui->changeVideoRightButton, [w] { w->video_importer->import_file_right(); }},
        {ui->compareTwoVideosButton, [w] { w->start_similarity_check(); }},
        {ui->SorlennReferralPushButton, [w] { w->open_website_referral_url(); }},
    };
    // The checked flag that clicked() carries is not passed on.
    for (const auto& [button, handler] : buttons) {
        // The inner lambda copies its handler out of the vector, which is destroyed when this
        // function returns; a reference capture would leave every connection pointing at freed
        // storage.
        QObject::connect(button, &QPushButton::clicked, main_window,
                         [handler = handler] { handler(); });
    }
}
