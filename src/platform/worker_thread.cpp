// The worker-thread base: one catch-all at the thread boundary.
#include "platform/worker_thread.h"

#include "platform/errors.h"

#include <exception>

namespace platform {

WorkerThread::WorkerThread() : QThread(nullptr) {}

WorkerThread::~WorkerThread() {
    // Reached only after the subclass has waited; a second wait here is harmless and keeps a
    // QThread from ever being destroyed while it runs.
    _is_running.store(false);
    wait();
}

void WorkerThread::stop() {
    _is_running.store(false);
    on_stop_requested();
}

bool WorkerThread::is_running() const {
    return _is_running.load();
}

void WorkerThread::stop_and_wait() {
    stop();
    wait();
}

void WorkerThread::run() {
    try {
        work();
        return;
    } catch (...) {
        const QString reason = describe_exception(std::current_exception());
        try {
            report_failure(reason);
        } catch (...) {
        }
    }
}

} // namespace platform
