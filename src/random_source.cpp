// The process-wide generator and the seeded one share one way of turning engine output into draws.
#include "random_source.h"

#include <QRandomGenerator>

#include <mutex>
#include <numeric>
#include <random>
#include <utility>

namespace {

// Keeps the top 53 of the 64 bits. The largest result is (2^53 - 1) * 2^-53, which is just below
// 1.
double uniform_from(std::mt19937_64& engine) {
    // std::generate_canonical may round up to 1.0; 53 bits scaled by 2^-53 cannot.
    return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

std::int64_t whole_from(std::mt19937_64& engine, std::int64_t low, std::int64_t high) {
    // When low equals high, the only value, low, is returned.
    if (low > high)
        throw RandomDrawError(QStringLiteral("No whole number lies from %1 to %2")
                                  .arg(static_cast<qlonglong>(low))
                                  .arg(static_cast<qlonglong>(high)));
    return std::uniform_int_distribution<std::int64_t>(low, high)(engine);
}

// Without this check, `size - 1` would wrap round to the largest size_t for an empty list.
std::size_t index_from(std::mt19937_64& engine, std::size_t size) {
    if (size == 0)
        throw RandomDrawError("Nothing to choose from: the list is empty");
    return std::uniform_int_distribution<std::size_t>(0, size - 1)(engine);
}

// For sizes 0 and 1 the loop draws nothing and the order stays as it is. For size 3, i = 3 swaps
// position 2 with one of 0..2, then i = 2 swaps position 1 with 0 or 1. index_from never sees an
// empty range here.
std::vector<std::size_t> permutation_from(std::mt19937_64& engine, std::size_t size) {
    std::vector<std::size_t> order(size);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Fisher-Yates from the back: position i takes one of the i + 1 still unplaced.
    for (std::size_t i = size; i > 1; --i)
        std::swap(order[i - 1], order[index_from(engine, i)]);
    return order;
}

class ProcessRandom final : public RandomSource {
public:
    ProcessRandom() {
        // Eight 32-bit values from the system source go through seed_seq to fill the engine's
        // whole state.
        std::seed_seq seed{
            QRandomGenerator::system()->generate(), QRandomGenerator::system()->generate(),
            QRandomGenerator::system()->generate(), QRandomGenerator::system()->generate(),
            QRandomGenerator::system()->generate(), QRandomGenerator::system()->generate(),
            QRandomGenerator::system()->generate(), QRandomGenerator::system()->generate()};
        engine_.seed(seed);
    }

    double uniform() override {
        // The lock is held for one whole call: a permutation's draws are consecutive, with no
        // other thread's draws between them.
        std::lock_guard lock(mutex_);
        return uniform_from(engine_);
    }
    std::int64_t whole(std::int64_t low, std::int64_t high) override {
        std::lock_guard lock(mutex_);
        return whole_from(engine_, low, high);
    }
    std::size_t index(std::size_t size) override {
        std::lock_guard lock(mutex_);
        return index_from(engine_, size);
    }
    std::vector<std::size_t> permutation(std::size_t size) override {
        std::lock_guard lock(mutex_);
        return permutation_from(engine_, size);
    }

private:
    std::mutex mutex_;
    std::mt19937_64 engine_;
};

} // namespace

// Uses the same helpers as the process-wide generator, with no lock.
double SeededRandom::uniform() {
    return uniform_from(engine_);
}

std::int64_t SeededRandom::whole(std::int64_t low, std::int64_t high) {
    return whole_from(engine_, low, high);
}

std::size_t SeededRandom::index(std::size_t size) {
    return index_from(engine_, size);
}

std::vector<std::size_t> SeededRandom::permutation(std::size_t size) {
    return permutation_from(engine_, size);
}

RandomSource& process_random() {
    // A function-local static is built once, on the first call, even when threads race to make it.
    static ProcessRandom random;
    return random;
}
