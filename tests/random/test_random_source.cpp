// The process-wide and seeded random sources, and the scripted one the builder tests rely on.
#include "random_source.h"
#include "support/core/scripted_random.h"

#include <QTest>

#include <algorithm>
#include <limits>
#include <map>
#include <thread>

namespace {

// True when every count lies within 5 % of its expected share.
template <typename Key>
bool within_five_percent(const std::map<Key, int>& counts, int keys, int draws) {
    // A value that never came up has no entry in the map rather than a zero count, so a map with
    // fewer keys than expected fails before any share is checked.
    if (static_cast<int>(counts.size()) != keys)
        return false;
    // Example: 60000 draws over the six faces of whole(1, 6) give an expected 10000 each, so every
    // count must lie between 9500 and 10500.
    const double expected = static_cast<double>(draws) / keys;
    return std::all_of(counts.begin(), counts.end(), [expected](const auto& entry) {
        return std::abs(entry.second - expected) <= 0.05 * expected;
    });
}

} // namespace

// QtTest runs each private slot as a separate test function, in the order the slots are declared;
// QTEST_GUILESS_MAIN below gives them a QCoreApplication without widgets.
class RandomSourceTest : public QObject {
    Q_OBJECT

private slots:
    // The many draws check the bounds across many values: uniform is half-open at 1.0, whole
    // includes both of its bounds, and index(n) stays below n.
    void draws_stay_within_their_bounds() {
        RandomSource& random = process_random();
        for (int i = 0; i < 20000; ++i) {
            const double u = random.uniform();
            QVERIFY(u >= 0.0 && u < 1.0);
            const std::int64_t whole = random.whole(-2, 2);
            QVERIFY(whole >= -2 && whole <= 2);
            QVERIFY(random.index(3) < 3);
        }
        // A range holding one value has only that value to return, and index(1) has only position
        // 0.
        QCOMPARE(random.whole(7, 7), std::int64_t{7});
        QCOMPARE(random.index(1), std::size_t{0});
        // The widest range is a valid range, not an overflow.
        random.whole(std::numeric_limits<std::int64_t>::min(),
                     std::numeric_limits<std::int64_t>::max());
        // Sorting puts the permutation into a fixed order, so the comparison passes only if each
        // of 0..4 appears exactly once, whatever the drawn order was.
        std::vector<std::size_t> order = random.permutation(5);
        std::sort(order.begin(), order.end());
        QCOMPARE(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
        // An empty permutation is a valid draw that returns an empty vector, unlike index(0),
        // which throws.
        QVERIFY(random.permutation(0).empty());
    }

    // Reversed bounds and an empty index range leave no value to return; the shared source and a
    // seeded one must both throw RandomDrawError for them.
    void impossible_draws_throw() {
        QVERIFY_THROWS_EXCEPTION(RandomDrawError, process_random().whole(3, 2));
        QVERIFY_THROWS_EXCEPTION(RandomDrawError, process_random().index(0));
        SeededRandom seeded(1);
        QVERIFY_THROWS_EXCEPTION(RandomDrawError, seeded.whole(1, 0));
        QVERIFY_THROWS_EXCEPTION(RandomDrawError, seeded.index(0));
    }

    void every_value_is_equally_likely() {
        RandomSource& random = process_random();
        const int draws = 60000;
        std::map<std::int64_t, int> wholes;
        std::map<int, int> tenths;
        std::map<std::size_t, int> positions;
        std::map<std::vector<std::size_t>, int> orders;
        for (int i = 0; i < draws; ++i) {
            ++wholes[random.whole(1, 6)];
            // Truncating u times ten sorts the draws into ten equal-width buckets 0..9; because u
            // stays below 1.0, bucket 10 never occurs.
            ++tenths[static_cast<int>(random.uniform() * 10)];
            ++positions[random.index(4)];
            // std::vector keys compare element by element, so each of the six orders of three
            // positions gets its own count, 10000 expected for each.
            ++orders[random.permutation(3)];
        }
        QVERIFY(within_five_percent(wholes, 6, draws));
        QVERIFY(within_five_percent(tenths, 10, draws));
        QVERIFY(within_five_percent(positions, 4, draws));
        QVERIFY(within_five_percent(orders, 6, draws));
    }

    // Two sources built from seed 42 must agree draw for draw, even with uniform and whole calls
    // interleaved; seed 43 only has to differ at least once in 50 uniform draws.
    void a_seed_repeats_its_sequence() {
        SeededRandom first(42);
        SeededRandom second(42);
        SeededRandom other(43);
        bool differs = false;
        for (int i = 0; i < 50; ++i) {
            const double u = first.uniform();
            QCOMPARE(second.uniform(), u);
            differs = differs || other.uniform() != u;
            QCOMPARE(second.whole(0, 1000), first.whole(0, 1000));
        }
        QVERIFY(differs);
    }

    // Four threads draw from process_random() at the same time. Each thread writes only to its own
    // slot of out_of_range, so no two threads write the same counter.
    void many_threads_share_the_process_generator() {
        std::vector<std::thread> threads;
        std::vector<int> out_of_range(4, 0);
        for (int t = 0; t < 4; ++t) {
            // t is captured by value, so each thread keeps its own index while the loop goes on to
            // start the next thread.
            threads.emplace_back([t, &out_of_range] {
                for (int i = 0; i < 20000; ++i) {
                    const std::int64_t value = process_random().whole(0, 9);
                    if (value < 0 || value > 9 || process_random().uniform() >= 1.0)
                        ++out_of_range[static_cast<std::size_t>(t)];
                }
            });
        }
        // Every thread is joined before the counts are compared, so all counts are final.
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(out_of_range, (std::vector<int>{0, 0, 0, 0}));
    }

    // Expectations are chained and answered in order. Once all of them are used up, finished() is
    // true; any further draw throws UnexpectedDraw and leaves finished() false.
    void the_scripted_source_answers_in_order_and_refuses_surprises() {
        test_support::ScriptedRandom random;
        random.expect_uniform(0.25).expect_whole(1, 6, 4).expect_index(3, 2).expect_permutation(
            {1, 0});
        QCOMPARE(random.uniform(), 0.25);
        QCOMPARE(random.whole(1, 6), std::int64_t{4});
        QCOMPARE(random.index(3), std::size_t{2});
        QCOMPARE(random.permutation(2), (std::vector<std::size_t>{1, 0}));
        QVERIFY(random.finished());
        // The log holds each draw in text form, the same form that appears in a failure message,
        // as "whole 1..7" shows below.
        QCOMPARE(random.log(),
                 (QStringList{"uniform", "whole 1..6", "index of 3", "permutation of 2"}));
        QVERIFY_THROWS_EXCEPTION(test_support::UnexpectedDraw, random.uniform());
        QVERIFY(!random.finished());

        test_support::ScriptedRandom wrong_bounds;
        wrong_bounds.expect_whole(1, 6, 1);
        // The call differs from the expected one only in its upper bound, and it is refused rather
        // than answered.
        QVERIFY_THROWS_EXCEPTION(test_support::UnexpectedDraw, wrong_bounds.whole(1, 7));
        // failure() is dereferenced here, so after a refused draw it holds a message naming the
        // call that was actually made.
        QVERIFY(wrong_bounds.failure()->contains("whole 1..7"));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication and runs every slot of this class.
QTEST_GUILESS_MAIN(RandomSourceTest)
#include "test_random_source.moc"
