// The base of the program's worker threads: a run flag, stop(), is_running(), and a run() that
// calls the subclass's work inside one catch-all and reports a failure exactly once.
//
// A worker declares its own finished(...) signal with the outcome; that signal hides
// QThread::finished under the same name. Whatever manages a worker's lifetime (deleteLater,
// waits, clean-up) connects to &QThread::finished explicitly, which comes after the worker's
// own signal, when the thread has ended.
#pragma once

#include <QString>
#include <QThread>

#include <atomic>

namespace platform {

class WorkerThread : public QThread {
    Q_OBJECT

public:
    // From any thread: clears the run flag (never set again) and calls on_stop_requested().
    // Neither interrupts nor waits for the work.
    void stop();
    // The run flag: true from construction until stop(). The default stop callback of a job.
    bool is_running() const;

protected:
    // Workers are made without a parent; their owner keeps them until the thread has ended.
    WorkerThread();
    // A subclass's destructor calls stop_and_wait() first: the base cannot wait for work that
    // runs the subclass's own code once that code has been destroyed.
    ~WorkerThread() override;

    // Requests a stop, then blocks until the thread has ended.
    void stop_and_wait();

    // The thread's body, run by run() inside the catch-all.
    virtual void work() = 0;
    // Called once, on the worker's thread, with the reason when work() ended with an exception;
    // a subclass emits its failed outcome here. An exception escaping this is swallowed.
    virtual void report_failure(const QString& reason) = 0;
    // Called by stop() after the flag is cleared, on the caller's thread: wakes a wait of the
    // subclass's own. Must not throw.
    virtual void on_stop_requested() {}

private:
    void run() final;

    std::atomic<bool> _is_running{true};
};

} // namespace platform
