// What a similarity check ends with: a percentage, a stop on request, or a failure.
#pragma once

namespace similarity_detection {

class SimilarityResult {
public:
    enum class Kind { percentage, stopped, failed };

    static SimilarityResult of_percentage(int value) { return {Kind::percentage, value}; }
    static SimilarityResult stopped() { return {Kind::stopped, 0}; }
    static SimilarityResult failed() { return {Kind::failed, 0}; }

    Kind kind() const { return kind_; }
    bool is_percentage() const { return kind_ == Kind::percentage; }
    bool is_stopped() const { return kind_ == Kind::stopped; }
    bool is_failed() const { return kind_ == Kind::failed; }
    // The percentage; 0 unless the check ran through.
    int percentage() const { return value_; }

    bool operator==(const SimilarityResult&) const = default;

private:
    SimilarityResult(Kind kind, int value) : kind_(kind), value_(value) {}

    Kind kind_;
    int value_;
};

} // namespace similarity_detection
