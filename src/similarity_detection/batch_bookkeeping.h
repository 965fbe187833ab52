// The keep-or-delete record that all jobs of one original share: the original's path, then its
// copies in the order they were first recorded, each with "usages" and "status".
#pragma once

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace similarity_detection {

// The order in which the checks of a batch take their verdicts: the order in which they record
// their copies, which for a batch's new copies is the order of their entries. A check judges its
// copy only against the copies recorded before it, and a score against one of them counts only
// once that copy's own verdict is in and kept it, so the checks decide as they would one after
// another in that order, however their measurements overlap. A copy recorded by no check of this
// batch (an entry written before the checks ran) comes before all and is decided.
//
// Every operation needs json_lock held; `verdict_taken` is waited on with it.
class VerdictOrder {
public:
    using Turn = std::uint64_t;

    // The copy's check records it: its turn comes after every copy recorded before. `decided`:
    // the verdict comes with the record (a copy over the threshold against the original).
    Turn record(const std::string& original, const std::string& copy, bool decided);
    // The verdict of the check that recorded the copy in `turn` is in; a later record of the same
    // copy is left alone. Notify `verdict_taken` after it (outside the lock will do).
    void decide(const std::string& original, const std::string& copy, Turn turn);

    // The copy comes before `turn`: recorded in an earlier turn, or by no check of this batch.
    bool comes_before(const std::string& original, const std::string& copy, Turn turn) const;
    // The copy comes before `turn` and its check has not taken its verdict yet.
    bool verdict_pending_before(const std::string& original, const std::string& copy,
                                Turn turn) const;

    std::condition_variable verdict_taken;

private:
    struct Record {
        Turn turn = 0;
        bool decided = false;
    };
    const Record* find(const std::string& original, const std::string& copy) const;

    std::map<std::pair<std::string, std::string>, Record> records_;
    Turn last_turn_ = 0;
};

// Made by whoever starts the jobs of one original and handed to each of them in a shared_ptr.
struct BatchBookkeeping {
    // { original path: { copy path: { "usages": n, "status": "active" | "delete" }, ... }, ... }
    nlohmann::ordered_json shared_json = nlohmann::ordered_json::object();
    // Guards shared_json and verdict_order; held only for short steps, never during an FFmpeg run
    // or a callback (a check that waits for another copy's verdict releases it while it waits).
    std::mutex json_lock;
    VerdictOrder verdict_order;
};

} // namespace similarity_detection
