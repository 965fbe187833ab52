// The bit-parallel edit distance against a plain dynamic-programming oracle, on every code
// path, and the percentage and its rounding built on it.
#include "similarity_detection/levenshtein.h"
#include "similarity_detection/video_indexing.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <vector>

using namespace similarity_detection;
using detail::LevenshteinPath;

namespace {

// The textbook two-row dynamic programme: the reference every fast path must agree with.
std::size_t oracle(const QString& a, const QString& b) {
    // Each entry of row is the distance from the first i characters of a to the first j characters
    // of b. The extra slot at index 0 stands for the empty prefix of b.
    std::vector<std::size_t> row(static_cast<std::size_t>(b.size()) + 1);
    // This is the row for the empty prefix of a: reaching b's first j characters takes j
    // insertions.
    for (std::size_t j = 0; j < row.size(); ++j) {
        row[j] = j;
    }
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // diagonal keeps the previous row's value at j - 1 before it is overwritten, because the
        // substitution step needs it.
        std::size_t diagonal = row[0];
        // Deleting all i characters of a reaches the empty prefix of b, so column 0 is i.
        row[0] = static_cast<std::size_t>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[static_cast<std::size_t>(j)];
            // This takes the cheapest of a deletion (up + 1), an insertion (left + 1) and a
            // substitution or match (diagonal + 0 or 1). For "r" against "R": up 1, left 1,
            // diagonal 0 + 1, so the cell is 1.
            row[static_cast<std::size_t>(j)] =
                std::min({up + 1, row[static_cast<std::size_t>(j - 1)] + 1,
                          diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // The old value at j becomes the diagonal for j + 1.
            diagonal = up;
        }
    }
    // If a is empty, the outer loop never runs and this is b.size(), the number of insertions.
    return row.back();
}

// Each character is drawn independently from alphabet, and a length of 0 gives an empty string.
QString random_string(QRandomGenerator& rng, int length, const QString& alphabet) {
    QString s;
    s.reserve(length);
    for (int i = 0; i < length; ++i) {
        s += alphabet.at(rng.bounded(alphabet.size()));
    }
    return s;
}

// Every case below runs once per path, so each path is compared against the same expected value.
const QList<LevenshteinPath> kPaths{LevenshteinPath::best, LevenshteinPath::baseline_vectors,
                                    LevenshteinPath::portable};

} // namespace

class TestLevenshtein : public QObject {
    Q_OBJECT

private slots:
    // Each pair is also run with its arguments swapped, which holds every path to a symmetric
    // distance.
    void known_distances() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        for (const LevenshteinPath path : kPaths) {
            QCOMPARE(int(detail::levenshtein_distance_by(a, b, path)), expected);
            QCOMPARE(int(detail::levenshtein_distance_by(b, a, path)), expected);
        }
    }

    void known_distances_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("both empty") << "" << "" << 0;
        QTest::newRow("one empty") << "" << "rgb" << 3;
        QTest::newRow("kitten") << "kitten" << "sitting" << 3;
        QTest::newRow("case differs") << "r" << "R" << 1;
        QTest::newRow("prefix") << "rgb" << "rgbrgb" << 3;
        QTest::newRow("outside ASCII") << u"rgé✓"_qs << u"rg✓"_qs << 1;
        QTest::newRow("64 against 65") << QString(64, 'l') << QString(65, 'l') << 1;
        // There is no letter in common, so this takes 200 substitutions plus 100 deletions, giving
        // 300.
        QTest::newRow("long, disjoint") << QString(300, 'r') << QString(200, 'g') << 300;
        // Both strings are 301 characters long and differ only in the middle one, so the distance
        // is 1.
        QTest::newRow("long, one change") << QString(150, 'b') + "R" + QString(150, 'b')
                                          << QString(301, 'b') << 1;
    }

    void random_strings_match_the_oracle_on_every_path() {
        // A fixed seed makes every run draw the same strings.
        QRandomGenerator rng(20240601);
        const QString fingerprint_letters = "rgblnRGBLN";
        // Lengths around the 64-bit word edges and the vector group sizes.
        const QList<int> lengths{1, 2, 63, 64, 65, 127, 128, 129, 255, 256, 257, 511, 513, 600, 1100};
        for (int round = 0; round < 240; ++round) {
            // This subtracts 0 or 1, so a length of 1 can become 0 and empty strings are covered
            // too.
            const int la = lengths[rng.bounded(lengths.size())] - rng.bounded(2);
            // One round in four gives b the same length as a.
            const int lb = round % 4 == 0 ? la : lengths[rng.bounded(lengths.size())];
            // The alphabet takes 1 to 10 letters; with a single letter, long identical runs occur.
            const QString alphabet = fingerprint_letters.left(1 + rng.bounded(10));
            const QString a = random_string(rng, std::max(0, la), alphabet);
            QString b = random_string(rng, lb, alphabet);
            if (round % 3 == 0) {
                // A copy with a few edits: small distances take other routes through the bits.
                b = a;
                // This makes up to 11 edits, stopping early on an empty b, since bounded(b.size())
                // needs at least one character.
                for (int e = rng.bounded(12); e > 0 && !b.isEmpty(); --e) {
                    const int at = rng.bounded(b.size());
                    switch (rng.bounded(3)) {
                    case 0: b[at] = alphabet.at(rng.bounded(alphabet.size())); break;
                    case 1: b.remove(at, 1); break;
                    default: b.insert(at, alphabet.at(rng.bounded(alphabet.size()))); break;
                    }
                }
            }
            const std::size_t expected = oracle(a, b);
            for (const LevenshteinPath path : kPaths) {
                QCOMPARE(detail::levenshtein_distance_by(a, b, path), expected);
            }
        }
    }

    void two_hour_fingerprints_match_the_oracle() {
        QRandomGenerator rng(7200);
        const QString a = random_string(rng, 7200, "rgblnRGBLN");
        QString b = a;
        for (int i = 0; i < 400; ++i) {
            // The 400 substitutions may hit the same position or write the letter already there,
            // so the distance is at most 400.
            b[rng.bounded(b.size())] = QChar("rgbln"[rng.bounded(5)]);
        }
        // One character shorter than a, so the lengths differ as well.
        const QString unrelated = random_string(rng, 7199, "rgblnRGBLN");
        QCOMPARE(levenshtein_distance(a, b), oracle(a, b));
        QCOMPARE(levenshtein_distance(a, unrelated), oracle(a, unrelated));
    }

    void similarity_is_over_the_longer_length() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(double, similarity);
        QFETCH(int, rounded);
        QCOMPARE(calculate_similarity(a, b), similarity);
        QCOMPARE(rounded_similarity(calculate_similarity(a, b)), rounded);
    }

    void similarity_is_over_the_longer_length_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<double>("similarity");
        QTest::addColumn<int>("rounded");
        QTest::newRow("equal") << "rrgGb" << "rrgGb" << 100.0 << 100;
        QTest::newRow("both empty") << "" << "" << 100.0 << 100;
        // These rows show the rounding: the result goes up to the next multiple of ten (90.9 to
        // 100, 66.7 to 70), exact multiples stay, and 0 is reported as 10.
        QTest::newRow("one empty") << "" << "rgb" << 0.0 << 10;
        QTest::newRow("all different") << "rrrr" << "gggg" << 0.0 << 10;
        QTest::newRow("1 of 10") << "rrrrrrrrrr" << "rrrrrrrrrg" << 90.0 << 90;
        QTest::newRow("1 of 11") << "rrrrrrrrrrr" << "rrrrrrrrrrg" << (1.0 - 1.0 / 11) * 100 << 100;
        QTest::newRow("1 of 3") << "rrr" << "rrg" << (1.0 - 1.0 / 3) * 100 << 70;
        // 30.000000000000004: a hair above 30, so it rounds up to 40.
        QTest::newRow("7 of 10") << "rrrrrrrrrr" << "gggggggrrr" << 30.000000000000004 << 40;
        QTest::newRow("3 of 10") << "rrrrrrrrrr" << "gggrrrrrrr" << 70.0 << 70;
        // The distance is 3, and 3 over the longer length 6 leaves 50 percent.
        QTest::newRow("prefix, 3 of 6") << "rgb" << "rgblll" << 50.0 << 50;
    }
};

QTEST_GUILESS_MAIN(TestLevenshtein)
#include "test_levenshtein.moc"
