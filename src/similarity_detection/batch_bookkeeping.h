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
    // The checks of a batch measure side by side; each verdict against another copy is taken
    // under it, and counts only while that copy is still kept, so two copies that find each
    // other too similar cannot both be lost.
    std::mutex json_lock;
};

} // namespace similarity_detection
