// The order of a batch's verdicts.
#include "similarity_detection/batch_bookkeeping.h"

namespace similarity_detection {

VerdictOrder::Turn VerdictOrder::record(const std::string& original, const std::string& copy,
                                        bool decided) {
    // Pre-increment makes turns start at 1. Recording the same pair again replaces its record with
    // a later turn and the new `decided`.
    const Turn turn = ++last_turn_;
    records_[{original, copy}] = Record{turn, decided};
    return turn;
}

void VerdictOrder::decide(const std::string& original, const std::string& copy, Turn turn) {
    const auto found = records_.find({original, copy});
    // If a copy was recorded in turn 3 and again in turn 5, a late decide for turn 3 leaves turn
    // 5's record undecided.
    if (found != records_.end() && found->second.turn == turn) {
        found->second.decided = true;
    }
}

const VerdictOrder::Record* VerdictOrder::find(const std::string& original,
                                               const std::string& copy) const {
    const auto found = records_.find({original, copy});
    return found == records_.end() ? nullptr : &found->second;
}

bool VerdictOrder::comes_before(const std::string& original, const std::string& copy,
                                Turn turn) const {
    const Record* record = find(original, copy);
    // No record means the copy was written before this batch's checks, so it comes before every
    // turn.
    return record == nullptr || record->turn < turn;
}

bool VerdictOrder::verdict_pending_before(const std::string& original, const std::string& copy,
                                          Turn turn) const {
    const Record* record = find(original, copy);
    // A copy with no record counts as decided, so it is never pending.
    return record != nullptr && record->turn < turn && !record->decided;
}

} // namespace similarity_detection
