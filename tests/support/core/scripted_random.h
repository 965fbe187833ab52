// A random source for tests: it answers from a script written in advance, logs every draw with its
// kind and bounds, and refuses a draw that the script does not expect.
#pragma once

#include "random_source.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <stdexcept>

namespace test_support {

// Thrown into the code under test by a draw that differs from the script; it derives from no
// error type of the program, so nothing there mistakes it for one of its own.
class UnexpectedDraw : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptedRandom final : public RandomSource {
public:
    // Each expect_ call adds the next draw, with its kind, its bounds and the answer.
    ScriptedRandom& expect_uniform(double answer);
    ScriptedRandom& expect_whole(std::int64_t low, std::int64_t high, std::int64_t answer);
    ScriptedRandom& expect_index(std::size_t size, std::size_t answer);
    ScriptedRandom& expect_permutation(std::vector<std::size_t> order);
    // Several draws written as blank-separated words: "u0.25" (uniform), "i3>2" (index of 3,
    // answer 2), "w1..6>4" (whole from 1 to 6, answer 4), "p1,0" (permutation).
    ScriptedRandom& expect(const QString& draws);

    double uniform() override;
    std::int64_t whole(std::int64_t low, std::int64_t high) override;
    std::size_t index(std::size_t size) override;
    std::vector<std::size_t> permutation(std::size_t size) override;

    // Every draw made so far: "uniform", "whole 1..999999", "index of 3", "permutation of 4".
    const QStringList& log() const { return log_; }
    // The first draw that did not match the script, if any.
    const std::optional<QString>& failure() const { return failure_; }
    // True when every scripted draw has been made and none failed.
    bool finished() const { return script_.empty() && !failure_; }
    // What is left of the script, for a failure message.
    QString remaining() const;

private:
    struct Draw {
        QString description;
        double real = 0.0;
        std::int64_t whole = 0;
        std::vector<std::size_t> order;
    };
    Draw take(const QString& description);

    std::deque<Draw> script_;
    QStringList log_;
    std::optional<QString> failure_;
};

} // namespace test_support
