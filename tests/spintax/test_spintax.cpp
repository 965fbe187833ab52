// The text spinner: its grammar of groups, separators and escapes, its choices and its seeds.
#include "random_source.h"
#include "spintax/spintax.h"
#include "support/core/scripted_random.h"

#include <QTest>

#include <map>

using test_support::ScriptedRandom;

// Checks the spinner three ways: fixed inputs against a scripted sequence of draws, frequencies
// over many unscripted spins, and repeatability under a seed. No slot reuses another slot's random
// source.
class SpintaxTest : public QObject {
    Q_OBJECT

private slots:
    // `draws` lists the expected choices as "size>answer", in the order they are drawn.
    void spins_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QString>("spun");
        // One draw of size 3 answering 2 picks the third alternative, so "{a|b|d}" gives "d".
        QTest::newRow("three alternatives") << "{a|b|d}"
                                            << "3>2"
                                            << "d";
        // Groups are drawn left to right. The first draw (answer 1) picks "b" in the first group,
        // and the second (answer 0) picks "e" in the second.
        QTest::newRow("two groups, left drawn first") << "x{a|b}y{e|d}"
                                                      << "2>1 2>0"
                                                      << "xbye";
        // The nested group is drawn before the outer one. The first 2>1 picks "d" inside, and the
        // second 2>1 makes the outer group take that inner result.
        QTest::newRow("inner group first") << "{a|{b|d}}"
                                           << "2>1 2>1"
                                           << "d";
        // The outer group takes "a" here, but the inner group has already been drawn, so both
        // draws are used up.
        QTest::newRow("inner choice then outer") << "{a|{b|d}}"
                                                 << "2>0 2>0"
                                                 << "a";
        QTest::newRow("single alternative") << "{a}"
                                            << "1>0"
                                            << "a";
        // An empty alternative after the last bar still counts, which gives two choices, and
        // picking it yields an empty string.
        QTest::newRow("empty last alternative") << "{a|}"
                                                << "2>1"
                                                << "";
        // Braces with nothing inside are not a group: they are copied as they are and nothing is
        // drawn.
        QTest::newRow("empty braces stay") << "{}"
                                           << ""
                                           << "{}";
        QTest::newRow("unclosed group stays") << "{a|b"
                                              << ""
                                              << "{a|b";
        // The escaped braces become literal braces without their backslashes. The bar between them
        // is outside any group, so it is copied as it stands.
        QTest::newRow("escaped braces") << "\\{a|b\\}"
                                        << ""
                                        << "{a|b}";
        // An escaped bar inside a group belongs to the alternative, so there are two choices, and
        // the first one is "a|b".
        QTest::newRow("escaped separator") << "{a\\|b|d}"
                                           << "2>0"
                                           << "a|b";
        // A group holding an escaped opening brace is not spun. The escape is removed, the rest is
        // copied and nothing is drawn.
        QTest::newRow("escaped brace inside") << "{a\\{b|d}"
                                              << ""
                                              << "{a{b|d}";
        // Two backslashes decode to one and do not escape the brace after them, so the group is
        // still spun.
        QTest::newRow("backslash pair before a group") << "\\\\{a|b}"
                                                       << "2>1"
                                                       << "\\b";
        // Inside a group, a backslash pair before the closing brace is a literal backslash that
        // ends the last alternative, and the brace still closes the group.
        QTest::newRow("backslash pair closing, last drawn") << "{a|b\\\\}"
                                                            << "2>1"
                                                            << "b\\";
        QTest::newRow("backslash pair closing, first drawn") << "{a|b\\\\}"
                                                             << "2>0"
                                                             << "a";
        QTest::newRow("escaped bar outside") << "a\\|b"
                                             << ""
                                             << "a|b";
        // The pair becomes one backslash, and the bar after it is outside any group, so it stays
        // literal.
        QTest::newRow("pair then bar outside") << "a\\\\|b"
                                               << ""
                                               << "a\\|b";
        QTest::newRow("plain text") << "Привет 😀"
                                    << ""
                                    << "Привет 😀";
        QTest::newRow("duplicate alternatives") << "{a|a}"
                                                << "2>0"
                                                << "a";
    }
    void spins() {
        QFETCH(QString, text);
        QFETCH(QString, draws);
        QFETCH(QString, spun);
        ScriptedRandom random;
        // Each space-separated "size>answer" token is queued in order. An empty draws column
        // queues nothing, so those rows require the spin to draw nothing at all.
        for (const QString& draw : draws.split(' ', Qt::SkipEmptyParts)) {
            const QStringList parts = draw.split('>');
            random.expect_index(parts[0].toUInt(), parts[1].toUInt());
        }
        // No seed is given, so every choice must come from the scripted source.
        QCOMPARE(spintax::spin(text, std::nullopt, &random), spun);
        // The script must be used up, so a spin that draws too few times fails, and the message
        // lists the draws that were not made.
        QVERIFY2(random.finished(), qPrintable(random.remaining()));
    }

    void choices_are_uniform_at_each_level() {
        // The tolerance is 5% of each expected count: 10000 ± 500 for each flat outcome, 15000 ±
        // 750 for the nested "a", and 7500 ± 375 for "b" and "d".
        const int spins = 30000;
        std::map<QString, int> flat;
        std::map<QString, int> nested;
        for (int i = 0; i < spins; ++i) {
            ++flat[spintax::spin("{a|b|d}")];
            ++nested[spintax::spin("{a|{b|d}}")];
        }
        QCOMPARE(flat.size(), std::size_t{3});
        for (const auto& [text, count] : flat)
            QVERIFY2(std::abs(count - spins / 3.0) <= 0.05 * spins / 3.0, qPrintable(text));
        // The outer group splits evenly between "a" and the inner group, and the inner group
        // splits its half evenly again. That gives 1/2, 1/4 and 1/4, not 1/3 each.
        QVERIFY(std::abs(nested["a"] - spins / 2.0) <= 0.05 * spins / 2.0);
        QVERIFY(std::abs(nested["b"] - spins / 4.0) <= 0.05 * spins / 4.0);
        QVERIFY(std::abs(nested["d"] - spins / 4.0) <= 0.05 * spins / 4.0);
    }

    void a_seed_repeats_and_draws_nothing_else() {
        const QString text = "{a|b|c|d|e|f|g|h} {1|2|3|4|5|6|7|8} {x|{y|z}}";
        ScriptedRandom untouched;
        // With a seed, the scripted source must stay untouched, which its empty log checks below.
        // Each of the five repeats must equal the first result.
        const QString first = spintax::spin(text, 7, &untouched);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(spintax::spin(text, 7, &untouched), first);
        QVERIFY(untouched.log().isEmpty());
        bool another_seed_differs = false;
        // Seeds 8 to 39 are tried until one gives a different result. The text has 8×8×3 possible
        // outcomes, so some seed in that range is expected to differ.
        for (std::uint64_t seed = 8; seed < 40 && !another_seed_differs; ++seed)
            another_seed_differs = spintax::spin(text, seed) != first;
        QVERIFY(another_seed_differs);
        // The seeded spin leaves the process-wide generator alone: it goes on drawing.
        QCOMPARE(spintax::parse(text, 7), QStringList{first});
    }
};

QTEST_GUILESS_MAIN(SpintaxTest)
#include "test_spintax.moc"
