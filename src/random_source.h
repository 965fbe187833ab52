// Where the variant engine's random choices come from: one process-wide generator, or a source
// that a caller hands in (a seeded one, or a scripted one in tests).
#pragma once

#include "platform/errors.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// A draw that cannot be made: an empty list, a whole range whose low end is above its high end.
class RandomDrawError : public platform::Error {
public:
    using platform::Error::Error;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;

    // u uniform in [0, 1): 53 random bits times 2^-53, never 1.0.
    virtual double uniform() = 0;
    // A whole number from `low` to `high`, both included, every value equally likely.
    // Throws RandomDrawError when `low` > `high`.
    virtual std::int64_t whole(std::int64_t low, std::int64_t high) = 0;
    // A position in a list of `size` elements, every position equally likely.
    // Throws RandomDrawError for an empty list.
    virtual std::size_t index(std::size_t size) = 0;
    // The positions 0 to `size` - 1 in an order drawn so that every order is equally likely.
    virtual std::vector<std::size_t> permutation(std::size_t size) = 0;
};

// A std::mt19937_64 of its own. Not locked: one thread at a time.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}

    double uniform() override;
    std::int64_t whole(std::int64_t low, std::int64_t high) override;
    std::size_t index(std::size_t size) override;
    std::vector<std::size_t> permutation(std::size_t size) override;

private:
    std::mt19937_64 engine_;
};

// The process-wide generator: a std::mt19937_64 seeded once, on first use, from the system's
// secure random source, and never seeded again. Every draw holds one mutex, so any thread may
// draw; draws of concurrent callers interleave.
RandomSource& process_random();
