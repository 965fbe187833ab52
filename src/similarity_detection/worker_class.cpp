// The similarity worker thread.
#include "similarity_detection/worker_class.h"

#include "console_line.h"

#include <functional>

namespace similarity_detection {

// The one-argument form delegates to the two-argument one, with
// check_video_similarity_with_indexing as the function.
Worker::Worker(SimilarityCheckArguments named_arguments)
    : Worker(
          [](const SimilarityCheckArguments& arguments) {
              return check_video_similarity_with_indexing(arguments);
          },
          std::move(named_arguments)) {}

Worker::Worker(Function function, SimilarityCheckArguments named_arguments)
    : func(std::move(function)), kwargs(std::move(named_arguments)) {}

Worker::~Worker() {
    // The default stop callback lets this be short; a creator's own callback decides for itself.
    stop_and_wait();
}

// Each run works on a copy of kwargs, so the callbacks set here never end up in kwargs and a later
// run starts again from the creator's arguments.
void Worker::work() {
    SimilarityCheckArguments arguments = kwargs;
    arguments.progress_callback = [this](int value) { emit progress(value); };
    if (!arguments.stop_callback) {
        // The default stop callback keeps the check going only while is_running() is true.
        arguments.stop_callback = [this] { return is_running(); };
    }
    if (!func) {
        throw std::bad_function_call();
    }
    const SimilarityResult result = func(arguments);
    // Each of the three kinds emits finished once and returns; a failure first goes through
    // report_failure.
    switch (result.kind()) {
    case SimilarityResult::Kind::percentage:
        emit finished(true, result.percentage());
        return;
    case SimilarityResult::Kind::stopped:
        emit finished(false, 0);
        return;
    case SimilarityResult::Kind::failed:
        report_failure(result.failure_reason());
        return;
    }
}

void Worker::report_failure(const QString& reason) {
    write_console_line(QStringLiteral("Worker error: ") + reason);
    emit finished(false, 0);
}

} // namespace similarity_detection
