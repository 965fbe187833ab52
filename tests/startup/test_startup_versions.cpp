// Dotted version comparison of the update check.
#include "user_services/startup_check.h"

#include <QtTest>

class TestStartupVersions : public QObject {
    Q_OBJECT
private slots:
    void comparison_data() {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("expected"); // 1 newer, 0 not newer, -1 no valid version
        QTest::newRow("equal") << "1.0.0"
                               << "1.0.0" << 0;
        QTest::newRow("shorter equal") << "1.0"
                                       << "1.0.0" << 0;
        QTest::newRow("longer equal") << "1.0.0.0"
                                      << "1.0" << 0;
        // Segments are compared as numbers: 10 beats 9, although "1.0.10" sorts before "1.0.9" as
        // text.
        QTest::newRow("numeric, not textual") << "1.0.10"
                                              << "1.0.9" << 1;
        QTest::newRow("older") << "1.0.9"
                               << "1.0.10" << 0;
        QTest::newRow("one number") << "2"
                                    << "1.9.9" << 1;
        QTest::newRow("extra trailing number") << "1.0.0.1"
                                               << "1.0.0" << 1;
        // 01 and 1 are the same number, so neither version is newer.
        QTest::newRow("leading zeros") << "1.01"
                                       << "1.1" << 0;
        // Every row from here expects no value; "1.0.1beta" shows that a candidate is rejected as
        // a whole, not read up to its first bad character.
        QTest::newRow("empty") << ""
                               << "1.0.0" << -1;
        QTest::newRow("letters") << "1.0.a"
                                 << "1.0.0" << -1;
        QTest::newRow("suffix") << "1.0.1beta"
                                << "1.0.0" << -1;
        QTest::newRow("leading v") << "v1.0.1"
                                   << "1.0.0" << -1;
        QTest::newRow("empty segment") << "1..0"
                                       << "1.0.0" << -1;
        QTest::newRow("trailing dot") << "1.0."
                                      << "1.0.0" << -1;
        QTest::newRow("negative") << "-1.0"
                                  << "1.0.0" << -1;
        QTest::newRow("too large a number") << "1.99999999999"
                                            << "1.0.0" << -1;
        QTest::newRow("blank around") << " 1.0.1"
                                      << "1.0.0" << -1;
    }
    // Runs once per row of comparison_data, calling is_newer_version with that row's candidate and
    // current strings.
    void comparison() {
        QFETCH(QString, candidate);
        QFETCH(QString, current);
        QFETCH(int, expected);
        const std::optional<bool> newer = is_newer_version(candidate, current);
        // A rejected row must give an empty optional; otherwise the optional must be set, and true
        // exactly for rows expecting 1, so rows expecting 0 check a present false rather than a
        // missing value.
        if (expected < 0) {
            QVERIFY(!newer.has_value());
        } else {
            QVERIFY(newer.has_value());
            QCOMPARE(*newer, expected == 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestStartupVersions)
#include "test_startup_versions.moc"
