// The thread that runs one variant job and reports its progress, its status cells and its
// outcome through queued signals.
#pragma once

#include "platform/worker_thread.h"
#include "video_processing/file_processing.h"
#include "video_processing/job_callbacks.h"

#include <QSemaphore>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace video_processing {

class Worker : public platform::WorkerThread {
    Q_OBJECT

public:
    // A job gets the three callbacks and gives (success, delete_video); whatever else it needs it
    // carries itself (see process_file_job).
    using Job = std::function<std::pair<bool, bool>(const JobCallbacks&)>;

    // `func` runs on the worker's thread once it is started. A callback given in `callbacks` is
    // handed to the job unchanged; a missing one emits `progress` or `update_cell`, or, for the
    // stop callback, answers is_running(). `max_threads` below 1 counts as 1. With
    // `shared_semaphore`, the job waits for one of its permits, so the workers that share it run
    // at most that many jobs at once; without it each worker has its own and nothing is bounded.
    Worker(Job func, int max_threads, JobCallbacks callbacks = {},
           std::shared_ptr<QSemaphore> shared_semaphore = nullptr);
    // Stops and waits for the thread: a worker is never destroyed while its job runs.
    ~Worker() override;

    Job func;
    QSemaphore semaphore;
    JobCallbacks callbacks;

signals:
    // The job's outcome, exactly once per run, after its permit is back; (false, false) when the
    // job threw or was stopped while it waited for a permit. Not QThread's own finished().
    void finished(bool success, bool delete_video);
    void progress(int percentage);
    void update_cell(int row, int column, const QString& text);

protected:
    void work() override;
    void report_failure(const QString& reason) override;

private:
    std::shared_ptr<QSemaphore> shared_semaphore_;
    bool finished_emitted_ = false;
};

// `arguments` as a job. The worker's callbacks join those of the record: progress and cells go
// to the record's callbacks first, then to the worker's (its signals, by default), and the job
// goes on while both stop callbacks let it.
Worker::Job process_file_job(ProcessFileArguments arguments);

} // namespace video_processing
