// The thread that runs one similarity check and reports it through queued signals.
#pragma once

#include "similarity_detection/similarity_result.h"
#include "similarity_detection/video_indexing.h"

#include <QThread>

#include <atomic>
#include <functional>

namespace similarity_detection {

class Worker : public QThread {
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

    // From any thread: makes the default stop callback answer false from now on.
    void stop();
    bool is_running() const;

signals:
    // The outcome, emitted exactly once per run, last: (true, percentage) when the check ran
    // through, else (false, 0). Not QThread's own end-of-thread signal.
    void finished(bool success, int similarity);
    void progress(int percentage);

protected:
    void run() override;

private:
    std::atomic<bool> _is_running{true};
};

} // namespace similarity_detection
