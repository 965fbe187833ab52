// The smallest batch: several copies of one video, each rendered by a job on a worker thread of
// its own and then kept or deleted by the similarity check against the original (and, with VMAF,
// against the copies kept before it).
//   smallest_batch <settings.json> <source> <copies> <threshold> vmaf <FFmpeg with libvmaf>
//   smallest_batch <settings.json> <source> <copies> <threshold> fingerprint
#include "similarity_detection/batch_bookkeeping.h"
#include "video_processing/file_processing.h"
#include "video_processing/generate_ffmpeg_filters.h"
#include "video_processing/get_video_data.h"
#include "video_processing/worker_class.h"

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>

#include <cstdio>
#include <memory>
#include <vector>

using namespace video_processing;

static void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

static int wrong_call(const QString& problem) {
    std::fprintf(stderr,
                 "%s\nusage: smallest_batch <settings.json> <source> <copies> <threshold> "
                 "vmaf <FFmpeg with libvmaf>\n"
                 "       smallest_batch <settings.json> <source> <copies> <threshold> "
                 "fingerprint\n",
                 problem.toUtf8().constData());
    return 2;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // before the first build: FFmpeg is found beside the program
    const QStringList args = app.arguments();
    const bool vmaf = args.size() == 7 && args[5] == "vmaf";
    if (!vmaf && !(args.size() == 6 && args[5] == "fingerprint"))
        return wrong_call("The check is \"vmaf\" with an FFmpeg, or \"fingerprint\".");
    QFile file(args[1]);
    const QString source = args[2];
    const int copies = args[3].toInt();
    bool threshold_read = false;
    const double threshold = args[4].toDouble(&threshold_read);
    if (!file.open(QIODevice::ReadOnly))
        return wrong_call("Cannot read the settings " + args[1] + ": " + file.errorString());
    if (copies < 1 || !threshold_read)
        return wrong_call("The copies are a whole number from 1, the threshold a number.");

    // One bookkeeping for all copies of this original; at most two jobs run at once.
    const auto bookkeeping = std::make_shared<similarity_detection::BatchBookkeeping>();
    const auto semaphore = std::make_shared<QSemaphore>(2);
    std::vector<std::unique_ptr<Worker>> workers;
    QStringList paths;
    try {
        const auto settings = nlohmann::ordered_json::parse(file.readAll().toStdString());
        const auto video = get_video_info_with_mediainfo(source);
        if (!video) {
            std::fprintf(stderr, "%s has no video stream\n", source.toUtf8().constData());
            return 1;
        }
        const double seconds = video->duration;
        for (int row = 0; row < copies; ++row) {
            const QString copy = source + QString(" copy %1.mp4").arg(row + 1);
            // true: a copy of a batch, which the settings' one-second preview never cuts short
            const auto built = create_ffmpeg_command(settings, source, copy, true);
            ProcessFileArguments job;
            job.command = built.command;
            job.input_file = source;
            job.output_file = copy;
            job.input_length_seconds = seconds;
            job.video_length_coefficient = built.video_length_coefficient.as_double();
            job.row_index = row; // without a row the job reports every copy as kept
            job.bookkeeping = bookkeeping;
            job.batch_video_creation = true;
            job.similarity_check = true;
            job.similarity_check_indexing = !vmaf; // true: the fingerprint check, false: VMAF
            job.similarity_threshold = threshold;
            if (vmaf)
                job.ffmpeg_path = args[6];
            // No callbacks of its own: the worker's signals report, its run flag answers the stop.
            workers.push_back(std::make_unique<Worker>(process_file_job(std::move(job)), 1,
                                                       JobCallbacks{}, semaphore));
            paths << copy;
        }
    } catch (const std::exception& error) { // CommandBuildError, MediaProbeError, JSON
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    QList<bool> marked(copies, false);
    int running = copies;
    bool all_rendered = true;
    for (int row = 0; row < copies; ++row) {
        Worker* worker = workers[row].get();
        // Queued to this thread: the jobs run on the workers' threads.
        QObject::connect(
            worker, &Worker::update_cell, &app, [](int cell_row, int column, const QString& text) {
                print(QString("row %1, column %2: %3").arg(cell_row).arg(column).arg(text));
            });
        QObject::connect(
            worker, &Worker::finished, &app, [&, row](bool success, bool delete_video) {
                marked[row] = delete_video;
                all_rendered = all_rendered && success;
                print(paths[row] + (success ? (delete_video ? ": delete" : ": keep") : ": failed"));
                if (--running == 0)
                    app.quit();
            });
        worker->start();
    }
    app.exec();
    for (const auto& worker : workers)
        worker->wait();

    // A job deletes nothing. The marked copies go once the whole batch has ended: until then
    // another copy's check may still be measuring against one of them.
    for (int row = 0; row < copies; ++row) {
        if (marked[row])
            QFile::remove(paths[row]);
    }
    print("bookkeeping: " + QString::fromStdString(bookkeeping->shared_json.dump()));
    return all_rendered ? 0 : 1;
}
