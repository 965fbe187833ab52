// The thread that runs one similarity check and reports it through queued signals.
#pragma once

#include "platform/worker_thread.h"
#include "similarity_detection/similarity_result.h"
#include "similarity_detection/video_indexing.h"

#include <functional>

namespace similarity_detection {

// stop() and is_running() come from the base: stop() makes the default stop callback answer
// false from then on.
class Worker : public platform::WorkerThread {
    Q_OBJECT

public:
    using Function = std::function<SimilarityResult(const SimilarityCheckArguments&)>;

    // Runs `func` (the similarity check unless given) with `kwargs` on its own thread once
    // started. The progress callback in `kwargs` is always replaced by one that emits
    // `progress`; without a stop callback there, the check stops once `stop` has been called.
    // Made without a parent: the owner keeps it until its thread has ended (the destructor
    // stops and waits, should the owner let go earlier).
    explicit Worker(SimilarityCheckArguments kwargs = {});
    Worker(Function func, SimilarityCheckArguments kwargs);
    ~Worker() override;

    Function func;
    SimilarityCheckArguments kwargs;

signals:
    // The outcome, emitted exactly once per run, last: (true, percentage) when the check ran
    // through, else (false, 0). A failure (a failed check, or an error of `func` itself) first
    // writes "Worker error: " and its reason to the console.
    void finished(bool success, int similarity);
    void progress(int percentage);

protected:
    void work() override;
    void report_failure(const QString& reason) override;
};

} // namespace similarity_detection
