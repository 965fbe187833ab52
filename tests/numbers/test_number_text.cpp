// Whole and real numbers, their shortest texts and the fixed display texts.
#include "number_text.h"
#include "platform/errors.h"

#include <QTest>

#include <cmath>
#include <limits>

// Checks number_text for doubles and Number values, the whole and real kinds of Number and their
// errors, and fixed_text for display.
class NumberTextTest : public QObject {
    Q_OBJECT

private slots:
    // The shortest text that reads back as the same double: fixed notation from 0.0001 to 1e15
    // with a trailing .0 on whole reals, otherwise an exponent with a sign and at least two
    // digits, as in 1e-05 and 1e+16.
    void real_text_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("negative zero") << -0.0 << "-0.0";
        QTest::newRow("whole real") << 672.0 << "672.0";
        QTest::newRow("float artefact") << 684.8000000000001 << "684.8000000000001";
        QTest::newRow("smallest fixed") << 0.0001 << "0.0001";
        QTest::newRow("first exponent") << 1e-05 << "1e-05";
        QTest::newRow("exponent with digits") << 1.25e-07 << "1.25e-07";
        QTest::newRow("largest fixed") << 1e15 << "1000000000000000.0";
        QTest::newRow("large exponent") << 1e16 << "1e+16";
        QTest::newRow("sum") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("negative") << -0.05 << "-0.05";
        QTest::newRow("sharpness") << -0.19999999999999996 << "-0.19999999999999996";
        QTest::newRow("pi") << 3.141592653589793 << "3.141592653589793";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
    }
    void real_text() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(number_text(value), text);
        // A real Number must print exactly like the bare double.
        QCOMPARE(number_text(Number(value)), text);
    }

    void whole_numbers_keep_their_kind() {
        QCOMPARE(number_text(Number(1)), QStringLiteral("1"));
        QCOMPARE(number_text(Number(-20)), QStringLiteral("-20"));
        QCOMPARE(number_text(Number(80) - Number(-20)), QStringLiteral("100"));
        QCOMPARE(number_text(Number(3) * Number(2.5)), QStringLiteral("7.5"));
        // Division gives a real even when the quotient is whole, so 4 / 2 prints 2.0, while 80 -
        // -20 stays whole as 100.
        QCOMPARE(number_text(Number(4) / Number(2)), QStringLiteral("2.0"));
        QCOMPARE(number_text(Number(-7.9).trunc_whole()), QStringLiteral("-7"));
        QVERIFY(Number(1) == Number(1.0));
        // == compares values across kinds, but identical also needs the same kind and, for reals,
        // the same sign of zero.
        QVERIFY(!Number(1).identical(Number(1.0)));
        QVERIFY(!Number(0.0).identical(Number(-0.0)));
    }

    // Each failure throws platform::Error: division by a whole zero, truncating NaN or 1e300,
    // which no 64-bit whole can hold, going past the 64-bit maximum, and asking a non-whole real
    // for its whole value.
    void bad_arithmetic_throws() {
        QVERIFY_THROWS_EXCEPTION(platform::Error, Number(1) / Number(0));
        QVERIFY_THROWS_EXCEPTION(platform::Error,
                                 Number(std::numeric_limits<double>::quiet_NaN()).trunc_whole());
        QVERIFY_THROWS_EXCEPTION(platform::Error, Number(1e300).trunc_whole());
        QVERIFY_THROWS_EXCEPTION(platform::Error,
                                 Number(std::numeric_limits<std::int64_t>::max()) + Number(1));
        QVERIFY_THROWS_EXCEPTION(platform::Error, Number(2.5).whole_value());
    }

    void display_text_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("with_sign");
        QTest::addColumn<QString>("text");
        QTest::newRow("signed percent") << 5.0 << 1 << true << "+5.0";
        // -0.01 rounds to zero but keeps its minus sign.
        QTest::newRow("small negative") << -0.01 << 1 << true << "-0.0";
        QTest::newRow("signed zero") << 0.0 << 1 << true << "+0.0";
        // 2.25 and 2.75 are exact in binary, so these are true ties, rounded to the even digit:
        // 2.2 and 2.8.
        QTest::newRow("tie to even") << 2.25 << 1 << false << "2.2";
        QTest::newRow("tie to even up") << 2.75 << 1 << false << "2.8";
        QTest::newRow("degrees") << 12.6 << 0 << true << "+13";
        QTest::newRow("pixels") << 57.2 << 0 << false << "57";
        QTest::newRow("negative") << -3.24 << 1 << true << "-3.2";
    }
    void display_text() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, with_sign);
        QFETCH(QString, text);
        QCOMPARE(fixed_text(value, decimals, with_sign), text);
    }
};

// No GUI is needed, since these tests only format and compute numbers.
QTEST_GUILESS_MAIN(NumberTextTest)
#include "test_number_text.moc"
