// What a similarity check ends with: a percentage, a stop on request, or a failure with its reason.
#pragma once

#include <QString>

#include <utility>

namespace similarity_detection {

class SimilarityResult {
public:
    enum class Kind { percentage, stopped, failed };

    static SimilarityResult of_percentage(int value) { return {Kind::percentage, value, {}}; }
    static SimilarityResult stopped() { return {Kind::stopped, 0, {}}; }
    // `reason`: the text of the error that ended the check.
    static SimilarityResult failed(QString reason) { return {Kind::failed, 0, std::move(reason)}; }

    Kind kind() const { return kind_; }
    bool is_percentage() const { return kind_ == Kind::percentage; }
    bool is_stopped() const { return kind_ == Kind::stopped; }
    bool is_failed() const { return kind_ == Kind::failed; }
    // The percentage; 0 unless the check ran through.
    int percentage() const { return value_; }
    // Why the check failed; empty unless it failed.
    const QString& failure_reason() const { return reason_; }

    bool operator==(const SimilarityResult&) const = default;

private:
    SimilarityResult(Kind kind, int value, QString reason)
        : kind_(kind), value_(value), reason_(std::move(reason)) {}

    Kind kind_;
    int value_;
    QString reason_;
};

} // namespace similarity_detection
