// The file dialogs that choose the original (left) and the changed copy (right) for the comparison.
#include "ui_managment/ui_functions/video_importer.h"

#include <QDialog>
#include <QFileDialog>

#include "main_window.h"
#include "ui_managment/video_side.h"

// Both import entry points build a file dialog for one existing .mp4, .avi or .mov file and pass
// it to the replaceable dialog_runner, which by default runs it modally. The first selected path
// goes to the window as that side's video. A cancel or an empty selection leaves the window
// untouched.
VideoImporter::VideoImporter(MainWindow* window) : parent(window) {}

std::optional<QStringList> VideoImporter::run_dialog_modally(QFileDialog& dialog) {
    // Any result but Accepted, such as closing the dialog, gives no value.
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
    // An empty runner counts as a cancel, so no dialog opens.
    const std::optional<QStringList> selected =
        dialog_runner ? dialog_runner(dialog) : std::nullopt;
    if (!selected || selected->isEmpty()) {
        return std::nullopt;
    }
    return selected->first();
}

void VideoImporter::import_file_left() {
    import_file(VideoSide::left);
}

void VideoImporter::import_file_right() {
    import_file(VideoSide::right);
}

void VideoImporter::import_file(VideoSide side) {
    const std::optional<QString> path = choose_video();
    if (!path) {
        return;
    }
    parent->set_chosen_video(side, *path);
}
