// Tests of the slider base: value model, style option and painting, pointer input and wheel.
#include "support/core/time_limits.h"
#include "support/gui/slider_styles.h"
#include "support/gui/test_sliders.h"
#include "support/gui/widgets.h"
#include "ui_managment/ui_setup/classes_modifications/range_sliders/range_style.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace generic_slider;
using test_support::IntTestSlider;
using test_support::OpenSlider;
using test_support::RealTestSlider;

using SliderAct = std::function<void(OpenSlider&)>;
// Lets a lambda acting on the slider be a data column, and an optional string a column for an
// environment value.
Q_DECLARE_METATYPE(SliderAct)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Quiet NaN and infinity, handed to the value, range, step and tick setters to see which are
// refused.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Every notification in the order it came: the slider's own typed signals, the toolkit's
// press and release, and (never wanted) the toolkit's int signals.
template <class Slider> std::shared_ptr<QStringList> record(Slider& slider) {
    // The lambdas below hold the log by shared pointer, so it lives as long as the connections do,
    // even if the returned pointer is dropped.
    auto log = std::make_shared<QStringList>();
    const auto add = [log](const QString& entry) { log->append(entry); };
    // The auto parameters let one lambda text serve the value type of either slider.
    QObject::connect(&slider, &Slider::valueChanged,
                     [add](auto v) { add(QStringLiteral("value %1").arg(v)); });
    QObject::connect(&slider, &Slider::sliderMoved,
                     [add](auto v) { add(QStringLiteral("moved %1").arg(v)); });
    QObject::connect(&slider, &Slider::rangeChanged, [add](auto min, auto max) {
        add(QStringLiteral("range %1 %2").arg(min).arg(max));
    });
    // Press and release carry no value and come from the toolkit base.
    QObject::connect(&slider, &QAbstractSlider::sliderPressed, [add] { add("pressed"); });
    QObject::connect(&slider, &QAbstractSlider::sliderReleased, [add] { add("released"); });
    // Each toolkit entry starts with "toolkit", so a test can reject them all by prefix.
    QObject::connect(&slider, &QAbstractSlider::valueChanged, [add](int) { add("toolkit value"); });
    QObject::connect(&slider, &QAbstractSlider::sliderMoved, [add](int) { add("toolkit moved"); });
    QObject::connect(&slider, &QAbstractSlider::rangeChanged,
                     [add](int, int) { add("toolkit range"); });
    QObject::connect(&slider, &QAbstractSlider::actionTriggered,
                     [add](int) { add("toolkit action"); });
    return log;
}

// A slider of either kind behind its open base, with its log.
struct Made {
    // Held through the open base, so both kinds go through one test body.
    std::unique_ptr<OpenSlider> slider;
    std::shared_ptr<QStringList> log;
};

// whole picks the int-valued test slider, otherwise the real one; record runs after construction,
// so the log always begins empty.
Made make(bool whole, Qt::Orientation orientation = Qt::Horizontal) {
    if (whole) {
        auto slider = std::make_unique<IntTestSlider>(orientation);
        auto log = record(*slider);
        return {std::move(slider), log};
    }
    auto slider = std::make_unique<RealTestSlider>(orientation);
    auto log = record(*slider);
    return {std::move(slider), log};
}

// Sends a synchronous mouse event with the matching global position and reports whether the slider
// accepted it.
bool send_mouse(QWidget& widget, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                Qt::MouseButtons buttons) {
    QMouseEvent event(type, pos, widget.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

// Presses at height 10, inside the 25-high pointer slider; the buttons state is the held buttons
// plus the pressed one.
bool press(QWidget& widget, int x, Qt::MouseButton button = Qt::LeftButton,
           Qt::MouseButtons held = Qt::NoButton) {
    return send_mouse(widget, QEvent::MouseButtonPress, QPointF(x, 10), button, held | button);
}

// A move has no button of its own, only the buttons still held.
bool drag_to(QWidget& widget, int x, Qt::MouseButtons held = Qt::LeftButton) {
    return send_mouse(widget, QEvent::MouseMove, QPointF(x, 10), Qt::NoButton, held);
}

// The release's buttons state is what stays down after it, none by default.
bool release(QWidget& widget, int x, Qt::MouseButton button = Qt::LeftButton,
             Qt::MouseButtons still_held = Qt::NoButton) {
    return send_mouse(widget, QEvent::MouseButtonRelease, QPointF(x, 10), button, still_held);
}

// Sends a hover event straight to the widget, with (-1, -1) as its old position.
void send_hover(QWidget& widget, QEvent::Type type, QPoint pos) {
    QHoverEvent event(type, pos, widget.mapToGlobal(pos), QPointF(-1, -1));
    QApplication::sendEvent(&widget, &event);
}

// A spontaneous event, as from the window system, goes on to the parent when it is ignored.
bool send_wheel(QWidget& widget, QPoint angle, Qt::KeyboardModifiers modifiers, bool inverted,
                bool spontaneous = false) {
    // The point (50, 10) lies inside the slider; the pixel delta is empty, so only the angle delta
    // carries the turn.
    QWheelEvent event(QPointF(50, 10), widget.mapToGlobal(QPointF(50, 10)), QPoint(), angle,
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, inverted);
    if (spontaneous) {
        // sendEvent would clear the flag again.
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(&widget, &event);
    } else {
        QApplication::sendEvent(&widget, &event);
    }
    // Accepted means the slider used the wheel; ignored lets a spontaneous one reach the parent.
    return event.isAccepted();
}

// Counts the events of one type that reach an object.
class EventCounter : public QObject {
public:
    // The type is fixed at construction; count is public for the test to read.
    explicit EventCounter(QEvent::Type type) : type_(type) {}
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_)
            ++count;
        // Returning false passes every event on, so counting changes nothing for the watched
        // object.
        return false;
    }

private:
    QEvent::Type type_;
};

// Starts of the runs of columns whose pixel in `row` has exactly `colour`.
QList<int> column_runs(const QImage& image, int row, QColor colour) {
    // Only the start of each run is kept, not its width: a row coloured a, a, b, a gives starts 0
    // and 3 for a.
    QList<int> starts;
    bool inside = false;
    for (int x = 0; x < image.width(); ++x) {
        // Exact colour comparison, alpha included, so blended pixels near a mark do not count.
        const bool hit = image.pixelColor(x, row) == colour;
        if (hit && !inside)
            starts.append(x);
        inside = hit;
    }
    return starts;
}

} // namespace

// Tests GenericSlider through its test subclasses, whose exposed underscore members are read
// directly, and the DoubleSlider, DoubleRangeSlider and IntSlider widgets in a few cases.
class TestGenericSlider : public QObject {
    Q_OBJECT

    // The pointer tests' geometry: a groove from x 0 to 199 and a handle 20 wide.
    std::unique_ptr<test_support::FixedSliderStyle> wide_style =
        std::make_unique<test_support::FixedSliderStyle>(200, 20);

    // The size 200 by 25 with the fixed style gives the groove and handle geometry every pointer
    // test's numbers rely on.
    std::unique_ptr<RealTestSlider> pointer_slider() {
        auto slider = std::make_unique<RealTestSlider>();
        // setStyle takes no ownership; the style is a member of the test object and outlives every
        // slider made here.
        slider->setStyle(wide_style.get());
        slider->resize(200, 25);
        return slider;
    }

private Q_SLOTS:
    // The wheel cases count on 3 lines a notch. The toolkit cannot be set to 0 lines (that
    // restores the platform's number), so a zero plain step is reached by a zero delta.
    void initTestCase() { QApplication::setWheelScrollLines(3); }

    // The tests come below in four groups: value model, style option and painting, pointer input,
    // then wheel and keys.
    void fresh_slider_holds_the_defaults();
    void value_model_data();
    void value_model();
    void steps_change_only_when_different();
    void whole_slider_range_ends_saturate_data();
    void whole_slider_range_ends_saturate();
    void whole_slider_range_end_set_from_the_event_loop();
    void real_sliders_keep_an_end_that_is_no_number();
    void integer_space_data();
    void integer_space();
    void toolkit_int_model_is_left_alone();

    void style_option_maps_the_model_into_the_integer_space();
    void upside_down_data();
    void upside_down();
    void groove_then_handle_pass_data();
    void groove_then_handle_pass();
    void patch_tick_marks_data();
    void patch_tick_marks();
    void tick_marks_stand_apart_on_a_wide_range();
    void mac_patch_flag_data();
    void mac_patch_flag();
    void mac_patch_replaces_the_style_sheet();

    void press_centres_the_handle_under_the_pointer_data();
    void press_centres_the_handle_under_the_pointer();
    void press_emits_value_before_pressed();
    void drag_keeps_the_offset_and_pins_the_ends();
    void presses_that_do_not_apply_are_ignored();
    void extra_buttons_neither_start_nor_end_a_drag();
    void release_with_tracking_off_commits_the_drag();
    void hover_follows_the_pointer();

    void wheel_data();
    void wheel();
    void ignored_wheel_reaches_the_parent();
    void keys_change_nothing();
};

// Both kinds start at the QSlider-like defaults, 0 to 99 with steps 1 and 10, and emit nothing
// while they are read.
void TestGenericSlider::fresh_slider_holds_the_defaults() {
    for (bool whole : {false, true}) {
        auto [slider, log] = make(whole);
        QCOMPARE(slider->minimum(), 0.0);
        QCOMPARE(slider->maximum(), 99.0);
        QCOMPARE(slider->value(), 0.0);
        QCOMPARE(slider->sliderPosition(), 0.0);
        QCOMPARE(slider->singleStep(), 1.0);
        QCOMPARE(slider->pageStep(), 10.0);
        QCOMPARE(slider->tickInterval(), 0.0);
        QVERIFY(!slider->invertedAppearance());
        QVERIFY(slider->testAttribute(Qt::WA_Hover));
        QCOMPARE(slider->styleSheet(), QString());
        QCOMPARE(slider->_pressedControl, SC_NONE);
        QCOMPARE(slider->_hoverControl, SC_NONE);
        QVERIFY(slider->_hoverRect.isNull());
        // 0.04 is the share of the range one notch moves under Ctrl, as the wheel rows show.
        QCOMPARE(slider->_control_fraction, 0.04);
        QVERIFY(log->isEmpty());
    }
    // The toolkit's constructor forms: its default orientation is vertical.
    RealTestSlider horizontal;
    QCOMPARE(horizontal.orientation(), Qt::Horizontal);
    QWidget parent;
    // The orientation-and-parent form passes the parent on.
    IntTestSlider vertical(Qt::Vertical, &parent);
    QCOMPARE(vertical.parent(), &parent);
}

// Each row runs an action on a fresh slider of the chosen kind and states the ends, value and
// position afterwards and every signal in order.
void TestGenericSlider::value_model_data() {
    QTest::addColumn<bool>("whole");
    QTest::addColumn<SliderAct>("act");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("position");
    QTest::addColumn<QStringList>("log");

    // 150 clamps to 99 and emits; 120 also clamps to 99, the value it already has, so nothing more
    // comes.
    QTest::newRow("clamped once, then nothing") << false << SliderAct([](OpenSlider& s) {
        s.setValue(150);
        s.setValue(120);
    }) << 0. << 99. << 99. << 99. << QStringList{"value 99"};
    // The action commits the position 40 as the value, and the page step itself is not added: the
    // value ends at 40, not 50.
    QTest::newRow("tracking off: the position alone, then committed by any action")
        << false << SliderAct([](OpenSlider& s) {
               s.setTracking(false);
               s.setSliderPosition(40);
               QCOMPARE(s.value(), 0.0);
               s.triggerAction(QAbstractSlider::SliderPageStepAdd);
           })
        << 0. << 99. << 40. << 40. << QStringList{"value 40"};
    // Tracking on and not down: the position is committed as the value at once without a moved
    // signal, and the repeated call emits nothing.
    QTest::newRow("tracking on, not down: committed at once, no move")
        << false << SliderAct([](OpenSlider& s) {
               s.setSliderPosition(40);
               s.setSliderPosition(40);
           })
        << 0. << 99. << 40. << 40. << QStringList{"value 40"};
    // setSliderDown(true) emits pressed; while down, a position change emits moved before value.
    QTest::newRow("tracking on, down: moved then value") << false << SliderAct([](OpenSlider& s) {
        s.setSliderDown(true);
        s.setSliderPosition(40);
    }) << 0. << 99. << 40. << 40. << QStringList{"pressed", "moved 40", "value 40"};
    // setValue with the value already held still emits value 0 because the position had parted
    // from it; while down, moved 0 comes first.
    QTest::newRow("the current value brings a parted position back")
        << false << SliderAct([](OpenSlider& s) {
               s.setTracking(false);
               s.setSliderDown(true);
               s.setSliderPosition(40);
               s.setValue(0);
           })
        << 0. << 99. << 0. << 0. << QStringList{"pressed", "moved 40", "moved 0", "value 0"};
    // Not down, the position simply follows back to 0 without a moved signal.
    QTest::newRow("the current value while not down: no move")
        << false << SliderAct([](OpenSlider& s) {
               s.setTracking(false);
               s.setSliderPosition(40);
               s.setValue(0);
           })
        << 0. << 99. << 0. << 0. << QStringList{"value 0"};
    // setRange(10, 5) raises the maximum to the minimum, so both ends are 10; the range signal
    // comes first, then the value pulled up to 10.
    QTest::newRow("inverted range collapses onto the minimum")
        << false << SliderAct([](OpenSlider& s) { s.setRange(10, 5); }) << 10. << 10. << 10. << 10.
        << QStringList{"range 10 10", "value 10"};
    // setRange with the current ends emits nothing, and the uncommitted position 40 stays apart
    // from the value 0.
    QTest::newRow("same ends: nothing, a parted position stays")
        << false << SliderAct([](OpenSlider& s) {
               s.setTracking(false);
               s.setSliderPosition(40);
               s.setRange(0, 99);
           })
        << 0. << 99. << 0. << 40. << QStringList{};
    // The value 50 already fits the wider range, so only the range is emitted after setValue's own
    // signal.
    QTest::newRow("wider range keeps the value") << false << SliderAct([](OpenSlider& s) {
        s.setValue(50);
        s.setRange(0, 200);
    }) << 0. << 200. << 50. << 50. << QStringList{"value 50", "range 0 200"};
    // setMinimum above the maximum raises the maximum with it; range first, then the clamped
    // value.
    QTest::newRow("minimum above the maximum raises it")
        << false << SliderAct([](OpenSlider& s) { s.setMinimum(120); }) << 120. << 120. << 120.
        << 120. << QStringList{"range 120 120", "value 120"};
    QTest::newRow("maximum below the minimum lowers it")
        << false << SliderAct([](OpenSlider& s) { s.setMaximum(-5); }) << -5. << -5. << -5. << -5.
        << QStringList{"range -5 -5", "value -5"};
    // A NaN value goes to the maximum, 99.
    QTest::newRow("not a number gives the maximum")
        << false << SliderAct([](OpenSlider& s) { s.setValue(NaN); }) << 0. << 99. << 99. << 99.
        << QStringList{"value 99"};
    QTest::newRow("infinities give the ends") << false << SliderAct([](OpenSlider& s) {
        s.setValue(inf);
        s.setValue(-inf);
    }) << 0. << 99. << 0. << 0. << QStringList{"value 99", "value 0"};
    // A whole slider rounds halves to even: 2.5 gives 2, 2.4 also 2 with no signal, and 3.5 gives
    // 4.
    QTest::newRow("whole: halves to even") << true << SliderAct([](OpenSlider& s) {
        s.setValue(2.5);
        s.setValue(2.4);
        s.setValue(3.5);
    }) << 0. << 99. << 4. << 4. << QStringList{"value 2", "value 4"};
    // The range ends round the same way, 0.5 to 0 and 10.5 to 10; 9.5 then rounds to 10, the new
    // maximum.
    QTest::newRow("whole: range ends rounded") << true << SliderAct([](OpenSlider& s) {
        s.setValue(5);
        s.setRange(0.5, 10.5);
        s.setValue(9.5);
    }) << 0. << 10. << 10. << 10. << QStringList{"value 5", "range 0 10", "value 10"};
    // 2.5 rounds to 2, above the maximum 1, so the range collapses on 2 and the value 0 is pulled
    // up to it.
    QTest::newRow("whole: collapsed range from a rounded minimum")
        << true << SliderAct([](OpenSlider& s) { s.setRange(2.5, 1); }) << 2. << 2. << 2. << 2.
        << QStringList{"range 2 2", "value 2"};
}

void TestGenericSlider::value_model() {
    QFETCH(bool, whole);
    QFETCH(SliderAct, act);
    auto [slider, log] = make(whole);
    // The action runs before any check, so a check inside it, as in the tracking-off row, sees the
    // slider midway.
    act(*slider);
    QTEST(slider->minimum(), "minimum");
    QTEST(slider->maximum(), "maximum");
    QTEST(slider->value(), "value");
    QTEST(slider->sliderPosition(), "position");
    QTEST(*log, "log");
}

// Steps equal to the current ones record nothing in changes; each different step records "steps"
// once.
void TestGenericSlider::steps_change_only_when_different() {
    auto [slider, log] = make(true);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    QVERIFY(slider->changes.isEmpty());
    // Steps are never rounded, not even on a whole-number slider.
    slider->setSingleStep(0.5);
    slider->setPageStep(2.25);
    QCOMPARE(slider->singleStep(), 0.5);
    QCOMPARE(slider->pageStep(), 2.25);
    QCOMPARE(slider->changes, (QStringList{"steps", "steps"}));
    // A negative or NaN tick interval is stored as 0; a positive fraction is kept as given.
    slider->setTickInterval(-3);
    QCOMPARE(slider->tickInterval(), 0.0);
    slider->setTickInterval(NaN);
    QCOMPARE(slider->tickInterval(), 0.0);
    slider->setTickInterval(2.5);
    QCOMPARE(slider->tickInterval(), 2.5);
    slider->setInvertedAppearance(true);
    QVERIFY(slider->invertedAppearance());
    // None of these setters emits a value, range or toolkit signal.
    QVERIFY(log->isEmpty());
}

// On a whole slider, finite ends beyond the int range and infinite ends saturate to INT_MIN or
// INT_MAX.
void TestGenericSlider::whole_slider_range_ends_saturate_data() {
    QTest::addColumn<SliderAct>("act");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QStringList>("emitted");
    constexpr double top = INT_MAX;
    constexpr double bottom = INT_MIN;
    // The range line expected for 0 to INT_MAX, shared by the first three rows.
    const QString range_top = QStringLiteral("range 0 %1").arg(INT_MAX);
    QTest::newRow("maximum above the int range")
        << SliderAct([](OpenSlider& s) { s.setRange(0, 3e9); }) << 0. << top
        << QStringList{range_top};
    QTest::newRow("setMaximum above the int range")
        << SliderAct([](OpenSlider& s) { s.setMaximum(3e9); }) << 0. << top
        << QStringList{range_top};
    QTest::newRow("setMaximum infinite") << SliderAct([](OpenSlider& s) { s.setMaximum(inf); })
                                         << 0. << top << QStringList{range_top};
    // The value 50 lies above the new maximum 5, so it follows down to 5 after the range signal.
    QTest::newRow("minimum infinite")
        << SliderAct([](OpenSlider& s) { s.setRange(-inf, 5); }) << bottom << 5.
        << QStringList{QStringLiteral("range %1 5").arg(INT_MIN), "value 5"};
    // The minimum drops to INT_MIN and the value 50 stays inside, so only the range is emitted.
    QTest::newRow("setMinimum below the int range")
        << SliderAct([](OpenSlider& s) { s.setMinimum(-3e9); }) << bottom << 99.
        << QStringList{QStringLiteral("range %1 99").arg(INT_MIN)};
    // Minus infinity as the maximum saturates to INT_MIN, below the minimum 0, so the minimum
    // follows it down and the value goes to INT_MIN.
    QTest::newRow("setMaximum minus infinity: the range collapses at the bottom")
        << SliderAct([](OpenSlider& s) { s.setMaximum(-inf); }) << bottom << bottom
        << QStringList{QStringLiteral("range %1 %1").arg(INT_MIN),
                       QStringLiteral("value %1").arg(INT_MIN)};
    // 2147483647.4 rounds to INT_MAX itself, so the int range's exact ends are taken.
    QTest::newRow("the int range's own ends")
        << SliderAct([](OpenSlider& s) { s.setRange(-2147483648.0, 2147483647.4); }) << bottom
        << top << QStringList{QStringLiteral("range %1 %2").arg(INT_MIN).arg(INT_MAX)};
    // An end that is not a number keeps the end it would have replaced.
    QTest::newRow("maximum not a number") << SliderAct([](OpenSlider& s) { s.setRange(10, NaN); })
                                          << 10. << 99. << QStringList{"range 10 99"};
    // With both ends NaN, 0 and 99 stay and nothing is emitted.
    QTest::newRow("both not a number: nothing changes")
        << SliderAct([](OpenSlider& s) { s.setRange(NaN, NaN); }) << 0. << 99. << QStringList{};
    QTest::newRow("setMinimum not a number: nothing changes")
        << SliderAct([](OpenSlider& s) { s.setMinimum(NaN); }) << 0. << 99. << QStringList{};
}

// The slider starts at 50 with its log cleared, so the log holds only the action's signals.
void TestGenericSlider::whole_slider_range_ends_saturate() {
    QFETCH(SliderAct, act);
    auto [slider, log] = make(true);
    slider->setValue(50);
    log->clear();
    act(*slider);
    QTEST(slider->minimum(), "minimum");
    QTEST(slider->maximum(), "maximum");
    QTEST(*log, "emitted");
    // Every value the slider can now hold fits an int.
    slider->setValue(inf);
    // Infinity clamps to the maximum.
    QCOMPARE(slider->value(), slider->maximum());
    QVERIFY(slider->value() <= INT_MAX);

    // A real slider takes any finite end.
    auto [real, real_log] = make(false);
    real->setRange(0, 1e300);
    QCOMPARE(real->maximum(), 1e300);
}

void TestGenericSlider::real_sliders_keep_an_end_that_is_no_number() {
    // Taken, the end would make the other end and every value bounded by them no number.
    DoubleSlider single;
    // The NaN minimum is refused and the default 0 kept, while the finite maximum 10 is taken.
    single.setRange(NaN, 10);
    QCOMPARE(single.minimum(), 0.0);
    QCOMPARE(single.maximum(), 10.0);
    single.setValue(5);
    QCOMPARE(single.value(), 5.0);
    // A NaN end through its own setter changes nothing either.
    single.setMaximum(NaN);
    single.setMinimum(NaN);
    QCOMPARE(single.maximum(), 10.0);
    QCOMPARE(single.minimum(), 0.0);
    DoubleRangeSlider range;
    // The spy counts each rangeChanged, so a refused end that still emitted would show.
    QSignalSpy ranges(&range, &DoubleRangeSlider::rangeChanged);
    // -5 is taken and NaN leaves 99: one signal carrying (-5, 99).
    range.setRange(-5, NaN);
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(ranges.front(), (QVariantList{-5.0, 99.0}));
    // The range slider's value is a list of handle values, here two inside -5 to 99.
    range.setValue({-2.5, 7});
    QCOMPARE(range.value(), (QList<double>{-2.5, 7}));
    range.setRange(NaN, NaN);
    QCOMPARE(ranges.size(), 1);
    // An infinite end likewise: every step that is a share of the range would be infinite.
    range.setRange(-qInf(), qInf());
    single.setMaximum(qInf());
    single.setMinimum(-qInf());
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(range.minimum(), -5.0);
    QCOMPARE(range.maximum(), 99.0);
    QCOMPARE(single.minimum(), 0.0);
    QCOMPARE(single.maximum(), 10.0);
    // An infinite minimum is refused while the finite maximum 20 is still taken.
    range.setRange(qInf(), 20);
    QCOMPARE(range.minimum(), -5.0);
    QCOMPARE(range.maximum(), 20.0);
}

void TestGenericSlider::whole_slider_range_end_set_from_the_event_loop() {
    // A form's slot or a style file may hand a whole-number slider any number while the program
    // runs; nothing may leave the event loop.
    QWidget window;
    // A real IntSlider, owned by the window, not the test subclass.
    auto* slider = new IntSlider(Qt::Horizontal, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, test_support::window_limit_ms()));
    // Zero-delay single shots run these setters from the event loop once control returns to it;
    // QTRY polls until both have run.
    QTimer::singleShot(0, slider, [slider] { slider->setMaximum(3e9); });
    QTimer::singleShot(0, slider, [slider] { slider->setMinimum(-inf); });
    QTRY_COMPARE_WITH_TIMEOUT(slider->maximum(), double(INT_MAX), test_support::event_limit_ms());
    QTRY_COMPARE_WITH_TIMEOUT(slider->minimum(), double(INT_MIN), test_support::event_limit_ms());
    // 1e18 clamps to the saturated maximum INT_MAX.
    slider->setValue(1e18);
    QCOMPARE(slider->value(), double(INT_MAX));
}

// _to_qinteger_space scales a distance in model units by 5000 over the range's width, saturating
// at the int range's ends.
void TestGenericSlider::integer_space_data() {
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("distance");
    QTest::addColumn<int>("expected");
    // 49.5 of 99 gives 2500 and the full 99 gives 5000.
    QTest::newRow("middle of 0..99") << 0. << 99. << 49.5 << 2500;
    QTest::newRow("end of 0..99") << 0. << 99. << 99. << 5000;
    QTest::newRow("huge range") << 0. << 1e300 << 1e300 << 5000;
    // Results beyond the int range saturate to INT_MAX or INT_MIN instead of overflowing.
    QTest::newRow("huge step capped") << 0. << 1. << 1e300 << INT_MAX;
    QTest::newRow("far below saturates") << 0. << 1. << -1e300 << INT_MIN;
    // With no width to divide by, the result is the minimum itself, saturated to an int.
    QTest::newRow("zero range gives the minimum") << 7. << 7. << 3. << 7;
    QTest::newRow("zero range at 1e12 saturates") << 1e12 << 1e12 << 0. << INT_MAX;
    QTest::newRow("zero range at -1e12 saturates") << -1e12 << -1e12 << 0. << INT_MIN;
    // The largest ends a real slider takes: their distance overflows to infinity.
    QTest::newRow("infinite distance of the ends")
        << -std::numeric_limits<double>::max() << std::numeric_limits<double>::max() << 1. << 0;
    // Infinite ends are not taken: 0..99 stays.
    QTest::newRow("infinite ends kept out") << -inf << inf << 1. << 50;
}

void TestGenericSlider::integer_space() {
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, distance);
    RealTestSlider slider;
    slider.setRange(minimum, maximum);
    // A row whose ends were refused is measured on the default 0 to 99.
    QTEST(slider._to_qinteger_space(distance), "expected");
    // The option carries the same numbers, whatever the position.
    slider.setValue(maximum);
    const QStyleOptionSlider opt = slider._styleOption();
    QCOMPARE(opt.minimum, 0);
    QCOMPARE(opt.maximum, GenericSlider::MAX_DISPLAY);
}

// After every model setter, the properties and an action, the toolkit's own int model still holds
// QSlider's defaults and no toolkit signal has fired.
void TestGenericSlider::toolkit_int_model_is_left_alone() {
    RealTestSlider slider;
    auto log = record(slider);
    slider.setRange(-10, 1000);
    slider.setValue(512.5);
    slider.setSingleStep(3);
    slider.setPageStep(30);
    slider.setTickInterval(7);
    slider.setInvertedAppearance(true);
    slider.triggerAction(QAbstractSlider::SliderToMaximum);
    // The properties reach the value model, not the toolkit's ints.
    QVERIFY(slider.setProperty("value", 42.5));
    QCOMPARE(slider.value(), 42.5);
    QCOMPARE(slider.property("maximum").toDouble(), 1000.0);
    QVERIFY(slider.setProperty("invertedAppearance", false));
    QVERIFY(!slider.invertedAppearance());

    // Reads through the QAbstractSlider reference use the toolkit's own int getters, which the
    // model never writes.
    const QAbstractSlider& toolkit = slider;
    QCOMPARE(toolkit.value(), 0);
    QCOMPARE(toolkit.sliderPosition(), 0);
    QCOMPARE(toolkit.minimum(), 0);
    QCOMPARE(toolkit.maximum(), 99);
    QCOMPARE(toolkit.singleStep(), 1);
    QCOMPARE(toolkit.pageStep(), 10);
    // tickInterval belongs to QSlider, so it is read through a cast to QSlider.
    QCOMPARE(static_cast<const QSlider&>(slider).tickInterval(), 0);
    QVERIFY(!toolkit.invertedAppearance());
    for (const QString& entry : *log)
        QVERIFY2(!entry.startsWith("toolkit"), qPrintable(entry));
}

// --- style option and painting ----------------------------------------------------------------

void TestGenericSlider::style_option_maps_the_model_into_the_integer_space() {
    // 0 to 99 maps to 0 to 5000: a single step of 1 is about 50.5, given as 50, and a page of 10
    // about 505.05, given as 505.
    RealTestSlider slider;
    QStyleOptionSlider opt = slider._styleOption();
    QCOMPARE(opt.minimum, 0);
    QCOMPARE(opt.maximum, 5000);
    QCOMPARE(opt.singleStep, 50);
    QCOMPARE(opt.pageStep, 505);
    QCOMPARE(opt.tickInterval, 0);
    QCOMPARE(opt.sliderValue, 0);
    QCOMPARE(opt.subControls, QStyle::SubControls(SC_NONE));
    QCOMPARE(opt.activeSubControls, QStyle::SubControls(SC_NONE));

    // The value 99 is set and then, with tracking off, a position of 49.5 kept apart from it; the
    // option carries both, 5000 and 2500.
    slider.setValue(99);
    slider.setTracking(false);
    slider.setSliderPosition(49.5);
    opt = slider._styleOption();
    QCOMPARE(opt.sliderValue, 5000);
    QCOMPARE(opt.sliderPosition, 2500);
    // 9.9 is a tenth of 99, 500 in the integer space.
    slider.setTickInterval(9.9);
    QCOMPARE(slider._styleOption().tickInterval, 500);
    // Two reads are two objects.
    QStyleOptionSlider first = slider._styleOption();
    // Changing the returned copy does not change what the slider returns next.
    first.sliderPosition = -1;
    QCOMPARE(slider._styleOption().sliderPosition, 2500);
}

// On a horizontal slider upsideDown is true when exactly one of inverted appearance and
// right-to-left holds; in the vertical rows it is the opposite of inverted whatever the layout
// direction.
void TestGenericSlider::upside_down_data() {
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("upsideDown");
    QTest::newRow("horizontal") << Qt::Horizontal << Qt::LeftToRight << false << false;
    QTest::newRow("horizontal inverted") << Qt::Horizontal << Qt::LeftToRight << true << true;
    QTest::newRow("right to left") << Qt::Horizontal << Qt::RightToLeft << false << true;
    QTest::newRow("right to left inverted") << Qt::Horizontal << Qt::RightToLeft << true << false;
    QTest::newRow("vertical") << Qt::Vertical << Qt::LeftToRight << false << true;
    QTest::newRow("vertical inverted") << Qt::Vertical << Qt::LeftToRight << true << false;
    QTest::newRow("vertical right to left") << Qt::Vertical << Qt::RightToLeft << false << true;
}

void TestGenericSlider::upside_down() {
    QFETCH(Qt::Orientation, orientation);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, inverted);
    RealTestSlider slider(orientation);
    slider.setLayoutDirection(direction);
    slider.setInvertedAppearance(inverted);
    const QStyleOptionSlider opt = slider._styleOption();
    QTEST(opt.upsideDown, "upsideDown");
    // The option's direction is left to right in every row, right-to-left being folded into
    // upsideDown.
    QCOMPARE(opt.direction, Qt::LeftToRight);
    QCOMPARE(bool(opt.state & QStyle::State_Horizontal), orientation == Qt::Horizontal);
    QCOMPARE(opt.orientation, orientation);
}

// Each row sets a tick position and a state, then checks the two passes the style is asked to
// draw.
void TestGenericSlider::groove_then_handle_pass_data() {
    QTest::addColumn<QSlider::TickPosition>("ticks");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStyle::SubControls>("groove");
    QTest::addColumn<QStyle::SubControls>("active");
    QTest::addColumn<bool>("sunken");
    const QStyle::SubControls groove(SC_GROOVE);
    const QStyle::SubControls with_ticks = SC_GROOVE | SC_TICKMARKS;
    QTest::newRow("idle") << QSlider::NoTicks << "idle" << groove << QStyle::SubControls(SC_NONE)
                          << false;
    QTest::newRow("ticks") << QSlider::TicksBelow << "idle" << with_ticks
                           << QStyle::SubControls(SC_NONE) << false;
    QTest::newRow("hovered groove") << QSlider::TicksBothSides << "hovered" << with_ticks
                                    << QStyle::SubControls(SC_GROOVE) << false;
    QTest::newRow("pressed handle")
        << QSlider::NoTicks << "pressed" << groove << QStyle::SubControls(SC_HANDLE) << true;
}

void TestGenericSlider::groove_then_handle_pass() {
    QFETCH(QSlider::TickPosition, ticks);
    QFETCH(QString, state);
    test_support::RecordingSliderStyle style(200, 20);
    RealTestSlider slider;
    slider.setStyle(&style);
    slider.resize(200, 25);
    slider.setTickPosition(ticks);
    slider.setValue(50);
    // x 190 lies on the groove past the handle, which sits near the middle at the value 50.
    if (state == "hovered")
        send_hover(slider, QEvent::HoverMove, QPoint(190, 10));
    // A press at 100 lands on the handle and keeps it down while the widget is rendered.
    if (state == "pressed")
        QVERIFY(press(slider, 100));

    // Clears the passes drawn so far, so only the render below is counted.
    style.drawn.clear();
    test_support::render_widget(slider);
    // Exactly two calls: the groove with any tick marks, then the handle alone.
    QCOMPARE(style.drawn.size(), 2);
    const QStyleOptionSlider& groove_pass = style.drawn[0];
    QTEST(groove_pass.subControls, "groove");
    // The groove never looks hovered or pressed.
    QCOMPARE(groove_pass.activeSubControls, QStyle::SubControls(SC_NONE));
    QVERIFY(!(groove_pass.state & QStyle::State_Sunken));
    const QStyleOptionSlider& handle_pass = style.drawn[1];
    QCOMPARE(handle_pass.subControls, QStyle::SubControls(SC_HANDLE));
    // The hovered or pressed control goes on the handle pass, even when it is the groove.
    QTEST(handle_pass.activeSubControls, "active");
    QTEST(bool(handle_pass.state & QStyle::State_Sunken), "sunken");
    // The handle pass uses the same position as a freshly built option.
    QCOMPARE(handle_pass.sliderPosition, slider._styleOption().sliderPosition);
}

// The patch's marks are found by their exact colour in one pixel row; each row gives the ends,
// interval and page step and the columns where marks start.
void TestGenericSlider::patch_tick_marks_data() {
    QTest::addColumn<bool>("patched");
    QTest::addColumn<QSlider::TickPosition>("ticks");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("interval");
    QTest::addColumn<double>("page");
    QTest::addColumn<QList<int>>("marks");

    // The columns of the ten marks that both first rows expect on a 200-wide slider.
    const QList<int> ten{1, 22, 44, 66, 88, 110, 132, 154, 176, 198};
    QTest::newRow("page step interval") << true << QSlider::TicksBelow << 99. << 0. << 10. << ten;
    QTest::newRow("tick interval wins") << true << QSlider::TicksAbove << 99. << 11. << 1. << ten;
    // Without the patch no pixel in the row has the patch's colour.
    QTest::newRow("no patch: the style's marks only")
        << false << QSlider::TicksBelow << 99. << 0. << 10. << QList<int>{};
    QTest::newRow("no ticks") << true << QSlider::NoTicks << 99. << 0. << 10. << QList<int>{};
    // With no tick interval the page step sets the spacing, and a page step of 0.5 gives no marks.
    QTest::newRow("interval 0: none")
        << true << QSlider::TicksBelow << 99. << 0. << 0.5 << QList<int>{};
    // An infinite interval or a NaN page step gives no marks.
    QTest::newRow("infinite interval: none")
        << true << QSlider::TicksBelow << 99. << inf << 10. << QList<int>{};
    QTest::newRow("page step not a number: none")
        << true << QSlider::TicksBelow << 99. << 0. << NaN << QList<int>{};
    // An interval of 200, wider than the whole range, leaves only the mark at the start, column 1.
    QTest::newRow("one mark at the leading end")
        << true << QSlider::TicksBelow << 99. << 200. << 10. << QList<int>{1};
}

void TestGenericSlider::patch_tick_marks() {
    QFETCH(bool, patched);
    QFETCH(QSlider::TickPosition, ticks);
    QFETCH(double, maximum);
    QFETCH(double, interval);
    QFETCH(double, page);
    QFETCH(QList<int>, marks);
    RealTestSlider slider;
    slider.resize(200, 30);
    slider.setTickPosition(ticks);
    slider.setRange(0, maximum);
    slider.setTickInterval(interval);
    slider.setPageStep(page);
    if (patched)
        slider.applyMacStylePatch();
    // The handle is not drawn, so only the groove and the marks are in the image.
    slider.draw_handle = false;

    const QImage image = test_support::render_widget(slider);
    // The patch draws its marks in this exact colour.
    const QColor mark("#C7C7C7");
    // The marks' top row lies 3 pixels above the widget's vertical centre.
    const int top = slider.rect().center().y() - 3;
    QCOMPARE(column_runs(image, top, mark), marks);
    if (!marks.isEmpty()) {
        // Each mark is a 1 by 6 outline: two columns, seven rows.
        QCOMPARE(image.pixelColor(marks.last() + 1, top + 6), mark);
        QVERIFY(image.pixelColor(marks.last() + 1, top + 7) != mark);
    }
}

void TestGenericSlider::tick_marks_stand_apart_on_a_wide_range() {
    // A mark every 10 on 0 to 1e12 would stand far closer than a pixel: the style's marks and the
    // patch's own are thinned to whole multiples of the interval that stand apart.
    QWidget window;
    // A real DoubleSlider in a shown window, drawn by the platform style, not the fixed one.
    auto* slider = new DoubleSlider(Qt::Horizontal, &window);
    slider->setGeometry(10, 10, 320, 40);
    slider->setRange(0, 1e12);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, test_support::window_limit_ms()));
    // The handle stands at the far end; the row below the groove's middle with the most marks
    // in the left half is the row of the marks.
    slider->setValue(1e12);
    const QImage image = test_support::render_widget(*slider);
    QList<int> widths;
    for (int y = slider->height() / 2 + 4; y < image.height(); ++y) {
        QList<int> runs;
        // run is the width of the current stretch of visible pixels; a stretch that reaches the
        // half's edge is added after the loop.
        int run = 0;
        for (int x = 0; x <= image.width() / 2; ++x) {
            if (image.pixelColor(x, y).alpha() > 0) {
                ++run;
            } else if (run > 0) {
                runs.append(run);
                run = 0;
            }
        }
        if (run > 0)
            runs.append(run);
        if (runs.size() > widths.size())
            widths = runs;
    }
    // At least five marks in the left half, each at most 3 pixels wide: marks standing too close
    // would merge into wide runs.
    QVERIFY2(widths.size() >= 5, qPrintable(QStringLiteral("%1 marks").arg(widths.size())));
    for (int width : std::as_const(widths))
        QVERIFY2(width <= 3, qPrintable(QStringLiteral("a mark %1 pixels wide").arg(width)));

    // The patch's own marks on 0 to 1e300 with interval 1: at least ten, each start at least 3
    // columns after the previous one.
    RealTestSlider patched;
    patched.resize(200, 30);
    patched.setTickPosition(QSlider::TicksBelow);
    patched.setRange(0, 1e300);
    patched.setTickInterval(1);
    patched.applyMacStylePatch();
    patched.draw_handle = false;
    const QList<int> marks = column_runs(test_support::render_widget(patched),
                                         patched.rect().center().y() - 3, QColor("#C7C7C7"));
    QVERIFY(marks.size() >= 10);
    for (int i = 1; i < marks.size(); ++i)
        QVERIFY(marks[i] - marks[i - 1] >= 3);
}

// In these rows use_mac_slider_patch is true only for a 5.x toolkit on Darwin at release 12.3 or
// 14.0 with an environment value that is set and is neither "0", "False" nor "false".
void TestGenericSlider::mac_patch_flag_data() {
    QTest::addColumn<QString>("toolkit");
    QTest::addColumn<QString>("os");
    QTest::addColumn<QString>("release");
    QTest::addColumn<std::optional<QString>>("variable");
    QTest::addColumn<bool>("patch");
    const std::optional<QString> unset;
    using V = std::optional<QString>;
    QTest::newRow("Qt 5 on Monterey") << "5.15.2"
                                      << "Darwin"
                                      << "12.3" << V("1") << true;
    QTest::newRow("any other text counts") << "5.15.2"
                                           << "Darwin"
                                           << "14.0" << V("") << true;
    QTest::newRow("unset counts as 0") << "5.15.2"
                                       << "Darwin"
                                       << "12.3" << unset << false;
    QTest::newRow("0") << "5.15.2"
                       << "Darwin"
                       << "12.3" << V("0") << false;
    QTest::newRow("False") << "5.15.2"
                           << "Darwin"
                           << "12.3" << V("False") << false;
    QTest::newRow("false") << "5.15.2"
                           << "Darwin"
                           << "12.3" << V("false") << false;
    QTest::newRow("Qt 6") << "6.4.2"
                          << "Darwin"
                          << "13.0" << V("1") << false;
    QTest::newRow("Big Sur") << "5.15.2"
                             << "Darwin"
                             << "11.6" << V("1") << false;
    QTest::newRow("not macOS") << "5.15.2"
                               << "Linux"
                               << "12.0" << V("1") << false;
    QTest::newRow("no toolkit version") << ""
                                        << "Darwin"
                                        << "12.0" << V("1") << false;
    // A version or release that does not parse as a number gives false, not an error.
    QTest::newRow("version not a number") << "x.1"
                                          << "Darwin"
                                          << "12.0" << V("1") << false;
    QTest::newRow("release not a number") << "5.15"
                                          << "Darwin"
                                          << "" << V("1") << false;
}

void TestGenericSlider::mac_patch_flag() {
    QFETCH(QString, toolkit);
    QFETCH(QString, os);
    QFETCH(QString, release);
    QFETCH(std::optional<QString>, variable);
    QTEST(use_mac_slider_patch(toolkit, os, release, variable), "patch");
    // The program-wide flag itself reads false in this test run.
    QVERIFY(!USE_MAC_SLIDER_PATCH);
}

// applyMacStylePatch replaces an earlier style sheet with the range_style constant instead of
// adding to it.
void TestGenericSlider::mac_patch_replaces_the_style_sheet() {
    RealTestSlider slider;
    QCOMPARE(slider.styleSheet(), QString());
    slider.setStyleSheet("QSlider { margin: 3px; }");
    slider.applyMacStylePatch();
    QCOMPARE(slider.styleSheet(), range_style::MONTEREY_SLIDER_STYLES_FIX);
}

// --- pointer input ----------------------------------------------------------------------------

void TestGenericSlider::press_centres_the_handle_under_the_pointer_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("upside_down");
    QTest::addColumn<double>("value");
    QTest::newRow("middle") << 100. << false << 50.05;
    // Upside down the edge is measured from the far end: 89 / 180 of 99 is 48.95.
    QTest::newRow("middle upside down") << 100. << true << 48.95;
    // 99.6 is rounded to the pixel 100 before the edge is placed.
    QTest::newRow("rounded to the nearest pixel") << 99.6 << false << 50.05;
    QTest::newRow("half a handle in: minimum") << 9. << false << 0.;
    QTest::newRow("left of the groove: minimum") << -40. << false << 0.;
    QTest::newRow("upside down left end: maximum") << 9. << true << 99.;
    // x 189 puts the edge at 180, the maximum; 188 gives 179 / 180 of 99, 98.45.
    QTest::newRow("last handle position: maximum") << 189. << false << 99.;
    QTest::newRow("past the end: maximum") << 250. << false << 99.;
    QTest::newRow("one pixel before the end") << 188. << false << 98.45;
}

// Each press here takes the handle and sets the slider down, wherever the jump lands.
void TestGenericSlider::press_centres_the_handle_under_the_pointer() {
    QFETCH(double, x);
    QFETCH(bool, upside_down);
    auto slider = pointer_slider();
    slider->setInvertedAppearance(upside_down);
    QVERIFY(send_mouse(*slider, QEvent::MouseButtonPress, QPointF(x, 10), Qt::LeftButton,
                       Qt::LeftButton));
    QTEST(slider->value(), "value");
    QVERIFY(slider->isSliderDown());
    QCOMPARE(slider->_pressedControl, SC_HANDLE);
}

// For both tracking settings a middle-button press jumps too, and the value comes before pressed.
void TestGenericSlider::press_emits_value_before_pressed() {
    for (bool tracking : {true, false}) {
        auto slider = pointer_slider();
        slider->setTracking(tracking);
        auto log = record(*slider);
        QVERIFY(press(*slider, 100, Qt::MiddleButton));
        QCOMPARE(*log, (QStringList{"value 50.05", "pressed"}));
        QVERIFY(release(*slider, 100, Qt::MiddleButton));
        // A press whose jump lands on the value emits only the press.
        log->clear();
        // The handle already sits under x 100 at 50.05, so the left press jumps nowhere.
        QVERIFY(press(*slider, 100));
        QCOMPARE(*log, QStringList{"pressed"});
    }
}

void TestGenericSlider::drag_keeps_the_offset_and_pins_the_ends() {
    auto slider = pointer_slider();
    auto log = record(*slider);
    // The press puts the handle's leading edge 9 pixels left of the pointer (x 96 for 105, the
    // value 52.8); every drag step keeps that distance.
    QVERIFY(press(*slider, 105));
    QCOMPARE(slider->value(), 52.8);
    QCOMPARE(slider->_clickOffset, 9.0);
    log->clear();
    QVERIFY(drag_to(*slider, 125)); // leading edge 116
    QVERIFY(drag_to(*slider, 500));
    QVERIFY(drag_to(*slider, -300));
    QVERIFY(drag_to(*slider, 105));
    // 116 / 180 of 99 is 63.8; x 500 and -300 pin the edge at 180 and 0, values 99 and 0; back at
    // 105 the value is 52.8 again, each step emitting moved then value.
    QCOMPARE(*log, (QStringList{"moved 63.8", "value 63.8", "moved 99", "value 99", "moved 0",
                                "value 0", "moved 52.8", "value 52.8"}));
    // A step to the same position emits nothing.
    log->clear();
    QVERIFY(drag_to(*slider, 105));
    QVERIFY(log->isEmpty());
    QVERIFY(release(*slider, 105));
    QCOMPARE(*log, QStringList{"released"});
    // The release clears the pressed control.
    QCOMPARE(slider->_pressedControl, SC_NONE);
}

// A right press, a left press while the right is held, a move and a release with no drag, and any
// press on the empty range 5 to 5 are all ignored.
void TestGenericSlider::presses_that_do_not_apply_are_ignored() {
    auto slider = pointer_slider();
    slider->setValue(30);
    auto log = record(*slider);
    QVERIFY(!press(*slider, 100, Qt::RightButton));
    QVERIFY(!press(*slider, 100, Qt::LeftButton, Qt::RightButton));
    QVERIFY(!drag_to(*slider, 100));
    QVERIFY(!release(*slider, 100));
    // The range's own signals are cleared before the press, so the log shows the press left
    // nothing.
    slider->setRange(5, 5);
    log->clear();
    QVERIFY(!press(*slider, 100));
    QVERIFY(log->isEmpty());
    QCOMPARE(slider->_pressedControl, SC_NONE);
    QVERIFY(!slider->isSliderDown());
}

// During a left drag a right press and release are ignored and the drag goes on with both held;
// only the left release ends it, so pressed and released come once each.
void TestGenericSlider::extra_buttons_neither_start_nor_end_a_drag() {
    auto slider = pointer_slider();
    auto log = record(*slider);
    QVERIFY(press(*slider, 100));
    QVERIFY(!press(*slider, 120, Qt::RightButton, Qt::LeftButton));
    QVERIFY(drag_to(*slider, 120, Qt::LeftButton | Qt::RightButton));
    QVERIFY(!release(*slider, 120, Qt::RightButton, Qt::LeftButton));
    QVERIFY(slider->isSliderDown());
    QVERIFY(release(*slider, 120));
    QCOMPARE(log->count("pressed"), 1);
    QCOMPARE(log->count("released"), 1);
    QCOMPARE(log->last(), QStringLiteral("released"));
    QVERIFY(!slider->isSliderDown());
}

// With tracking off the drag moves only the position, and the release commits it as the value
// after released.
void TestGenericSlider::release_with_tracking_off_commits_the_drag() {
    auto slider = pointer_slider();
    slider->setTracking(false);
    auto log = record(*slider);
    QVERIFY(press(*slider, 100));
    QVERIFY(drag_to(*slider, 140));
    const double dragged = slider->sliderPosition();
    // The value is still the press jump's 50.05 before the release.
    QCOMPARE(slider->value(), 50.05);
    QVERIFY(release(*slider, 140));
    QCOMPARE(slider->value(), dragged);
    QCOMPARE(*log, (QStringList{"value 50.05", "pressed", QStringLiteral("moved %1").arg(dragged),
                                "released", QStringLiteral("value %1").arg(dragged)}));
    // A release where the drag ended at the value commits nothing.
    log->clear();
    // The press at 140 puts the handle where the drag left it, so nothing is committed.
    QVERIFY(press(*slider, 140));
    QVERIFY(release(*slider, 140));
    QCOMPARE(*log, (QStringList{"pressed", "released"}));
}

// The handle at value 0 covers x 5; at (150, 9) the groove, whose rect the fixed style puts at (0,
// 7) sized 200 by 6; y 22 the marks below; y 2 nothing, which clears the rect; a leave clears
// both.
void TestGenericSlider::hover_follows_the_pointer() {
    auto slider = pointer_slider();
    slider->setTickPosition(QSlider::TicksBelow);
    // The handle's rect comes from the style with the same option the slider builds.
    const QStyleOptionSlider opt = slider->_styleOption();
    const QRect handle = slider->style()->subControlRect(CC_SLIDER, &opt, SC_HANDLE, slider.get());

    send_hover(*slider, QEvent::HoverEnter, QPoint(5, 10));
    QCOMPARE(slider->_hoverControl, SC_HANDLE);
    QCOMPARE(slider->_hoverRect, handle);
    send_hover(*slider, QEvent::HoverMove, QPoint(150, 9));
    QCOMPARE(slider->_hoverControl, SC_GROOVE);
    QCOMPARE(slider->_hoverRect, QRect(0, 7, 200, 6));
    send_hover(*slider, QEvent::HoverMove, QPoint(150, 22));
    QCOMPARE(slider->_hoverControl, SC_TICKMARKS);
    send_hover(*slider, QEvent::HoverMove, QPoint(150, 2));
    QCOMPARE(slider->_hoverControl, SC_NONE);
    QVERIFY(slider->_hoverRect.isNull());
    send_hover(*slider, QEvent::HoverMove, QPoint(150, 9));
    send_hover(*slider, QEvent::HoverLeave, QPoint(150, 9));
    QCOMPARE(slider->_hoverControl, SC_NONE);
    QVERIFY(slider->_hoverRect.isNull());
}

// --- wheel ------------------------------------------------------------------------------------

void TestGenericSlider::wheel_data() {
    QTest::addColumn<bool>("whole");
    QTest::addColumn<double>("start");
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("inverted_controls");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("accepted");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const QPoint up(0, 120);
    // A notch is 120 angle units; at 3 lines a notch and a single step of 1, one notch adds 3.
    QTest::newRow("one notch up") << false << 50. << up << none << false << false << 53. << true;
    // A turn that would change nothing at an end is ignored, not accepted.
    QTest::newRow("down at the minimum")
        << false << 0. << QPoint(0, -120) << none << false << false << 0. << false;
    QTest::newRow("up at the maximum")
        << false << 99. << up << none << false << false << 99. << false;
    // A horizontal delta counts with its sign flipped, and the event's inverted flag flips it
    // again.
    QTest::newRow("horizontal is negated")
        << false << 50. << QPoint(120, 0) << none << false << false << 47. << true;
    QTest::newRow("inverted deltas") << false << 50. << up << none << true << false << 47. << true;
    QTest::newRow("inverted horizontal cancels")
        << false << 50. << QPoint(120, 0) << none << true << false << 53. << true;
    // Parts of a notch scale the step: 40 is a third, one step; 15 an eighth, 0.375.
    QTest::newRow("a third of a notch")
        << false << 50. << QPoint(0, 40) << none << false << false << 51. << true;
    QTest::newRow("an eighth of a notch")
        << false << 50. << QPoint(0, 15) << none << false << false << 50.375 << true;
    // On a whole slider 50.375 rounds back to 50, so nothing changes and the event is ignored.
    QTest::newRow("whole: an eighth rounds back")
        << true << 50. << QPoint(0, 15) << none << false << false << 50. << false;
    // Four notches would make 12, but a plain step is capped at a page, 10.
    QTest::newRow("four notches: one page")
        << false << 50. << QPoint(0, 480) << none << false << false << 60. << true;
    // Shift moves a page per notch, and three notches are still capped at one page.
    QTest::newRow("shift: a page") << false << 50. << up << shift << false << false << 60. << true;
    QTest::newRow("shift: still a page")
        << false << 50. << QPoint(0, 360) << shift << false << false << 60. << true;
    QTest::newRow("shift: a third of a page")
        << false << 50. << QPoint(0, 40) << shift << false << false << 50 + 10 / 3.0 << true;
    // Ctrl moves 0.04 of the range per notch, 3.96 here, without the lines factor; five notches
    // give 19.8, more than a page.
    QTest::newRow("ctrl: a share of the range")
        << false << 50. << up << ctrl << false << false << 53.96 << true;
    QTest::newRow("ctrl: not limited to a page")
        << false << 50. << QPoint(0, 600) << ctrl << false << false << 69.8 << true;
    QTest::newRow("shift wins over ctrl")
        << false << 50. << up << (shift | ctrl) << false << false << 60. << true;
    // Inverted controls flip the direction just as an inverted event does.
    QTest::newRow("inverted controls")
        << false << 50. << up << none << false << true << 47. << true;
    // Qt hands on the vertical wheel turned with Alt as a horizontal one (X11, Windows): a
    // one-handle slider takes it as the horizontal wheel it is, as Qt's own slider does. A
    // vertical delta with Alt is taken as it comes.
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    QTest::newRow("Alt up as Qt delivers it")
        << false << 50. << QPoint(120, 0) << alt << false << false << 47. << true;
    QTest::newRow("Alt down as Qt delivers it")
        << false << 50. << QPoint(-120, 0) << alt << false << false << 53. << true;
    QTest::newRow("Alt up, vertical") << false << 50. << up << alt << false << false << 53. << true;
    // A zero delta changes nothing and is ignored, with or without Shift.
    QTest::newRow("no delta") << false << 50. << QPoint() << none << false << false << 50. << false;
    QTest::newRow("shift and no delta")
        << false << 50. << QPoint() << shift << false << false << 50. << false;
}

void TestGenericSlider::wheel() {
    QFETCH(bool, whole);
    QFETCH(double, start);
    QFETCH(QPoint, angle);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, inverted);
    QFETCH(bool, inverted_controls);
    auto [slider, log] = make(whole);
    slider->setValue(start);
    slider->setInvertedControls(inverted_controls);
    const bool accepted = send_wheel(*slider, angle, modifiers, inverted);
    QTEST(accepted, "accepted");
    QTEST(slider->value(), "value");
    // No part of a step is left in _offset_accum after any row, the fractional ones included.
    QCOMPARE(slider->_offset_accum, 0.0);
    // Every step goes through the value model's commit.
    QCOMPARE(slider->sliderPosition(), slider->value());
}

// A spontaneous turn the slider ignores at its minimum reaches the parent once; the accepted
// upward one does not, and moves the value to 3.
void TestGenericSlider::ignored_wheel_reaches_the_parent() {
    QWidget parent;
    EventCounter wheels(QEvent::Wheel);
    parent.installEventFilter(&wheels);
    RealTestSlider slider(Qt::Horizontal, &parent);
    QVERIFY(!send_wheel(slider, QPoint(0, -120), Qt::NoModifier, false, true));
    QCOMPARE(wheels.count, 1);
    QVERIFY(send_wheel(slider, QPoint(0, 120), Qt::NoModifier, false, true));
    QCOMPARE(wheels.count, 1);
    QCOMPARE(slider.value(), 3.0);
}

// Arrow, page and Home key presses are left unaccepted and change neither the value nor any
// signal.
void TestGenericSlider::keys_change_nothing() {
    RealTestSlider slider;
    slider.setValue(50);
    auto log = record(slider);
    for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Home}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&slider, &event);
        QVERIFY(!event.isAccepted());
    }
    QCOMPARE(slider.value(), 50.0);
    QVERIFY(log->isEmpty());
}

// This macro creates a widget application, which the widgets and their rendering need.
QTEST_MAIN(TestGenericSlider)
#include "test_generic_slider.moc"
