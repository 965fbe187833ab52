// The colour picker's conversions and marker arithmetic: every worked value to the last bit,
// the kinds of the components (255 against 255.0), and the errors.
#include "ui_managment/ui_functions/color_picker/colorpicker_dialog.h"

#include "support/gui/color_picker_runs.h"

#include <QtTest>

#include <functional>
#include <limits>

using namespace colorpicker_dialog;
using test_support::tuple_text;

namespace {

// What a call gives: its text, or the name of the error it raised.
QString outcome(const std::function<QString()>& call) {
    // Only the three colour errors turn into their names; any other exception leaves this function
    // and fails the row, so an unexpected error type cannot pass as text.
    try {
        return call();
    } catch (const ColorZeroDivisionError&) {
        return QStringLiteral("ColorZeroDivisionError");
    } catch (const ColorOverflowError&) {
        return QStringLiteral("ColorOverflowError");
    } catch (const ColorValueError&) {
        return QStringLiteral("ColorValueError");
    }
}

// One table row: `name` becomes the QtTest row tag, and the text from `call` (or the error name)
// must equal `expected` character for character.
struct Case {
    const char* name;
    std::function<QString()> call;
    const char* expected;
};

// Turns a tuple-returning call into a text-returning one, so tuples and error names share one
// string column. The call runs only when the returned lambda runs, so a throw lands inside
// `outcome`.
auto t(std::function<ColorTuple()> call) {
    return [call] { return tuple_text(call()); };
}

// The two non-finite inputs are expected to fail differently: NaN raises ColorValueError, and
// either sign of infinity raises ColorOverflowError.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// Held in a function-local static, so the data slot and the test slot index the same vector. The
// indices stored as rows stay valid because the vector is never changed.
const std::vector<Case>& cases() {
    // Float components print with a trailing ".0" and full double digits; integer ones, such as
    // hex channels and alpha, print bare. Hue runs 0 to 100 per turn, so 100 reads as 0 and 150 as
    // 50. Components outside 0 to 255 are kept, not bound, as the hue -20 row shows with 306.
    static const std::vector<Case> all{
        {"hsv2rgb 0,100,100", t([] { return hsv2rgb(0, 100, 100); }), "(255.0, 0.0, 0.0)"},
        {"hsv2rgb hue 100 wraps", t([] { return hsv2rgb(100, 100, 100); }), "(255.0, 0.0, 0.0)"},
        {"hsv2rgb cyan", t([] { return hsv2rgb(50, 100, 100); }), "(0.0, 255.0, 255.0)"},
        {"hsv2rgb grey, any hue", t([] { return hsv2rgb(73.5, 0, 100); }), "(255.0, 255.0, 255.0)"},
        {"hsv2rgb 50,50,50", t([] { return hsv2rgb(50, 50, 50); }), "(63.75, 127.5, 127.5)"},
        {"hsv2rgb 20,100,100", t([] { return hsv2rgb(20, 100, 100); }),
         "(203.99999999999994, 255.0, 0.0)"},
        {"hsv2rgb tuple of four", t([] {
             // A fourth element is alpha and comes back unchanged as an integer, so it reads "40",
             // not "40.0".
             return hsv2rgb({0, 100, 100, 40});
         }),
         "(255.0, 0.0, 0.0, 40)"},
        {"hsv2rgb tuple, separate alpha", t([] {
             // Alpha passed on its own must give exactly the same text as alpha inside the tuple.
             return hsv2rgb({0, 100, 100}, Number(40));
         }),
         "(255.0, 0.0, 0.0, 40)"},
        {"hsv2rgb alpha 0 is kept", t([] { return hsv2rgb(0, 100, 100, Number(0)); }),
         "(255.0, 0.0, 0.0, 0)"},
        {"hsv2rgb hue -20 in sector 5", t([] { return hsv2rgb(-20, 100, 100); }),
         "(255.0, 0.0, 306.00000000000006)"},
        {"hsv2rgb hue above a turn", t([] { return hsv2rgb(150, 100, 100); }),
         "(0.0, 255.0, 255.0)"},
        {"rgb2hsv red", t([] { return rgb2hsv(255, 0, 0); }), "(0.0, 100.0, 100.0)"},
        {"rgb2hsv green", t([] { return rgb2hsv(0, 255, 0); }),
         "(33.33333333333333, 100.0, 100.0)"},
        {"rgb2hsv blue", t([] { return rgb2hsv(0, 0, 255); }), "(66.66666666666666, 100.0, 100.0)"},
        {"rgb2hsv negative h turned", t([] { return rgb2hsv(255, 0, 128); }),
         "(91.63398692810458, 100.0, 100.0)"},
        {"rgb2hsv red and green tie", t([] { return rgb2hsv(128, 128, 0); }),
         "(16.666666666666664, 100.0, 50.19607843137255)"},
        {"rgb2hsv black", t([] { return rgb2hsv(0, 0, 0); }), "(0.0, 0.0, 0.0)"},
        {"rgb2hsv white", t([] { return rgb2hsv(255, 255, 255); }), "(0.0, 0.0, 100.0)"},
        {"rgb2hsv tuple of four", t([] {
             // rgb2hsv carries the alpha 7 through in the same way as hsv2rgb.
             return rgb2hsv({255, 0, 0, 7});
         }),
         "(0.0, 100.0, 100.0, 7)"},
        {"hex2rgb ff8000", t([] { return hex2rgb("ff8000"); }), "(255, 128, 0)"},
        {"hex2rgb upper case", t([] { return hex2rgb("FF0000"); }), "(255, 0, 0)"},
        {"hex2rgb empty", t([] { return hex2rgb(""); }), "(0, 0, 0)"},
        {"hex2rgb e", t([] { return hex2rgb("e"); }), "(224, 0, 0)"},
        {"hex2rgb abc, no shorthand", t([] { return hex2rgb("abc"); }), "(171, 192, 0)"},
        {"hex2rgb cut to six", t([] { return hex2rgb("12345678"); }), "(18, 52, 86)"},
        {"hex2rgb leading blank", t([] { return hex2rgb(" e0000"); }), "(14, 0, 0)"},
        {"hex2rgb minus sign", t([] { return hex2rgb("-e0000"); }), "(-14, 0, 0)"},
        {"hex2rgb hash sign", t([] { return hex2rgb("#ff0000"); }), "ColorValueError"},
        {"hex2rgb 0x prefix", t([] { return hex2rgb("0x1234"); }), "ColorValueError"},
        {"hex2rgb zz", t([] { return hex2rgb("zz0000"); }), "ColorValueError"},
        {"rgb2hex red", [] { return rgb2hex(255, 0, 0); }, "ff0000"},
        {"rgb2hex tuple of four",
         [] {
             // Only the first three elements reach the hex text; alpha 99 is dropped, and each
             // channel gives two lower-case digits, so 10 becomes "0a".
             return rgb2hex({10, 11, 12, 99});
         },
         "0a0b0c"},
        {"rgb2hex fractions cut", [] { return rgb2hex(63.75, 127.5, 127.5); }, "3f7f7f"},
        {"rgb2hex toward zero", [] { return rgb2hex(254.999, 0.5, -0.5); }, "fe0000"},
        {"rgb2hex 256 unclamped", [] { return rgb2hex(256, 0, 0); }, "1000000"},
        {"rgb2hex minus one", [] { return rgb2hex(-1, 0, 0); }, "-10000"},
        {"rgb2hex minus 16 and 255", [] { return rgb2hex(-16, -255, 0.0); }, "-10-ff00"},
        {"rgb2hex beyond 64 bits", [] { return rgb2hex(1e20, 0, 0); }, "56bc75e2d631000000000"},
        {"rgb2hex NaN", [] { return rgb2hex(NaN, 0, 0); }, "ColorValueError"},
        {"rgb2hex infinity", [] { return rgb2hex(0, -INF, 0); }, "ColorOverflowError"},
        {"hsv2hex 50,50,50", [] { return hsv2hex(50, 50, 50); }, "3f7f7f"},
        {"hsv2hex cut, not rounded", [] { return hsv2hex(20, 100, 100); }, "cbff00"},
        {"hsv2hex tuple of four",
         [] {
             // Saturation 0 at value 100 gives white for any hue, and the alpha 50 does not appear
             // in the text.
             return hsv2hex({0, 0, 100, 50});
         },
         "ffffff"},
        {"hex2hsv 3f7f7f", t([] { return hex2hsv("3f7f7f"); }),
         "(50.0, 50.39370078740157, 49.80392156862745)"},
        {"hex2hsv -e0000", t([] { return hex2hsv("-e0000"); }), "ColorZeroDivisionError"},
        {"hsv2rgb tuple of two", t([] {
             // The tuple rows that follow expect a tuple to be accepted only with three or four
             // elements; both two and five raise ColorValueError.
             return hsv2rgb({0, 100});
         }),
         "ColorValueError"},
        {"hsv2rgb tuple of five", t([] {
             return hsv2rgb({0, 100, 100, 1, 2});
         }),
         "ColorValueError"},
        {"rgb2hsv tuple of two", t([] {
             // rgb2hsv applies the same three-or-four length check.
             return rgb2hsv({0, 100});
         }),
         "ColorValueError"},
        {"rgb2hsv tuple of five", t([] {
             return rgb2hsv({0, 1, 2, 3, 4});
         }),
         "ColorValueError"},
        {"rgb2hex tuple of two",
         [] {
             // rgb2hex rejects a short tuple before any digits are formed.
             return rgb2hex({10, 11});
         },
         "ColorValueError"},
        {"hsv2rgb NaN hue", t([] { return hsv2rgb(NaN, 100, 100); }), "ColorValueError"},
        {"hsv2rgb infinite hue", t([] { return hsv2rgb(INF, 100, 100); }), "ColorOverflowError"},
        {"hsv2rgb NaN hue, no saturation", t([] { return hsv2rgb(NaN, 0, 100); }),
         "(255.0, 255.0, 255.0)"},
    };
    // A reference to the static is returned, so the table is built once for all rows.
    return all;
}

} // namespace

// QTEST_APPLESS_MAIN runs these slots without a QApplication, so every check here must work
// without widgets or an event loop.
class TestColorConversions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only the index is stored in each row, because a std::function cannot travel as QtTest row
    // data; the case name becomes the row tag.
    void worked_values_data() {
        QTest::addColumn<int>("index");
        for (int k = 0; k < int(cases().size()); ++k) {
            QTest::newRow(cases()[k].name) << k;
        }
    }
    // The call runs inside `outcome`, so an expected error compares as its name instead of
    // aborting the slot.
    void worked_values() {
        QFETCH(int, index);
        const Case& c = cases()[index];
        QCOMPARE(outcome(c.call), QString::fromUtf8(c.expected));
    }

    // The round trip does not come back: 50, 50, 50 leaves as 3f7f7f.
    void hsv_to_hex_and_back_is_not_the_same_colour() {
        // Worked: 50, 50, 50 gives 63.75, 127.5, 127.5, cut to 63, 127, 127 ("3f7f7f"). Reading
        // back gives saturation (127 − 63)/127 = 50.3937… and value 127/255 = 49.8039….
        const ColorTuple back = hex2hsv(hsv2hex(50, 50, 50));
        QCOMPARE(back[0].as_double(), 50.0);
        QCOMPARE(back[1].as_double(), 50.39370078740157);
        QCOMPARE(back[2].as_double(), 49.80392156862745);
    }

    // A pair reads after one blank at either end is set aside, with an optional sign.
    void hex_pairs_data() {
        // Each pair is put in the red position, and the expected red value is given as text, or as
        // the name of the error.
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QString>("red");
        QTest::newRow("blank before") << " e"
                                      << "14";
        QTest::newRow("blank after") << "e "
                                     << "14";
        QTest::newRow("minus") << "-e"
                               << "-14";
        QTest::newRow("plus") << "+e"
                              << "14";
        QTest::newRow("upper and lower") << "Fa"
                                         << "250";
        QTest::newRow("tab before") << "\tf"
                                    << "15";
        // After one blank is set aside, a single blank is left, which is not a digit.
        QTest::newRow("two blanks") << "  "
                                    << "ColorValueError";
        QTest::newRow("sign and blank") << "- "
                                        << "ColorValueError";
        QTest::newRow("hash") << "#f"
                              << "ColorValueError";
        // The "0x" prefix is not accepted, so "0x" ends in an error here, just as "0x1234" does in
        // the table.
        QTest::newRow("0x") << "0x"
                            << "ColorValueError";
        QTest::newRow("underscore") << "_1"
                                    << "ColorValueError";
        QTest::newRow("two signs") << "+-"
                                   << "ColorValueError";
        QTest::newRow("letter past f") << "g0"
                                       << "ColorValueError";
    }
    void hex_pairs() {
        QFETCH(QString, pair);
        QFETCH(QString, red);
        // Appending "0000" makes six characters, so the pair under test is read as red alone;
        // number_text formats that integer.
        QCOMPARE(outcome([&] { return number_text(hex2rgb(pair + "0000")[0]); }), red);
    }

    // Hue in steps of 1/1.85 per pixel, saturation and value in half steps.
    void colour_from_markers_data() {
        // The expected values fit hue = (185 − hue_y)/1.85, saturation = (x + 6)/2 and value =
        // (194 − y)/2. Worked: hue_y 92 gives 93/1.85 = 50.27…, and ring (44, 44) gives 50/2 = 25
        // and 150/2 = 75.
        QTest::addColumn<int>("hue_y");
        QTest::addColumn<QPoint>("ring");
        QTest::addColumn<QString>("hsv");
        QTest::newRow("hue marker 92")
            << 92 << QPoint(44, 44) << "(50.270270270270274, 25.0, 75.0)";
        QTest::newRow("top, top left") << 0 << QPoint(-6, -6) << "(100.0, 0.0, 100.0)";
        QTest::newRow("bottom, bottom right") << 185 << QPoint(194, 194) << "(0.0, 100.0, 0.0)";
        // x = 193 is one pixel short of the right edge: (193 + 6)/2 = 99.5.
        QTest::newRow("last column") << 185 << QPoint(193, 44) << "(0.0, 99.5, 75.0)";
        QTest::newRow("hue marker 2") << 2 << QPoint(-6, 194) << "(98.91891891891892, 0.0, 0.0)";
    }
    void colour_from_markers() {
        QFETCH(int, hue_y);
        QFETCH(QPoint, ring);
        QFETCH(QString, hsv);
        // The hsv tuple is compared as text, so every double must match to its last digit.
        QCOMPARE(tuple_text(hsv_from_markers(hue_y, ring)), hsv);
    }

    // Truncation toward zero, on exactly these doubles.
    void markers_from_colour() {
        // The expected values fit y = 185 − hue × 1.85, cut toward zero: 185 − 92.5 = 92.5, which
        // gives 92.
        QCOMPARE(hue_marker_y(50.0), 92);             // 92.5
        QCOMPARE(hue_marker_y(98.91891891891892), 1); // 1.9999999999999993
        QCOMPARE(hue_marker_y(0), 185);
        QCOMPARE(hue_marker_y(100), 0);
        // x = saturation × 2 − 6, so 4.4 − 6 = −1.6. Cutting toward zero gives −1, where floor
        // would give −2.
        QCOMPARE(ring_position(2.2, 50).x(), -1); // -1.5999999999999996
        // y = 194 − value × 2, so 194 − 194.6 = −0.6, which cuts to 0 and not to −1.
        QCOMPARE(ring_position(50, 97.3).y(), 0); // -0.5999999999999943
        QCOMPARE(ring_position(25.0, 75.0), QPoint(44, 44));
        // Saturation 0 and value 0 land on the bottom-left corner of the range the marker tests
        // use.
        QCOMPARE(ring_position(0, 0), QPoint(-6, 194));
        // A NaN hue has no marker position and is expected to raise ColorValueError;
        // QString::number only gives the int a text form that `outcome` can take.
        QCOMPARE(outcome([] { return QString::number(hue_marker_y(NaN)); }),
                 QStringLiteral("ColorValueError"));
    }
};

QTEST_APPLESS_MAIN(TestColorConversions)
#include "test_color_conversions.moc"
