// The similarity worker thread.
#include "similarity_detection/worker_class.h"

#include <cstdio>
#include <exception>

namespace similarity_detection {

Worker::Worker(SimilarityCheckArguments kwargs)
    : Worker(
          [](const SimilarityCheckArguments& arguments) {
              return check_video_similarity_with_indexing(arguments);
          },
          std::move(kwargs)) {}

Worker::Worker(Function func, SimilarityCheckArguments kwargs)
    : QThread(nullptr), func(std::move(func)), kwargs(std::move(kwargs)) {}

Worker::~Worker() {
    // A QThread must not be destroyed while it runs; the default stop callback lets this be
    // short, a creator's own callback decides for itself.
    stop();
    wait();
}

void Worker::stop() { _is_running.store(false); }

bool Worker::is_running() const { return _is_running.load(); }

void Worker::run() {
    bool success = false;
    int similarity = 0;
    try {
        SimilarityCheckArguments arguments = kwargs;
        arguments.progress_callback = [this](int value) { emit progress(value); };
        if (!arguments.stop_callback) {
            arguments.stop_callback = [this] { return is_running(); };
        }
        if (!func) {
            throw std::bad_function_call();
        }
        const SimilarityResult result = func(arguments);
        switch (result.kind()) {
        case SimilarityResult::Kind::percentage:
            success = true;
            similarity = result.percentage();
            break;
        case SimilarityResult::Kind::stopped:
        case SimilarityResult::Kind::failed:
            break;
        }
    } catch (const std::exception& error) {
        std::printf("Worker error: %s\n", error.what());
        std::fflush(stdout);
        success = false;
        similarity = 0;
    } catch (...) {
        std::printf("Worker error: unknown error\n");
        std::fflush(stdout);
        success = false;
        similarity = 0;
    }
    emit finished(success, similarity);
}

} // namespace similarity_detection
