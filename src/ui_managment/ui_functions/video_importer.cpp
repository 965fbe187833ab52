// The file dialogs that choose the original (left) and the changed copy (right) for the comparison.
#include "ui_managment/ui_functions/video_importer.h"

#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QStackedWidget>

#include "main_window.h"
#include "ui_managment/ui_setup/media_player_controls.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

VideoImporter::VideoImporter(MainWindow* parent) : parent(parent) {}

std::optional<QStringList> VideoImporter::run_dialog_modally(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.selectedFiles();
}

std::optional<QString> VideoImporter::choose_video() {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Videos (*.mp4 *.avi *.mov)"));
    dialog.setViewMode(QFileDialog::List);
    const std::optional<QStringList> selected =
        dialog_runner ? dialog_runner(dialog) : std::nullopt;
    if (!selected || selected->isEmpty()) {
        return std::nullopt;
    }
    return selected->first();
}

void VideoImporter::import_file_left() {
    const std::optional<QString> path = choose_video();
    if (!path) {
        return;
    }
    Ui_MainWindow* ui = parent->ui.get();
    parent->current_video_path_left = *path;
    parent->media_controls->load_video_left(*parent->current_video_path_left);
    ui->videoPreviewLeftStackedWidget->setCurrentWidget(ui->videoPreviewPageInLeftWidget);
    ui->changeVideoLeftButton->setEnabled(true);
    parent->try_to_activate_similarity_check_button();
}

void VideoImporter::import_file_right() {
    const std::optional<QString> path = choose_video();
    if (!path) {
        return;
    }
    Ui_MainWindow* ui = parent->ui.get();
    parent->current_video_path_right = *path;
    parent->media_controls->load_video_right(*parent->current_video_path_right);
    ui->videoPreviewRightStackedWidget->setCurrentWidget(ui->videoPreviewPageInRightWidget);
    ui->changeVideoRightButton->setEnabled(true);
    parent->try_to_activate_similarity_check_button();
}
