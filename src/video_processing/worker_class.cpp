// The job worker thread.
#include "video_processing/worker_class.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>

namespace video_processing {

Worker::Worker(Job func, int max_threads, JobCallbacks callbacks,
               std::shared_ptr<QSemaphore> shared_semaphore)
    : func(std::move(func)), semaphore(std::max(1, max_threads)), callbacks(std::move(callbacks)),
      shared_semaphore_(std::move(shared_semaphore)) {}

Worker::~Worker() {
    stop_and_wait();
}

// finished_emitted_ is reset on each run, so report_failure can still emit `finished` once for
// this run if the job throws. Callbacks the worker was given stay as they are; only empty ones
// fall back to the worker's signals and is_running.
void Worker::work() {
    finished_emitted_ = false;
    JobCallbacks given = callbacks;
    if (!given.progress_callback) {
        given.progress_callback = [this](int value) { Q_EMIT progress(value); };
    }
    if (!given.stop_callback) {
        given.stop_callback = [this] { return is_running(); };
    }
    if (!given.update_cell_callback) {
        given.update_cell_callback = [this](int row, int column, const QString& text) {
            Q_EMIT update_cell(row, column, text);
        };
    }

    // With a shared semaphore, every worker holding it counts against one pool of permits;
    // otherwise only this worker's own permits apply, at least one even when max_threads is zero
    // or negative.
    QSemaphore& permits = shared_semaphore_ ? *shared_semaphore_ : semaphore;
    // Polls every 100 ms, so a stop while waiting for a permit ends the run with finished(false,
    // false) and the job never starts.
    while (!permits.tryAcquire(1, 100)) {
        if (!given.stop_callback()) {
            finished_emitted_ = true;
            Q_EMIT finished(false, false);
            return;
        }
    }
    std::pair<bool, bool> outcome;
    {
        // The permit goes back when the job leaves, by return or by exception, before `finished`.
        QSemaphoreReleaser permit(permits);
        if (!func) {
            throw std::bad_function_call();
        }
        outcome = func(given);
    }
    // Set before the emit, so a later report_failure sends no second `finished`.
    finished_emitted_ = true;
    Q_EMIT finished(outcome.first, outcome.second);
}

void Worker::report_failure(const QString& reason) {
    const QByteArray line = QByteArrayLiteral("Worker error: ") + reason.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    // Emits only if this run has not emitted yet.
    if (!finished_emitted_) {
        finished_emitted_ = true;
        Q_EMIT finished(false, false);
    }
}

namespace {

// Calls the callback of the job's arguments, then the worker's.
template <class... Values>
std::function<void(Values...)> both(std::function<void(Values...)> first,
                                    std::function<void(Values...)> second) {
    // When either callback is empty, the other is returned as it is, even if it is empty too.
    if (!first || !second) {
        return first ? first : second;
    }
    return [first = std::move(first), second = std::move(second)](Values... values) {
        first(values...);
        second(values...);
    };
}

// The job goes on while both let it: the arguments' stop callback and the worker's.
platform::KeepGoingCallback both_keep_going(platform::KeepGoingCallback first,
                                            platform::KeepGoingCallback second) {
    if (!first || !second) {
        return first ? first : second;
    }
    return [first = std::move(first), second = std::move(second)] {
        // The first is called before the second is asked, so both always run; for example, first
        // true and second false gives false.
        const bool first_goes_on = first();
        return second() && first_goes_on;
    };
}

} // namespace

Worker::Job process_file_job(ProcessFileArguments arguments) {
    return [arguments = std::move(arguments)](const JobCallbacks& given) {
        // Each run works on a copy, so the stored arguments keep their own callbacks and the next
        // run combines them afresh.
        ProcessFileArguments call = arguments;
        call.progress_callback = both(arguments.progress_callback, given.progress_callback);
        call.stop_callback = both_keep_going(arguments.stop_callback, given.stop_callback);
        call.update_cell_callback =
            both(arguments.update_cell_callback, given.update_cell_callback);
        return process_file(call);
    };
}

} // namespace video_processing
