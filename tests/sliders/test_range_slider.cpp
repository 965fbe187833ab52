// Tests of the range slider and the four slider classes: defaults, signal types, the value and
// position model, refused input, style sheets, geometry and painting.
#include "support/core/time_limits.h"
#include "support/gui/slider_styles.h"
#include "support/gui/test_sliders.h"
#include "support/gui/widgets.h"
#include "ui_managment/ui_setup/classes_modifications/range_sliders/range_style.h"
#include "ui_managment/ui_setup/classes_modifications/range_sliders/slider_classes.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <climits>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace generic_slider;
using generic_range_slider::SC_BAR;
using test_support::OpenDoubleRangeSlider;
using test_support::OpenRangeSlider;

using RangeAct = std::function<void(GenericRangeSlider&)>;
// Registers RangeAct with the meta-type system so a std::function can be stored in a QTest data
// column and read back with QFETCH in value_model.
Q_DECLARE_METATYPE(RangeAct)

namespace {

QString list_text(double value) {
    return QString::number(value);
}

// Joins a list with single spaces, so {30, 80} gives "30 80" and an empty list gives an empty
// string; overload resolution picks this form for list-valued signals.
template <class Number> QString list_text(const QList<Number>& values) {
    QStringList parts;
    for (Number v : values)
        parts.append(QString::number(v));
    return parts.join(QLatin1Char(' '));
}

// Every notification in the order it came, the toolkit's int signals included (never wanted).
template <class Slider> std::shared_ptr<QStringList> record(Slider& slider) {
    // The lambdas capture the shared pointer by value, so the log stays alive as long as the
    // connections do and the caller reads every entry appended after record returns.
    auto log = std::make_shared<QStringList>();
    // The class's own value signal: a one-handle slider logs "value 10" and a range slider logs
    // "value 30 80", because list_text is chosen by the argument type.
    QObject::connect(&slider, &Slider::valueChanged,
                     [log](const auto& v) { log->append("value " + list_text(v)); });
    QObject::connect(&slider, &Slider::sliderMoved,
                     [log](const auto& v) { log->append("moved " + list_text(v)); });
    // The generic parameters take int or double depending on the slider class, and arg prints them
    // in place of %1 and %2.
    QObject::connect(&slider, &Slider::rangeChanged, [log](auto min, auto max) {
        log->append(QStringLiteral("range %1 %2").arg(min).arg(max));
    });
    // Only the base class declares the press signal, so it is connected through QAbstractSlider
    // for every slider type.
    QObject::connect(&slider, &QAbstractSlider::sliderPressed, [log] { log->append("pressed"); });
    // The base class's int signals are connected as well, so an expected log fails if any of them
    // fires; none of the expected logs contains a "toolkit" entry.
    QObject::connect(&slider, &QAbstractSlider::valueChanged,
                     [log](int) { log->append("toolkit value"); });
    QObject::connect(&slider, &QAbstractSlider::sliderMoved,
                     [log](int) { log->append("toolkit moved"); });
    QObject::connect(&slider, &QAbstractSlider::rangeChanged,
                     [log](int, int) { log->append("toolkit range"); });
    return log;
}

// The two rules the range slider appends, written out line by line.
QString override_text(const QString& name) {
    // The exact whitespace matters because the tests compare style sheet text character for
    // character; the rule body is indented by sixteen spaces.
    const QString rule = QString(16, ' ') + "{background: none; border: none}";
    // Joining with newlines yields a leading newline, the horizontal sub-page selector and its
    // rule, the vertical add-page selector and its rule, and a last line of eight spaces with no
    // newline after it.
    return QStringList{"",   QString(12, ' '), name + "::sub-page:horizontal",
                       rule, QString(12, ' '), name + "::add-page:vertical",
                       rule, QString(8, ' ')}
        .join('\n');
}

// Runs call and returns the what() text of any std::exception it throws, or an empty string if it
// returns normally; other exception types are not caught.
template <class Call> QString error_text(Call call) {
    try {
        call();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

} // namespace

// QTEST_MAIN runs each private slot as a test, and a slot with a matching _data slot runs once per
// data row.
class TestRangeSlider : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fresh_sliders_hold_their_defaults();
    void signals_carry_the_class_types();
    // Rows give the slider class, an optional start value, an action, the expected value and
    // position, and the exact notification log.
    void value_model_data();
    void value_model();
    void refused_input_changes_nothing();
    void pressed_and_hovered_index_follow_the_handle_count();
    void whole_numbers_saturate();

    void style_sheets_get_the_override_rules();
    void mac_patch_and_the_override_rules();
    void handle_positions_in_the_integer_space();
    void bar_rectangle_data();
    void bar_rectangle();
    void handles_painted_in_order_with_their_state();
    void bar_colour_and_hidden_bar();
};

// Even the whole-number slider reports its value and steps as doubles, which is why these
// comparisons use 0.0, 1.0 and 10.0.
void TestRangeSlider::fresh_sliders_hold_their_defaults() {
    IntSlider whole;
    QCOMPARE(whole.value(), 0.0);
    QCOMPARE(whole.singleStep(), 1.0);
    QCOMPARE(whole.pageStep(), 10.0);
    DoubleSlider real;
    // The real slider keeps the maximum of 99 but uses single steps of 0.01 and page steps of 0.1.
    QCOMPARE(real.maximum(), 99.0);
    QCOMPARE(real.singleStep(), 0.01);
    QCOMPARE(real.pageStep(), 0.1);

    OpenRangeSlider range;
    // Recording starts before any getter is called, so the empty-log check at the end shows that
    // the queries and the other constructions emit nothing on this slider.
    auto log = record(range);
    QCOMPARE(range.value(), (QList<double>{20, 80}));
    QCOMPARE(range.sliderPosition(), (QList<double>{20, 80}));
    QCOMPARE(range.minimum(), 0.0);
    QCOMPARE(range.maximum(), 99.0);
    QCOMPARE(range.singleStep(), 1.0);
    QCOMPARE(range.pageStep(), 10.0);
    QVERIFY(range.barIsRigid());
    QVERIFY(range.barMovesAllHandles());
    QVERIFY(range.barIsVisible());
    // A fresh slider has handle 0 as both its pressed and hovered index, with no control pressed.
    QCOMPARE(range._pressedIndex, 0);
    QCOMPARE(range._hoverIndex, 0);
    QCOMPARE(range._pressedControl, SC_NONE);
    OpenDoubleRangeSlider real_range;
    QCOMPARE(real_range.value(), (QList<double>{20, 80}));
    QCOMPARE(real_range.singleStep(), 0.01);
    QCOMPARE(real_range.pageStep(), 0.1);

    // The value is handed out as a copy.
    QList<double> copy = range.value();
    // Writing to the copy must not reach the slider, which the next check confirms by reading 20
    // again.
    copy[0] = 1;
    QCOMPARE(range.value().front(), 20.0);
    // The toolkit's forms: no argument is vertical.
    QCOMPARE(RangeSlider().orientation(), Qt::Vertical);
    QWidget parent;
    // The constructor form taking an orientation and a parent.
    DoubleRangeSlider placed(Qt::Horizontal, &parent);
    QCOMPARE(placed.orientation(), Qt::Horizontal);
    QCOMPARE(placed.parent(), &parent);
    QVERIFY(log->isEmpty());
}

void TestRangeSlider::signals_carry_the_class_types() {
    // Returns the meta type of one argument of the first captured emission, or an invalid
    // QMetaType when the spy is empty, so a missing signal fails the comparison instead of reading
    // from an empty list.
    const auto type_of = [](const QSignalSpy& spy, int argument = 0) {
        return spy.isEmpty() ? QMetaType() : spy.front().at(argument).metaType();
    };
    {
        RangeSlider slider;
        auto log = record(slider);
        QSignalSpy values(&slider, &RangeSlider::valueChanged);
        QSignalSpy moves(&slider, &RangeSlider::sliderMoved);
        QSignalSpy ranges(&slider, &RangeSlider::rangeChanged);
        // With the slider down, a position change logs "moved" before "value". The position 30.5
        // becomes 30, the range 0.5..50.5 becomes 0..50, and the upper handle at 80 is clamped to
        // 50, which logs another move and value.
        slider.setSliderDown(true);
        slider.setSliderPosition(30.5, 0);
        slider.setRange(0.5, 50.5);
        // The integer class sends its values as QList<int> even though value() returns doubles,
        // while its moves carry QList<double>.
        QCOMPARE(type_of(values), QMetaType::fromType<QList<int>>());
        QCOMPARE(type_of(moves), QMetaType::fromType<QList<double>>());
        QCOMPARE(type_of(ranges), QMetaType::fromType<int>());
        QCOMPARE(*log, (QStringList{"pressed", "moved 30 80", "value 30 80", "range 0 50",
                                    "moved 30 50", "value 30 50"}));
    }
    {
        DoubleRangeSlider slider;
        auto log = record(slider);
        QSignalSpy values(&slider, &DoubleRangeSlider::valueChanged);
        QSignalSpy ranges(&slider, &DoubleRangeSlider::rangeChanged);
        // Fractional bounds are kept here. Both default handles, 20 and 80, are clamped to 2.25,
        // and no move is logged because the slider is not down.
        slider.setRange(0.5, 2.25);
        QCOMPARE(type_of(values), QMetaType::fromType<QList<double>>());
        QCOMPARE(type_of(ranges, 1), QMetaType::fromType<double>());
        QCOMPARE(*log, (QStringList{"range 0.5 2.25", "value 2.25 2.25"}));
    }
    {
        IntSlider slider;
        auto log = record(slider);
        // The bounds round to 0 and 10, and 9.5 rounds to its even neighbour 10.
        slider.setRange(0.5, 10.5);
        slider.setValue(9.5);
        QCOMPARE(slider.minimum(), 0.0);
        QCOMPARE(slider.value(), 10.0);
        QCOMPARE(*log, (QStringList{"range 0 10", "value 10"}));
    }
    {
        DoubleSlider slider;
        QSignalSpy values(&slider, &DoubleSlider::valueChanged);
        // The value 0.123 arrives unrounded even though the single step is 0.01.
        slider.setValue(0.123);
        QCOMPARE(values.front().front().toDouble(), 0.123);
    }
}

void TestRangeSlider::value_model_data() {
    QTest::addColumn<bool>("real");
    QTest::addColumn<QList<double>>("start");
    QTest::addColumn<RangeAct>("act");
    QTest::addColumn<QList<double>>("value");
    QTest::addColumn<QList<double>>("position");
    QTest::addColumn<QStringList>("log");
    using L = QList<double>;

    // Out-of-range values are clamped to 0 and 99. The repeated call changes nothing, so it emits
    // nothing and the log holds one entry.
    QTest::newRow("clamped once, then nothing") << false << L{} << RangeAct([](auto& s) {
        s.setValue({-5, 150});
        s.setValue({-5, 150});
    }) << L{0, 99} << L{0, 99} << QStringList{"value 0 99"};
    // No sorting: a descending pair stays as it was given.
    QTest::newRow("a crossed pair is kept as given") << false << L{} << RangeAct([](auto& s) {
        s.setValue({80, 20});
    }) << L{80, 20} << L{80, 20} << QStringList{"value 80 20"};
    // Halves round to the even neighbour: 20.5 and 79.5 become 20 and 80, and 3.5 and 7.5 become 4
    // and 8.
    QTest::newRow("halves to the even neighbour") << false << L{0, 0} << RangeAct([](auto& s) {
        s.setValue({20.5, 79.5});
        s.setValue({3.5, 7.5});
    }) << L{4, 8} << L{4, 8} << QStringList{"value 20 80", "value 4 8"};
    // The handle count follows the length of the list that is set.
    QTest::newRow("three values, three handles") << false << L{} << RangeAct([](auto& s) {
        s.setValue({10, 50, 90});
    }) << L{10, 50, 90} << L{10, 50, 90} << QStringList{"value 10 50 90"};
    QTest::newRow("between neighbours: taken")
        << false << L{10, 20, 30} << RangeAct([](auto& s) { s.setSliderPosition(25, 1); })
        << L{10, 25, 30} << L{10, 25, 30} << QStringList{"value 10 25 30"};
    // The lower neighbour is 10, so 5 is lifted to 10 plus one single step, which gives 11.
    QTest::newRow("below the lower neighbour: one step above it")
        << false << L{10, 20, 30} << RangeAct([](auto& s) { s.setSliderPosition(5, 1); })
        << L{10, 11, 30} << L{10, 11, 30} << QStringList{"value 10 11 30"};
    // The upper neighbour is 30, so 35 is lowered to 30 minus one step, which gives 29.
    QTest::newRow("above the upper neighbour: one step below it")
        << false << L{10, 20, 30} << RangeAct([](auto& s) { s.setSliderPosition(35, 1); })
        << L{10, 29, 30} << L{10, 29, 30} << QStringList{"value 10 29 30"};
    // Handles move in index order against neighbours that have not moved yet: handle 0 stops at
    // 20−1=19, handle 1 stops at 30−1=29, and handle 2 is free to reach 50.
    QTest::newRow("all handles up in index order stop at the old neighbours")
        << false << L{10, 20, 30} << RangeAct([](auto& s) {
               s.setSliderPosition({40, 45, 50});
           })
        << L{19, 29, 50} << L{19, 29, 50} << QStringList{"value 19 29 50"};
    // Moving in reverse, handle 2 goes first to 50, which leaves room for 45 and then 40.
    QTest::newRow("reversed, every handle has room")
        << false << L{10, 20, 30} << RangeAct([](auto& s) {
               s.setSliderPosition({40, 45, 50}, true);
           })
        << L{40, 45, 50} << L{40, 45, 50} << QStringList{"value 40 45 50"};
    // Handle 1 asks for its lower neighbour's value of 50 and is placed one step above it, at 51.
    QTest::newRow("meeting handles: the upper one moves above")
        << false << L{50, 50} << RangeAct([](auto& s) { s.setSliderPosition(50, 1); }) << L{50, 51}
        << L{50, 51} << QStringList{"value 50 51"};
    QTest::newRow("meeting handles: the lower one moves below")
        << false << L{50, 50} << RangeAct([](auto& s) { s.setSliderPosition(50, 0); }) << L{49, 50}
        << L{49, 50} << QStringList{"value 49 50"};
    // Handle 0's limit is 10−20=−10, which is logged as a move while the slider is down. The
    // commit then clamps it to 0. The expected log still records a value signal even though the
    // final value equals the start.
    QTest::newRow("no room: the upper neighbour wins, the commit clamps")
        << false << L{0, 10} << RangeAct([](auto& s) {
               s.setRange(0, 10);
               s.setSingleStep(20);
               s.setSliderDown(true);
               s.setSliderPosition(5, 0);
           })
        << L{0, 10} << L{0, 10}
        << QStringList{"range 0 10", "pressed", "moved -10 10", "moved 0 10", "value 0 10"};
    // Handle 1 is pushed one step above 99 and then clamped back. The expected log still holds a
    // value signal.
    QTest::newRow("both at the maximum: past it, then back")
        << false << L{99, 99} << RangeAct([](auto& s) { s.setSliderPosition(99, 1); }) << L{99, 99}
        << L{99, 99} << QStringList{"value 99 99"};
    // With tracking off, only the position moves, and nothing is logged because the slider is not
    // down.
    QTest::newRow("tracking off: positions alone") << false << L{} << RangeAct([](auto& s) {
        s.setTracking(false);
        s.setSliderPosition(30, 0);
    }) << L{20, 80} << L{30, 80} << QStringList{};
    // 45 is above the upper neighbour 40, so the handle stops one whole step below it, at 39.
    QTest::newRow("whole steps keep 39 from 40")
        << false << L{20, 40} << RangeAct([](auto& s) { s.setSliderPosition(45, 0); }) << L{39, 40}
        << L{39, 40} << QStringList{"value 39 40"};
    // The same case with the real slider's step of 0.01 stops at 39.99.
    QTest::newRow("real steps keep 39.99 from 40")
        << true << L{20, 40} << RangeAct([](auto& s) { s.setSliderPosition(45, 0); })
        << L{39.99, 40} << L{39.99, 40} << QStringList{"value 39.99 40"};
    // With one handle there are no neighbours: 120 is clamped to 99 and −3 to 0, using the number
    // form and then the list form.
    QTest::newRow("one handle is only clamped") << false << L{50} << RangeAct([](auto& s) {
        s.setSliderPosition(120);
        s.setSliderPosition(QList<double>{-3});
    }) << L{0} << L{0} << QStringList{"value 99", "value 0"};
    // The real slider's handles at 20 and 80 are clamped into 30..60.
    QTest::newRow("a new range clamps every handle")
        << true << L{} << RangeAct([](auto& s) { s.setRange(30, 60); }) << L{30, 60} << L{30, 60}
        << QStringList{"range 30 60", "value 30 60"};
}

void TestRangeSlider::value_model() {
    QFETCH(bool, real);
    QFETCH(QList<double>, start);
    QFETCH(RangeAct, act);
    // The start value is set before recording begins, so setup emissions never reach the compared
    // log.
    std::unique_ptr<RangeSlider> slider = real ? std::make_unique<DoubleRangeSlider>(Qt::Horizontal)
                                               : std::make_unique<RangeSlider>(Qt::Horizontal);
    if (!start.isEmpty())
        slider->setValue(start);
    // The cast makes record connect DoubleRangeSlider's own signals, whose values keep fractions
    // such as 39.99. The base class's value signal carries QList<int>.
    auto log = real ? record(static_cast<DoubleRangeSlider&>(*slider)) : record(*slider);
    act(*slider);
    QTEST(slider->value(), "value");
    QTEST(slider->sliderPosition(), "position");
    QTEST(*log, "log");
}

void TestRangeSlider::refused_input_changes_nothing() {
    OpenRangeSlider slider(Qt::Horizontal);
    auto log = record(slider);
    // The message quotes the current handle count, 2.
    QCOMPARE(error_text([&] {
                 slider.setSliderPosition(QList<double>{1, 2, 3});
             }),
             "'sliderPosition' must have same length as 'value()' (2)");
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, slider.setValue(QList<double>{}));
    // For a two-handle slider, indexes −1 and 2 are both refused when setting positions, although
    // _handleRect below accepts −1.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, slider.setSliderPosition(5, -1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, slider.setSliderPosition(5, 2));
    // Spreading by zero or by infinity is refused.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, slider._spreadAllPositions(false, 0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, slider._spreadAllPositions(true, qInf()));
    // An empty offset list and a list longer than the handle count raise different exception
    // types.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, slider._offsetAllPositions(1, QList<double>{}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             slider._offsetAllPositions(1, QList<double>{1, 2, 3}));
    QCOMPARE(slider.value(), (QList<double>{20, 80}));
    QCOMPARE(slider.sliderPosition(), (QList<double>{20, 80}));
    QVERIFY(log->isEmpty());

    // Negative handle indexes count from the end for the geometry, and no further.
    QCOMPARE(slider._handleRect(-1), slider._handleRect(1));
    // −3 is past both handles even when counting from the end.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, slider._handleRect(-3));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, slider._handleRect(2));
}

void TestRangeSlider::pressed_and_hovered_index_follow_the_handle_count() {
    OpenRangeSlider slider(Qt::Horizontal);
    slider.setValue({10, 50, 90});
    slider._pressedIndex = 2;
    slider._hoverIndex = 2;
    // Shrinking to one handle resets the stale index 2 to 0 for both the pressed and the hovered
    // handle.
    slider.setValue({40});
    QCOMPARE(slider._pressedIndex, 0);
    QCOMPARE(slider._hoverIndex, 0);
    // The single-number move goes to the pressed handle, which exists.
    slider.setSliderPosition(70);
    QCOMPARE(slider.value(), (QList<double>{70}));
}

void TestRangeSlider::whole_numbers_saturate() {
    // Conversion saturates at the int limits and maps NaN to 0, while −3 passes unchanged.
    QCOMPARE(whole_values({-3, 1e300, -1e300, qQNaN()}), (QList<int>{-3, INT_MAX, INT_MIN, 0}));
    // A double exactly equal to INT_MAX converts without overflow.
    QCOMPARE(whole_value(2147483647.0), INT_MAX);
}

// --- style sheets, geometry, painting ---------------------------------------------------------

void TestRangeSlider::style_sheets_get_the_override_rules() {
    RangeSlider whole;
    // Constructing the slider alone is enough to put the override rules into its style sheet.
    QCOMPARE(whole.styleSheet(), override_text("RangeSlider"));
    DoubleRangeSlider real;
    QCOMPARE(real.styleSheet(), override_text("DoubleRangeSlider"));

    whole.setStyleSheet("QSlider { margin: 2px; }");
    // The caller's text comes first and the rules are appended after it.
    QCOMPARE(whole.styleSheet(), "QSlider { margin: 2px; }" + override_text("RangeSlider"));
    // Read back and set again, the rules come twice.
    whole.setStyleSheet(whole.styleSheet());
    QCOMPARE(whole.styleSheet(), "QSlider { margin: 2px; }" + override_text("RangeSlider") +
                                     override_text("RangeSlider"));
}

void TestRangeSlider::mac_patch_and_the_override_rules() {
    OpenRangeSlider slider;
    // A polished widget gets a style change for every new style sheet.
    slider.ensurePolished();
    // The patch text is followed by the same override rules.
    const QString patched = range_style::MONTEREY_SLIDER_STYLES_FIX + override_text("RangeSlider");
    slider.applyMacStylePatch();
    QCOMPARE(slider.styleSheet(), patched);
    QVERIFY(slider._style._macpatch);
    // An empty style sheet keeps the patched text.
    slider.setStyleSheet(QString());
    QCOMPARE(slider.styleSheet(), patched);
    // Any other text replaces the patch, and the next style change says so.
    slider.setStyleSheet("QSlider {}");
    QCOMPARE(slider.styleSheet(), "QSlider {}" + override_text("RangeSlider"));
    QVERIFY(!slider._style._macpatch);
}

void TestRangeSlider::handle_positions_in_the_integer_space() {
    OpenRangeSlider slider;
    // Both expected integers are the default values 20 and 80 scaled by the same factor, 50.5.
    QCOMPARE(slider._optSliderPositions(), (QList<int>{1010, 4040}));
    // The option itself keeps position and value 0.
    const QStyleOptionSlider opt = slider._styleOption();
    QCOMPARE(opt.sliderPosition, 0);
    QCOMPARE(opt.sliderValue, 0);
}

void TestRangeSlider::bar_rectangle_data() {
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QList<double>>("value");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRectF>("bar");
    // A groove 200 long from 10 across (6 thick), 20-pixel handles; on 0..180 a value is a pixel.
    QTest::newRow("the worked example")
        << Qt::Horizontal << false << QList<double>{10, 140} << QRect(10, 0, 20, 20)
        << QRectF(QPointF(19, 9), QPointF(149, 13));
    // The first handle moves to 180−10=170, and the bar runs from 179 back to 49, so its end lies
    // left of its start.
    QTest::newRow("inverted: the bar runs backwards")
        << Qt::Horizontal << true << QList<double>{10, 140} << QRect(170, 0, 20, 20)
        << QRectF(QPointF(179, 9), QPointF(49, 13));
    // With a single handle, the bar starts and ends at the same point, 69.
    QTest::newRow("one handle: no length")
        << Qt::Horizontal << false << QList<double>{60} << QRect(60, 0, 20, 20)
        << QRectF(QPointF(69, 9), QPointF(69, 13));
    // The first handle sits at y 170, and the bar spans 49..179 in y and 11..15 across.
    QTest::newRow("vertical: upward from the first handle")
        << Qt::Vertical << false << QList<double>{10, 140} << QRect(0, 170, 20, 20)
        << QRectF(QPointF(11, 49), QPointF(15, 179));
}

void TestRangeSlider::bar_rectangle() {
    QFETCH(Qt::Orientation, orientation);
    QFETCH(bool, inverted);
    QFETCH(QList<double>, value);
    // The style is set before the range so the fixed geometry applies to every computed rectangle.
    test_support::FixedSliderStyle style(200, 20);
    style.groove_top = 10;
    OpenRangeSlider slider(orientation);
    slider.setStyle(&style);
    slider.setRange(0, 180);
    slider.setInvertedAppearance(inverted);
    slider.setValue(value);
    QTEST(slider._handleRect(0), "first");
    QStyleOptionSlider opt = slider._styleOption();
    QTEST(slider._barRect(opt), "bar");
    // The second handle is checked only for this row.
    if (QTest::currentDataTag() == QLatin1String("the worked example"))
        QCOMPARE(slider._handleRect(1), QRect(140, 0, 20, 20));
}

void TestRangeSlider::handles_painted_in_order_with_their_state() {
    // The recording style keeps one option per draw call. The first entry is the groove pass, and
    // the ones after it are the handle passes.
    test_support::RecordingSliderStyle style;
    OpenRangeSlider slider(Qt::Horizontal);
    slider.setStyle(&style);
    slider.resize(120, 25);
    slider.setValue({10, 15, 90});
    const auto handle_passes = [&] {
        style.drawn.clear();
        test_support::render_widget(slider);
        // mid(1) drops the groove pass and leaves one pass per handle, in paint order.
        return style.drawn.mid(1);
    };

    // Handle 0 pressed, handle 2 hovered: drawn strictly in index order.
    slider._pressedControl = SC_HANDLE;
    slider._pressedIndex = 0;
    slider._hoverControl = SC_HANDLE;
    slider._hoverIndex = 2;
    QList<QStyleOptionSlider> passes = handle_passes();
    QCOMPARE(style.drawn.front().subControls, QStyle::SubControls(SC_GROOVE));
    QCOMPARE(passes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(passes[i].subControls, QStyle::SubControls(SC_HANDLE));
        QCOMPARE(passes[i].sliderPosition, slider._optSliderPositions()[i]);
        // Only the pressed handle, index 0, is drawn sunken.
        QCOMPARE(bool(passes[i].state & QStyle::State_Sunken), i == 0);
        // Only the hovered handle, index 2, marks its handle as the active sub-control.
        QCOMPARE(passes[i].activeSubControls, QStyle::SubControls(i == 2 ? SC_HANDLE : SC_NONE));
    }
    // The bar held and hovered: no handle looks pressed or hovered.
    slider._pressedControl = SC_BAR;
    slider._hoverControl = SC_BAR;
    for (const QStyleOptionSlider& pass : handle_passes()) {
        QVERIFY(!(pass.state & QStyle::State_Sunken));
        QCOMPARE(pass.activeSubControls, QStyle::SubControls(SC_NONE));
    }
}

void TestRangeSlider::bar_colour_and_hidden_bar() {
    // The style draws nothing, so the picture is the bar alone: 9..12 across, 29..89 along.
    test_support::RecordingSliderStyle style;
    style.groove_top = 10;
    style.draw = false;
    QWidget window;
    OpenRangeSlider slider(Qt::Horizontal, &window);
    slider.setStyle(&style);
    slider.setGeometry(0, 0, 120, 25);
    window.show();
    QApplication::setActiveWindow(&window);
    // The test fails if the window does not become active within the support time limit, so no
    // colour is sampled from a window that is not active.
    QVERIFY(QTest::qWaitForWindowActive(&window, test_support::window_limit_ms()));

    // Pixel (60, 11) lies inside the bar area described above.
    const auto bar_pixel = [&] { return test_support::render_widget(slider).pixelColor(60, 11); };
    QCOMPARE(bar_pixel(), QColor("#0A81FE"));
    slider._setBarColor(QBrush(Qt::red));
    QCOMPARE(slider._getBarColor().color(), QColor(Qt::red));
    QCOMPARE(bar_pixel(), QColor(Qt::red));
    // setProperty returns true only for a declared property, so this also shows that "barColor"
    // exists and that its setter reaches the painted bar.
    QVERIFY(slider.setProperty("barColor", QBrush(Qt::green)));
    QCOMPARE(bar_pixel(), QColor(Qt::green));
    // Tick marks shown: the colour takes the style's tick alpha.
    slider.setTickPosition(QSlider::TicksBelow);
    // The expected alpha is 0.2 once ticks are shown. The tick setting is then cleared, and the
    // later check expects plain green.
    QCOMPARE(slider._getBarColor().color().alphaF(), 0.2f);
    slider.setTickPosition(QSlider::NoTicks);

    slider.hideBar();
    QVERIFY(!slider.barIsVisible());
    // The style draws nothing, so a hidden bar leaves the pixel fully transparent.
    QCOMPARE(bar_pixel().alpha(), 0);
    slider.showBar();
    QCOMPARE(bar_pixel(), QColor(Qt::green));
}

// QTEST_MAIN provides main with a QApplication, and the moc include supplies the meta-object for
// the Q_OBJECT class declared in this source file.
QTEST_MAIN(TestRangeSlider)
#include "test_range_slider.moc"
