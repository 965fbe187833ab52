// The keep-or-delete record that all jobs of one original share: the original's path, then its
// copies in the order they were first recorded, each with "usages" and "status".
#pragma once

#include <nlohmann/json.hpp>

#include <mutex>

namespace similarity_detection {

// Made by whoever starts the jobs of one original and handed to each of them in a shared_ptr.
struct BatchBookkeeping {
    // { original path: { copy path: { "usages": n, "status": "active" | "delete" }, ... }, ... }
    nlohmann::ordered_json shared_json = nlohmann::ordered_json::object();
    // Guards shared_json; held only for short steps, never during an FFmpeg run or a callback.
    std::mutex json_lock;
    // Held by one check at a time from its first bookkeeping change to its end, across its
    // measurements against other copies: two checks that ran side by side could each find the
    // other too similar and both copies would be lost.
    std::timed_mutex check_lock;
};

} // namespace similarity_detection
