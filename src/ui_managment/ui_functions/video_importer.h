// The file dialogs that choose the original (left) and the changed copy (right) for the comparison.
#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <optional>

class MainWindow;
class QFileDialog;
enum class VideoSide;

// Notifies that a batch of imported files has been processed.
class VideoImporterSignals : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void processing_finished();
};

class VideoImporter {
public:
    using Signals = VideoImporterSignals;
    // Runs a prepared dialog and gives its selected files, or no value when the user cancelled.
    using DialogRunner = std::function<std::optional<QStringList>(QFileDialog& dialog)>;

    explicit VideoImporter(MainWindow* parent);
    VideoImporter(const VideoImporter&) = delete;
    VideoImporter& operator=(const VideoImporter&) = delete;

    void import_file_left();
    void import_file_right();

    // The program's runner: the dialog, modal on the GUI thread.
    static std::optional<QStringList> run_dialog_modally(QFileDialog& dialog);

    MainWindow* parent;
    // Replaceable so that a test can answer the dialog in place of a person.
    DialogRunner dialog_runner = &VideoImporter::run_dialog_modally;

    QThreadPool thread_pool;
    int tasks_count = 0;
    QStringList files;
    QStringList thumbnails_with_error;
    QString last_video_path;
    QSet<QString> processed_files;
    QMap<QString, QString> pending_thumbnails;
    Signals signals_;

private:
    // The twins' one body: the chosen video becomes the video of `side` in the window.
    void import_file(VideoSide side);
    // The chosen file's path, or no value when nothing was chosen.
    std::optional<QString> choose_video();
};
