// Tests of the range slider's pointer and wheel input: what a press takes, handle and bar drags,
// the wheel's moves, spreads and draws together, and hover.
#include "support/core/time_limits.h"
#include "support/gui/slider_styles.h"
#include "support/gui/test_sliders.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <memory>

using namespace generic_slider;
using generic_range_slider::SC_BAR;
using test_support::OpenDoubleRangeSlider;
using test_support::OpenRangeSlider;

namespace {

// Exercises a range slider's mouse, wheel and hover handling through data-driven Qt Test slots,
// and list_text formats a list of values as space-separated numbers for logs and failure messages.
// send_mouse and send_wheel hand events straight to the widget and report whether they were
// accepted. window_wheel and press_and_drag instead go through the top-level window, so Qt's own
// routing picks the widget under the pointer. record connects to the slider's signals and fills
// one text log, so a test can compare the exact order of value, moved, pressed and released
// notifications. Sliders from make use a fixed style where one pixel is one value; sliders placed
// by show_alone are shown for real, and their handle rectangles are read back from the slider.
QString list_text(const QList<double>& values) {
    QStringList parts;
    for (double v : values)
        parts.append(QString::number(v));
    return parts.join(QLatin1Char(' '));
}

// The log lives in a shared pointer captured by value in every lambda, so it stays valid as long
// as the connections or the caller hold it. Each entry is the signal name followed by the values.
std::shared_ptr<QStringList> record(RangeSlider& slider) {
    auto log = std::make_shared<QStringList>();
    // valueChanged carries whole numbers; converting them to doubles lets one formatter serve both
    // signals, and QString::number prints 20.0 as "20", so both kinds of entry read alike.
    QObject::connect(&slider, &RangeSlider::valueChanged, [log](const QList<int>& v) {
        log->append("value " + list_text(QList<double>(v.begin(), v.end())));
    });
    QObject::connect(&slider, &RangeSlider::sliderMoved,
                     [log](const QList<double>& v) { log->append("moved " + list_text(v)); });
    QObject::connect(&slider, &QAbstractSlider::sliderPressed, [log] { log->append("pressed"); });
    QObject::connect(&slider, &QAbstractSlider::sliderReleased, [log] { log->append("released"); });
    return log;
}

// The press point is always at y = 10, inside the 25 pixel tall slider from make. The return value
// is whether the slider's handler left the event accepted.
bool send_mouse(QWidget& widget, QEvent::Type type, int x, Qt::MouseButton button,
                Qt::MouseButtons buttons) {
    const QPointF pos(x, 10);
    QMouseEvent event(type, pos, widget.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

bool press(QWidget& widget, int x, Qt::MouseButton button = Qt::LeftButton) {
    // On a press the changed button and the buttons held are the same button.
    return send_mouse(widget, QEvent::MouseButtonPress, x, button, button);
}

void drag_to(QWidget& widget, int x) {
    // A move changes no button but reports the left one as held, as a drag does.
    send_mouse(widget, QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton);
}

void release(QWidget& widget, int x) {
    // On release the left button is the one that changed, and afterwards none is held.
    send_mouse(widget, QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton);
}

// The wheel is always over (50, 10) and carries no pixel delta, so the slider sees only the angle
// delta; `inverted` is the device's own inversion flag, not the slider's inverted controls.
bool send_wheel(QWidget& widget, QPoint angle, Qt::KeyboardModifiers modifiers,
                bool inverted = false) {
    QWheelEvent event(QPointF(50, 10), widget.mapToGlobal(QPointF(50, 10)), QPoint(), angle,
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, inverted);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

// A range slider `length` long alone in a window, from `minimum` to `maximum` at `value`, shown.
bool show_alone(QWidget& window, RangeSlider& slider, int length, double minimum, double maximum,
                const QList<double>& value) {
    // The slider is 30 pixels thick across its axis whichever way it is oriented.
    const QSize size =
        slider.orientation() == Qt::Horizontal ? QSize(length, 30) : QSize(30, length);
    // A 10 pixel margin is left on every side, which is why the window is 20 pixels larger in each
    // direction.
    slider.setGeometry(QRect(QPoint(10, 10), size));
    slider.setRange(minimum, maximum);
    slider.setValue(value);
    window.resize(size + QSize(20, 20));
    window.show();
    // The result tells the caller whether the window really appeared in time, so it can fail early
    // instead of sending input to an unexposed window.
    return QTest::qWaitForWindowExposed(&window, test_support::window_limit_ms());
}

// A wheel event over `target` as the window system delivers it: to the window, and from there
// to the widget under the pointer; no pixel delta.
void window_wheel(QWidget& window, QWidget& target, QPoint angle, Qt::KeyboardModifiers modifiers) {
    // The centre of the target, in the window's coordinates, is where the event is aimed, so the
    // window's routing finds the target.
    const QPointF at = target.mapTo(&window, target.rect().center());
    QWheelEvent event(at, window.mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // Marking the event spontaneous makes Qt treat it as if it came from the platform rather than
    // from the application.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // Notifying the QWindow rather than the widget lets Qt's window-to-widget dispatch choose the
    // receiver from the position.
    QApplication::instance()->notify(window.windowHandle(), &event);
}

} // namespace

// Each private slot is one test; a slot ending in _data fills the rows that the slot of the same
// name without the suffix fetches.
class TestRangeSliderInput : public QObject {
    Q_OBJECT

    // Groove 0..118, handles 20 wide: on 0..99 one pixel is one value, a handle at v covers
    // v..v+19, and a press centres the handle 9 pixels left of the pointer.
    test_support::FixedSliderStyle style;

    // The slider is sized to 120 by 25 so the fixed style's groove and handle sizes give one pixel
    // per value. The value is set only when one is given, so a test can change the range first and
    // set values that lie outside the default range.
    template <class Slider> std::unique_ptr<Slider> make(const QList<double>& value) {
        auto slider = std::make_unique<Slider>(Qt::Horizontal);
        slider->setStyle(&style);
        slider->resize(120, 25);
        if (!value.isEmpty())
            slider->setValue(value);
        return slider;
    }

private Q_SLOTS:
    // With three lines per notch, one wheel notch of 120 moves three single steps: {20, 80}
    // becomes {23, 83}.
    void initTestCase() { QApplication::setWheelScrollLines(3); }

    void press_takes_data();
    void press_takes();
    void bar_drag_data();
    void bar_drag();
    void handle_drag_stops_before_the_neighbour();
    void bar_drag_that_changes_nothing_still_moves();
    void handle_count_changing_under_a_held_bar();
    void wheel_data();
    void wheel();
    void wheel_on_a_shown_slider_data();
    void wheel_on_a_shown_slider();
    void a_pile_of_handles_comes_apart_data();
    void a_pile_of_handles_comes_apart();
    void a_chain_of_overlapping_handles_is_one_pile_data();
    void a_chain_of_overlapping_handles_is_one_pile();
    void a_press_on_a_handle_overlapping_none_takes_it_alone_data();
    void a_press_on_a_handle_overlapping_none_takes_it_alone();
    void wheel_draws_a_loose_bar_together();
    void infinite_range_ends_are_kept_out();
    void real_slider_wheel_steps();
    void hover_shows_what_a_press_would_take();
};

void TestRangeSliderInput::press_takes_data() {
    QTest::addColumn<QList<double>>("start");
    QTest::addColumn<bool>("moves_all");
    QTest::addColumn<int>("x");
    QTest::addColumn<QStyle::SubControl>("control");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<double>>("value");
    QTest::addColumn<QStringList>("log");
    using L = QList<double>;
    const QStringList pressed_only{"pressed"};

    // Handle 1 at 80 covers pixels 80..99; a press at 95 centres it there: 95 - 9 = 86.
    QTest::newRow("on handle 1 off its centre: centred under the pointer")
        << L{20, 80} << true << 95 << SC_HANDLE << 1 << L{20, 86}
        << QStringList{"value 20 86", "pressed"};
    // 5 - 9 = -4, which ends at the minimum 0.
    QTest::newRow("before the first handle: it jumps there")
        << L{20, 80} << true << 5 << SC_HANDLE << 0 << L{0, 80}
        << QStringList{"value 0 80", "pressed"};
    // 110 - 9 = 101, which ends at the maximum 99.
    QTest::newRow("after the last handle: it jumps there")
        << L{20, 80} << true << 110 << SC_HANDLE << 1 << L{20, 99}
        << QStringList{"value 20 99", "pressed"};
    // Handle 0 ends at pixel 39 and handle 1 starts at 80, so 60 lies on the bar; the bar rows
    // record index 1.
    QTest::newRow("in the gap: the bar, nothing moves")
        << L{20, 80} << true << 60 << SC_BAR << 1 << L{20, 80} << pressed_only;
    // With the bar off, the split falls at pixel 50, halfway between values 20 and 80: 49 takes
    // the lower handle to 49 - 9 = 40, and 50, a tie, takes the upper one to 41.
    QTest::newRow("bar off, below the middle: the lower handle")
        << L{20, 80} << false << 49 << SC_HANDLE << 0 << L{40, 80}
        << QStringList{"value 40 80", "pressed"};
    QTest::newRow("bar off, at the middle: the upper handle")
        << L{20, 80} << false << 50 << SC_HANDLE << 1 << L{20, 41}
        << QStringList{"value 20 41", "pressed"};
    QTest::newRow("bar off, above the middle: the upper handle")
        << L{20, 80} << false << 51 << SC_HANDLE << 1 << L{20, 42}
        << QStringList{"value 20 42", "pressed"};
    // The value under -5 is the minimum 0, which equals handle 0's value rather than lying below
    // it, so the press does not count as before the handle.
    QTest::newRow("handle at 0, before the groove: equal is not greater, the bar")
        << L{0, 80} << true << -5 << SC_BAR << 1 << L{0, 80} << pressed_only;
    // Handle 0 is taken but is already at 0, so only "pressed" is logged.
    QTest::newRow("handle at 0, before the groove, bar off: handle 0 stays")
        << L{0, 80} << false << -5 << SC_HANDLE << 0 << L{0, 80} << pressed_only;
    // Which of them moves waits for the drag's direction.
    QTest::newRow("meeting handles: their rectangle takes the lower one, nothing moves")
        << L{50, 50} << true << 55 << SC_HANDLE << 0 << L{50, 50} << pressed_only;
    // 75 is past both handles, so the upper one jumps to 75 - 9 = 66.
    QTest::newRow("meeting handles: after them the upper one")
        << L{50, 50} << true << 75 << SC_HANDLE << 1 << L{50, 66}
        << QStringList{"value 50 66", "pressed"};
    // 110 - 9 = 101, which ends at the maximum 99.
    QTest::newRow("one handle: always it")
        << L{50} << true << 110 << SC_HANDLE << 0 << L{99} << QStringList{"value 99", "pressed"};
}

void TestRangeSliderInput::press_takes() {
    QFETCH(QList<double>, start);
    QFETCH(bool, moves_all);
    QFETCH(int, x);
    auto slider = make<OpenRangeSlider>(start);
    slider->setBarMovesAllHandles(moves_all);
    // Recording starts after the bar setting is applied, so the log holds only what the press
    // itself emits.
    auto log = record(*slider);
    QVERIFY(press(*slider, x));
    QTEST(slider->_pressedControl, "control");
    QTEST(slider->_pressedIndex, "index");
    QTEST(slider->value(), "value");
    QTEST(*log, "log");
    // No release is sent, so the slider must still report itself as down.
    QVERIFY(slider->isSliderDown());
}

void TestRangeSliderInput::bar_drag_data() {
    QTest::addColumn<QList<double>>("start");
    QTest::addColumn<bool>("rigid");
    QTest::addColumn<int>("pressed_at");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QList<QList<double>>>("values");
    using L = QList<double>;
    // Moves are measured from the press at 50. Moving to 90 is +40, which would give 60..120; the
    // rigid bar stops with its top at 99 and keeps its length 60, giving 39..99. Moving to 0 is
    // -50, giving 0..60. Moving back to 50 restores 20..80.
    QTest::newRow("rigid: the bar keeps its length at the ends")
        << L{20, 80} << true << 50 << QList<int>{90, 0, 50}
        << QList<L>{{39, 99}, {0, 60}, {20, 80}};
    // Loose: +40 gives 60 and 120, and only the top is clamped, to 99. Then -50 gives -30 and 30,
    // and only the bottom is clamped, to 0. Because the move is always measured from the values at
    // the press, the bar recovers at 50.
    QTest::newRow("loose: the bar shortens at the ends and recovers")
        << L{20, 80} << false << 50 << QList<int>{90, 0, 50}
        << QList<L>{{60, 99}, {0, 30}, {20, 80}};
    // From the press at 30, moving to 99 is +69, but the top handle can rise only 9, so all three
    // handles move by 9.
    QTest::newRow("rigid, three handles")
        << L{10, 50, 90} << true << 30 << QList<int>{99} << QList<L>{{19, 59, 99}};
    // +69 gives 79, 119 and 159; the top stops at 99, and the middle stops at 98, one step below
    // it.
    QTest::newRow("loose, three handles close up one step apart")
        << L{10, 50, 90} << false << 30 << QList<int>{99} << QList<L>{{79, 98, 99}};
}

void TestRangeSliderInput::bar_drag() {
    QFETCH(QList<double>, start);
    QFETCH(bool, rigid);
    QFETCH(int, pressed_at);
    QFETCH(QList<int>, moves);
    QFETCH(QList<QList<double>>, values);
    auto slider = make<OpenRangeSlider>(start);
    slider->setBarIsRigid(rigid);
    QVERIFY(press(*slider, pressed_at));
    QCOMPARE(slider->_pressedControl, SC_BAR);
    // Recording starts after the press, so the log holds only what the drags and the release emit.
    auto log = record(*slider);
    for (int i = 0; i < moves.size(); ++i) {
        drag_to(*slider, moves[i]);
        QCOMPARE(slider->value(), values[i]);
    }
    // The release is at the last move's position, so it changes nothing further.
    release(*slider, moves.back());
    QCOMPARE(slider->_pressedControl, SC_NONE);
    const QString last = list_text(values.back());
    // The last entries must be the last move's sliderMoved, then its valueChanged, then the
    // release; moved always comes before value.
    QCOMPARE(log->mid(log->size() - 3),
             (QStringList{"moved " + last, "value " + last, "released"}));
}

void TestRangeSliderInput::handle_drag_stops_before_the_neighbour() {
    auto slider = make<OpenRangeSlider>({20, 80});
    // Handle 0 at 20 covers pixels 20..39, so its centre is 20 + 9 = 29.
    QVERIFY(press(*slider, 29)); // handle 0's centre: no jump
    QCOMPARE(slider->value(), (QList<double>{20, 80}));
    QCOMPARE(slider->_clickOffset, 9.0);
    auto log = record(*slider);
    // 120 - 9 = 111, but handle 0 stops at 79, one step below handle 1 at 80.
    drag_to(*slider, 120);
    QCOMPARE(slider->value(), (QList<double>{79, 80}));
    QCOMPARE(*log, (QStringList{"moved 79 80", "value 79 80"}));
}

// The top handle is at the maximum, so the bar cannot move right.
void TestRangeSliderInput::bar_drag_that_changes_nothing_still_moves() {
    auto slider = make<OpenRangeSlider>({20, 99});
    QVERIFY(press(*slider, 60));
    auto log = record(*slider);
    drag_to(*slider, 70);
    QCOMPARE(slider->value(), (QList<double>{20, 99}));
    // sliderMoved is emitted even though the value is unchanged, while valueChanged is not.
    QCOMPARE(*log, (QStringList{"moved 20 99"}));
}

void TestRangeSliderInput::handle_count_changing_under_a_held_bar() {
    auto slider = make<OpenRangeSlider>({20, 80});
    QVERIFY(press(*slider, 50));
    // A move from 50 to 60 is +10 for both handles.
    drag_to(*slider, 60);
    QCOMPARE(slider->value(), (QList<double>{30, 90}));
    slider->setValue({10, 50, 90});
    // The drag goes on from where the handles and the pointer are now.
    drag_to(*slider, 70);
    // The first move after the handles change only re-bases the drag at pointer 70 and the three
    // new values.
    QCOMPARE(slider->value(), (QList<double>{10, 50, 90}));
    drag_to(*slider, 75);
    // 75 is +5 from the new base at 70.
    QCOMPARE(slider->value(), (QList<double>{15, 55, 95}));
    QCOMPARE(slider->_sldPosAtPress.size(), 3);
}

void TestRangeSliderInput::wheel_data() {
    QTest::addColumn<QList<double>>("start");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<bool>("rigid");
    QTest::addColumn<bool>("inverted_controls");
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<double>>("value");
    using L = QList<double>;
    using M = Qt::KeyboardModifiers;
    const QPoint up(0, 120);
    const QPoint down(0, -120);
    const M none;
    const M alt(Qt::AltModifier);

    // 3 lines times a single step of 1.
    QTest::newRow("a notch up: 3 lines")
        << L{20, 80} << 0. << true << false << up << none << true << L{23, 83};
    // Shift moves a whole page, which here is 10.
    QTest::newRow("Shift: a page")
        << L{20, 80} << 0. << true << false << up << M(Qt::ShiftModifier) << true << L{30, 90};
    // 0.04 of the range 0..99 is 3.96, which rounds to 4 on this whole-number slider.
    QTest::newRow("Control: 0.04 of the range")
        << L{20, 80} << 0. << true << false << up << M(Qt::ControlModifier) << true << L{24, 84};
    // 15 / 120 of a notch times 3 lines is 0.375 of a step, which rounds to 0, so the event is not
    // accepted.
    QTest::newRow("an eighth of a notch rounds away: not taken")
        << L{20, 80} << 0. << true << false << QPoint(0, 15) << none << false << L{20, 80};
    QTest::newRow("rigid bar at the minimum: not taken")
        << L{0, 60} << 0. << true << false << down << none << false << L{0, 60};
    // The lower handle cannot go below 0, but a loose bar lets the upper one still fall by 3.
    QTest::newRow("loose bar at the minimum shortens")
        << L{0, 60} << 0. << false << false << down << none << true << L{0, 57};
    QTest::newRow("inverted controls")
        << L{20, 80} << 0. << true << true << up << none << true << L{17, 77};
    // A rightward horizontal delta moves the values down, by 3.
    QTest::newRow("horizontal wheel to the right")
        << L{20, 80} << 0. << true << false << QPoint(120, 0) << none << true << L{17, 77};
    QTest::newRow("horizontal wheel and inverted controls cancel")
        << L{20, 80} << 0. << true << true << QPoint(120, 0) << none << true << L{23, 83};
    // Alt moves each end outward by 3.
    QTest::newRow("Alt up spreads")
        << L{20, 80} << 0. << true << false << up << alt << true << L{17, 83};
    QTest::newRow("Alt down draws together")
        << L{20, 80} << 0. << true << false << down << alt << true << L{23, 77};
    // As Qt's X11 and Windows plugins deliver the vertical wheel with Alt held: horizontal.
    QTest::newRow("Alt up as Qt delivers it spreads")
        << L{20, 80} << 0. << true << false << QPoint(120, 0) << alt << true << L{17, 83};
    QTest::newRow("Alt down as Qt delivers it draws together")
        << L{20, 80} << 0. << true << false << QPoint(-120, 0) << alt << true << L{23, 77};
    // Inverted controls turn the spread into drawing together.
    QTest::newRow("Alt up as Qt delivers it, inverted controls")
        << L{20, 80} << 0. << true << true << QPoint(120, 0) << alt << true << L{23, 77};
    // Neither end can move further out.
    QTest::newRow("Alt up at both ends: not taken")
        << L{0, 99} << 0. << true << false << up << alt << false << L{0, 99};
    QTest::newRow("Alt down at both ends: halves to even")
        << L{0, 99} << 0. << true << false << down << alt << true << L{4, 94};
    QTest::newRow("Alt up on negatives")
        << L{-50, -10} << -100. << true << false << up << alt << true << L{-52, -8};
    QTest::newRow("Alt down on negatives")
        << L{-50, -10} << -100. << true << false << down << alt << true << L{-48, -12};
    // Handles that meet have no gap to spread from or close, so nothing moves.
    QTest::newRow("Alt on meeting handles: nothing moves, not taken")
        << L{50, 50} << 0. << true << false << up << alt << false << L{50, 50};
    QTest::newRow("Alt down on meeting handles: nothing moves, not taken")
        << L{50, 50} << 0. << true << false << down << alt << false << L{50, 50};
    // Whole numbers would round a spread of 1.1 back onto handles a step apart.
    QTest::newRow("Alt up on handles a step apart at the minimum")
        << L{0, 1} << 0. << true << false << up << alt << true << L{0, 2};
    // Drawing together stops when the handles are one step apart.
    QTest::newRow("Alt down on handles three steps apart")
        << L{20, 23} << 0. << true << false << down << alt << true << L{21, 22};
    QTest::newRow("Alt down on handles a step apart: not taken")
        << L{20, 21} << 0. << true << false << down << alt << false << L{20, 21};
    // Crossed handles, as setValue leaves them, keep their order.
    QTest::newRow("crossed handles move together")
        << L{80, 20} << 0. << true << false << up << none << true << L{83, 23};
    QTest::newRow("crossed handles move down together")
        << L{80, 20} << 0. << true << false << down << none << true << L{77, 17};
    // The higher first handle goes up and the lower second one goes down.
    QTest::newRow("Alt up spreads crossed handles")
        << L{80, 20} << 0. << true << false << up << alt << true << L{83, 17};
    QTest::newRow("Alt down draws crossed handles together")
        << L{80, 20} << 0. << true << false << down << alt << true << L{77, 23};
    QTest::newRow("Shift and Alt with no delta: a zero step still spreads")
        << L{20, 80} << 0. << true << false << QPoint(0, 0)
        << M(Qt::ShiftModifier | Qt::AltModifier) << true << L{17, 83};
    // Without Alt, a zero delta moves nothing.
    QTest::newRow("Shift with no delta: not taken")
        << L{20, 80} << 0. << true << false << QPoint(0, 0) << M(Qt::ShiftModifier) << false
        << L{20, 80};
}

void TestRangeSliderInput::wheel() {
    QFETCH(QList<double>, start);
    QFETCH(double, minimum);
    QFETCH(bool, rigid);
    QFETCH(bool, inverted_controls);
    QFETCH(QPoint, angle);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    // No value is given, so the range can be set before the start values, which may be negative.
    auto slider = make<OpenRangeSlider>({});
    // A negative minimum gives the range -100..100; otherwise the range is 0..99.
    slider->setRange(minimum, minimum < 0 ? 100 : 99);
    slider->setValue(start);
    slider->setBarIsRigid(rigid);
    slider->setInvertedControls(inverted_controls);
    QTEST(send_wheel(*slider, angle, modifiers), "accepted");
    QTEST(slider->value(), "value");
}

void TestRangeSliderInput::wheel_on_a_shown_slider_data() {
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QList<double>>("start");
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QList<QList<double>>>("values");
    using L = QList<double>;
    const Qt::KeyboardModifiers alt(Qt::AltModifier);
    // The wheel turned with Alt held, as the X11 plugin hands it on: a horizontal delta of one
    // notch (x = +120 for up).
    const QPoint alt_up(120, 0);
    const QPoint alt_down(-120, 0);
    // Each entry in values is the expected value after one more notch.
    QTest::newRow("Alt up spreads")
        << 99. << L{20, 80} << alt_up << alt << QList<L>{{17, 83}, {14, 86}};
    QTest::newRow("Alt down draws together")
        << 99. << L{20, 80} << alt_down << alt << QList<L>{{23, 77}, {25, 75}};
    // The range is 1..500 here, because the minimum is 1 whenever the first start value is at
    // least 1.
    QTest::newRow("Alt up on handles stacked at the low end")
        << 500. << L{1, 2} << alt_up << alt << QList<L>{{1, 3}, {1, 4}};
    QTest::newRow("Alt up on meeting handles: nothing moves")
        << 99. << L{50, 50} << alt_up << alt << QList<L>{{50, 50}};
    QTest::newRow("Alt up on crossed handles")
        << 99. << L{80, 20} << alt_up << alt << QList<L>{{83, 17}};
    QTest::newRow("a notch up on crossed handles")
        << 99. << L{80, 20} << QPoint(0, 120) << Qt::KeyboardModifiers() << QList<L>{{83, 23}};
}

void TestRangeSliderInput::wheel_on_a_shown_slider() {
    QFETCH(double, maximum);
    QFETCH(QList<double>, start);
    QFETCH(QPoint, angle);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QList<QList<double>>, values);
    // Delivered to the window as the window system delivers it, and from there to the slider
    // under the pointer: no pixel delta.
    QWidget window;
    auto* slider = new RangeSlider(Qt::Horizontal, &window);
    // The slider is 200 pixels long, with the minimum at 0 or 1 depending on the first start
    // value.
    QVERIFY(show_alone(window, *slider, 200, start.front() < 1 ? 0 : 1, maximum, start));
    for (const QList<double>& value : std::as_const(values)) {
        window_wheel(window, *slider, angle, modifiers);
        // The comparison is polled until it holds or the time limit passes.
        QTRY_COMPARE_WITH_TIMEOUT(slider->value(), value, test_support::event_limit_ms());
    }
}

void TestRangeSliderInput::a_pile_of_handles_comes_apart_data() {
    QTest::addColumn<bool>("real");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<double>>("start");
    QTest::addColumn<int>("pressed");
    // Pixels along the slider from the centre of the handle pressed.
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("drag");
    QTest::addColumn<int>("moved");
    using L = QList<double>;
    // Stacked on one value, or nearly: pressed where all of them cover.
    QTest::newRow("at the low end, dragged up: the upper one")
        << false << 1. << 500. << 300 << L{1, 2} << 1 << 0 << 60 << 1;
    QTest::newRow("at the low end, dragged down: neither can")
        << false << 1. << 500. << 300 << L{1, 2} << 1 << 0 << -60 << -1;
    // At the high end, only the lower handle has room to move down.
    QTest::newRow("at the high end, dragged down: the lower one")
        << false << 1. << 500. << 300 << L{499, 500} << 1 << 0 << -60 << 0;
    QTest::newRow("meeting, dragged up: the upper one")
        << false << 0. << 99. << 300 << L{50, 50} << 1 << 0 << 40 << 1;
    QTest::newRow("meeting, dragged down: the lower one")
        << false << 0. << 99. << 300 << L{50, 50} << 1 << 0 << -40 << 0;
    // The neighbour rule would push the lowest past the minimum, where the commit brings it back.
    QTest::newRow("three at the low end, two at the minimum, dragged down: the third")
        << false << 0. << 1000. << 400 << L{0, 0, 15} << 0 << 0 << -40 << 2;
    // A step apart on 400 pixels, about 4 pixels apart with handles 15 wide: one pile to a user,
    // wherever on it the press lands, also where only one of them covers.
    QTest::newRow("(50, 51) on the upper one's centre, dragged left: the lower one")
        << false << 0. << 99. << 400 << L{50, 51} << 1 << 0 << -60 << 0;
    QTest::newRow("(50, 51) on the upper one's centre, dragged right: the upper one")
        << false << 0. << 99. << 400 << L{50, 51} << 1 << 0 << 60 << 1;
    QTest::newRow("(50, 51) 6 px left of the lower one's centre, dragged right: the upper one")
        << false << 0. << 99. << 400 << L{50, 51} << 0 << -6 << 60 << 1;
    QTest::newRow("(50, 51) 6 px left of the lower one's centre, dragged left: the lower one")
        << false << 0. << 99. << 400 << L{50, 51} << 0 << -6 << -60 << 0;
    QTest::newRow("(50, 51) 6 px right of the upper one's centre, dragged left: the lower one")
        << false << 0. << 99. << 400 << L{50, 51} << 1 << 6 << -60 << 0;
    QTest::newRow("(50, 51, 52) on the middle one's centre, dragged left: the lowest")
        << false << 0. << 99. << 400 << L{50, 51, 52} << 1 << 0 << -60 << 0;
    QTest::newRow("(50, 51, 52) on the top one's centre, dragged right: the top one")
        << false << 0. << 99. << 400 << L{50, 51, 52} << 2 << 0 << 60 << 2;
    QTest::newRow("(50, 51, 52) 6 px left of the lowest one's centre, dragged right: the top one")
        << false << 0. << 99. << 400 << L{50, 51, 52} << 0 << -6 << 60 << 2;
    QTest::newRow("(50, 51, 52) 3 px left of the lowest one's centre, dragged right: the top one")
        << false << 0. << 99. << 400 << L{50, 51, 52} << 0 << -3 << 60 << 2;
    // Real numbers a single step apart, whether their difference comes out above 0.01 (0.31 -
    // 0.30) or not (0.11 - 0.10): alike.
    QTest::newRow("real (0.30, 0.31) at the upper one's far edge, dragged left: the lower one")
        << true << 0. << 1. << 400 << L{0.30, 0.31} << 1 << 6 << -60 << 0;
    QTest::newRow("real (0.10, 0.11) at the upper one's far edge, dragged left: the lower one")
        << true << 0. << 1. << 400 << L{0.10, 0.11} << 1 << 6 << -60 << 0;
    QTest::newRow("real (0.10, 0.11) where they overlap, dragged left: the lower one")
        << true << 0. << 1. << 400 << L{0.10, 0.11} << 1 << 0 << -60 << 0;
    QTest::newRow("real (0.30, 0.31) at the lower one's far edge, dragged right: the upper one")
        << true << 0. << 1. << 400 << L{0.30, 0.31} << 0 << -6 << 60 << 1;
}

namespace {

// Presses handle `pressed` of a shown range slider (at `at`, in the slider's coordinates) and
// drags it along the slider's axis by `drag` pixels in steps, as the pointer goes, through the
// slider's window, answering the value after the release and whether the press alone moved
// nothing.
template <class Slider>
std::pair<QList<double>, bool> press_and_drag(Slider* slider, QPoint at, int drag) {
    // The start values are taken before the press so the press's own effect can be checked.
    const QList<double> start = slider->value();
    QWindow* window = slider->window()->windowHandle();
    const bool horizontal = slider->orientation() == Qt::Horizontal;
    // Maps a point offset by d pixels along the slider's axis from `at` into the window's
    // coordinates.
    const auto in_window = [&](int d) {
        return slider->mapTo(slider->window(), at + (horizontal ? QPoint(d, 0) : QPoint(0, d)));
    };
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, in_window(0));
    // Compared straight after the press, before any move.
    const bool press_moved_nothing = slider->value() == start;
    // Four equal quarters, using integer division: a drag of -60 passes through -15, -30, -45 and
    // -60.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(window, in_window(drag * step / 4));
    // The release lands at the full drag, so the last move and the release agree.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, in_window(drag));
    return {slider->value(), press_moved_nothing};
}

// Which handle of `start` moved in `value` (-1 for none), where the others stayed; -2 when more
// than one moved.
int moved_handle(const QList<double>& start, const QList<double>& value) {
    // Exact comparison: start {50, 51} and value {35, 51} give 0, and an unchanged list gives -1.
    int moved = -1;
    for (int i = 0; i < start.size(); ++i) {
        if (value[i] == start[i])
            continue;
        if (moved != -1)
            return -2;
        moved = i;
    }
    return moved;
}

// A whole or real range slider, horizontal, in `window`.
RangeSlider* range_slider(QWidget& window, bool real) {
    // Both test subclasses are RangeSlider subclasses; the window owns the slider it creates.
    RangeSlider* slider = real ? static_cast<RangeSlider*>(new OpenDoubleRangeSlider(&window))
                               : new OpenRangeSlider(&window);
    slider->setOrientation(Qt::Horizontal);
    return slider;
}

} // namespace

void TestRangeSliderInput::a_pile_of_handles_comes_apart() {
    QFETCH(bool, real);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, width);
    QFETCH(QList<double>, start);
    QFETCH(int, pressed);
    QFETCH(int, offset);
    QFETCH(int, drag);
    QFETCH(int, moved);
    QWidget window;
    RangeSlider* slider = range_slider(window, real);
    QVERIFY(show_alone(window, *slider, width, minimum, maximum, start));
    // The offset moves the press only along x, since these rows are horizontal.
    const QPoint at = slider->_handleRect(pressed).center() + QPoint(offset, 0);
    // The press lands on the handle, which overlaps another.
    QVERIFY(slider->_handleRect(pressed).contains(at));
    bool overlaps = false;
    for (int i = 0; i < start.size(); ++i)
        overlaps |= i != pressed && slider->_handleRect(i).intersects(slider->_handleRect(pressed));
    QVERIFY(overlaps);
    const auto [value, press_moved_nothing] = press_and_drag(slider, at, drag);
    // The press alone moves none of them.
    QVERIFY(press_moved_nothing);
    QCOMPARE(moved_handle(start, value), moved);
    // The one taken goes with the pointer, not only a step.
    const double far = real ? 0.05 : 5;
    if (moved >= 0)
        QVERIFY2(drag > 0 ? value[moved] > start[moved] + far : value[moved] < start[moved] - far,
                 qPrintable(list_text(value)));
}

void TestRangeSliderInput::a_chain_of_overlapping_handles_is_one_pile_data() {
    QTest::addColumn<bool>("real");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("pressed");
    // Pixels from the centre of the handle pressed, and of the drag, toward the high end: below
    // and down are toward the low end, above and up toward the high one, in either orientation.
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("drag");
    QTest::addColumn<int>("moved");
    // About where the one taken ends, a value or so either way.
    QTest::addColumn<double>("to");
    // In each row, moved is the index of the handle that should follow the pointer, and to is its
    // expected end value.
    const auto h = Qt::Horizontal;
    const auto v = Qt::Vertical;
    // (50, 52, 54, 56) on 400 pixels, about 8 pixels apart with handles 15 wide: each overlaps
    // the next, the ends do not, and a user sees one pile. 60 pixels are about 15 values, so the
    // handle that follows the pointer goes from 56 to about 71, or from 50 to about 35.
    QTest::newRow("6 px below handle 0, where it alone covers, dragged up: the top end")
        << false << h << 0 << -6 << 60 << 3 << 71.4;
    QTest::newRow("6 px above handle 3, where it alone covers, dragged down: the bottom end")
        << false << h << 3 << 6 << -60 << 0 << 34.6;
    QTest::newRow("6 px below handle 0, dragged down, away from the pile: handle 0")
        << false << h << 0 << -6 << -60 << 0 << 34.6;
    QTest::newRow("on handle 1's centre, where it alone covers, dragged up: the top end")
        << false << h << 1 << 0 << 60 << 3 << 71.4;
    QTest::newRow("vertical, 6 px below handle 0, dragged up: the top end")
        << false << v << 0 << -6 << 60 << 3 << 71.4;
    QTest::newRow("real, 6 px above handle 3, dragged down: the bottom end")
        << true << h << 3 << 6 << -60 << 0 << 34.6;
}

void TestRangeSliderInput::a_chain_of_overlapping_handles_is_one_pile() {
    QFETCH(bool, real);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, pressed);
    QFETCH(int, offset);
    QFETCH(int, drag);
    QFETCH(int, moved);
    QFETCH(double, to);
    const QList<double> start{50, 52, 54, 56};
    QWidget window;
    RangeSlider* slider = range_slider(window, real);
    slider->setOrientation(orientation);
    QVERIFY(show_alone(window, *slider, 400, 0, 99, start));
    // A chain: each handle overlaps the next, the ends stand apart, and only the handle pressed
    // covers the press.
    for (int i = 0; i + 1 < start.size(); ++i)
        QVERIFY(slider->_handleRect(i).intersects(slider->_handleRect(i + 1)));
    // Checks that the chain's two ends do not overlap each other.
    QVERIFY(!slider->_handleRect(0).intersects(slider->_handleRect(start.size() - 1)));
    // Up the screen is up the values on a vertical slider.
    const int sign = orientation == Qt::Horizontal ? 1 : -1;
    const QPoint centre = slider->_handleRect(pressed).center();
    const QPoint at =
        centre + (orientation == Qt::Horizontal ? QPoint(offset, 0) : QPoint(0, -offset));
    // Only the pressed handle may contain the press point, so the choice of handle comes from the
    // chain and not from direct cover.
    for (int i = 0; i < start.size(); ++i)
        QCOMPARE(slider->_handleRect(i).contains(at), i == pressed);
    const auto [value, press_moved_nothing] = press_and_drag(slider, at, sign * drag);
    QVERIFY(press_moved_nothing);
    QVERIFY2(moved_handle(start, value) == moved, qPrintable(list_text(value)));
    // Allows one value either way, since pixels do not map onto whole values exactly.
    QVERIFY2(std::abs(value[moved] - to) <= 1, qPrintable(list_text(value)));
}

void TestRangeSliderInput::a_press_on_a_handle_overlapping_none_takes_it_alone_data() {
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<QList<double>>("start");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("drag");
    QTest::addColumn<int>("moved");
    using L = QList<double>;
    // A step apart in value, 40 pixels apart on the slider: each press takes the handle under it,
    // which its neighbour holds back.
    QTest::newRow("0..10 at (5, 6), handle 0 dragged right: nothing moves")
        << 10. << 1. << L{5, 6} << 0 << 60 << -1;
    QTest::newRow("0..10 at (5, 6), handle 1 dragged left: nothing moves")
        << 10. << 1. << L{5, 6} << 1 << -60 << -1;
    // Moving away from the neighbour is free, so handle 0 goes down.
    QTest::newRow("0..10 at (5, 6), handle 0 dragged left: handle 0")
        << 10. << 1. << L{5, 6} << 0 << -60 << 0;
    QTest::newRow("single step 5 at (20, 25), handle 1 dragged left: nothing moves")
        << 99. << 5. << L{20, 25} << 1 << -60 << -1;
    QTest::newRow("single step 5 at (20, 25), handle 0 dragged right: nothing moves")
        << 99. << 5. << L{20, 25} << 0 << 60 << -1;
}

void TestRangeSliderInput::a_press_on_a_handle_overlapping_none_takes_it_alone() {
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(QList<double>, start);
    QFETCH(int, pressed);
    QFETCH(int, drag);
    QFETCH(int, moved);
    QWidget window;
    RangeSlider* slider = range_slider(window, false);
    // Setting the single step to 5 makes 20 and 25 a single step apart.
    slider->setSingleStep(step);
    QVERIFY(show_alone(window, *slider, 400, 0, maximum, start));
    const QRect handle = slider->_handleRect(pressed);
    // With two handles, 1 - pressed is the other handle, and the two must not overlap.
    QVERIFY(!handle.intersects(slider->_handleRect(1 - pressed)));
    const QList<double> value = press_and_drag(slider, handle.center(), drag).first;
    QCOMPARE(moved_handle(start, value), moved);
    if (moved >= 0)
        QVERIFY2(drag > 0 ? value[moved] > start[moved] : value[moved] < start[moved],
                 qPrintable(list_text(value)));
}

void TestRangeSliderInput::wheel_draws_a_loose_bar_together() {
    // From {0, 60}, each notch down lowers only the top by 3, since the bottom is at the minimum.
    auto slider = make<OpenRangeSlider>({0, 60});
    slider->setBarIsRigid(false);
    int notches = 0;
    // The cap of 100 ends the loop even if every notch were accepted.
    while (send_wheel(*slider, QPoint(0, -120), Qt::NoModifier) && notches < 100)
        ++notches;
    QCOMPARE(slider->value(), (QList<double>{0, 1}));
    // After 19 notches the top is at 60 - 57 = 3. The 20th notch stops it at 1, a step above 0,
    // and the 21st is refused.
    QCOMPARE(notches, 20);
    // A notch inverted by the device moves the other way; an empty range takes no wheel.
    QVERIFY(send_wheel(*slider, QPoint(0, -120), Qt::NoModifier, true));
    QCOMPARE(slider->value(), (QList<double>{3, 4}));
    // Once the minimum equals the maximum, the slider refuses both the wheel and the press.
    slider->setRange(5, 5);
    QVERIFY(!send_wheel(*slider, QPoint(0, 120), Qt::NoModifier));
    QVERIFY(!press(*slider, 50));
    QCOMPARE(slider->_pressedControl, SC_NONE);
}

void TestRangeSliderInput::infinite_range_ends_are_kept_out() {
    // An infinite end would make the Control wheel's step (a share of the range) and the value
    // under a press infinite: each end stays as it was.
    QWidget window;
    auto* range = new DoubleRangeSlider(Qt::Horizontal, &window);
    range->setGeometry(10, 10, 300, 30);
    auto* single = new DoubleSlider(Qt::Horizontal, &window);
    single->setGeometry(10, 50, 300, 30);
    window.resize(320, 90);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, test_support::window_limit_ms()));
    // Setting an infinite end leaves the range at 0..99, as the checks below show.
    range->setRange(0, qInf());
    single->setRange(0, qInf());
    QCOMPARE(range->maximum(), 99.0);
    QCOMPARE(single->maximum(), 99.0);
    window_wheel(window, *range, QPoint(0, 120), Qt::ControlModifier);
    window_wheel(window, *single, QPoint(0, 120), Qt::ControlModifier);
    // 0.04 of 99 is 3.96, added to the start values 20 and 80 here and 0 on the single slider, as
    // the results show.
    QTRY_COMPARE_WITH_TIMEOUT(range->value(), (QList<double>{23.96, 83.96}),
                              test_support::event_limit_ms());
    QTRY_COMPARE_WITH_TIMEOUT(single->value(), 3.96, test_support::event_limit_ms());

    range->setRange(-qInf(), qInf());
    single->setRange(-qInf(), qInf());
    QCOMPARE(range->minimum(), 0.0);
    QCOMPARE(single->minimum(), 0.0);
    // A press past the last handle, and one on the groove of the one-handle slider.
    QTest::mouseClick(range, Qt::LeftButton, Qt::NoModifier, QPoint(295, 15));
    QTest::mouseClick(single, Qt::LeftButton, Qt::NoModifier, QPoint(225, 15));
    QTRY_VERIFY_WITH_TIMEOUT(range->value()[1] > 83.96, test_support::event_limit_ms());
    QVERIFY(range->value()[1] <= 99);
    QVERIFY(single->value() > 3.96);
    QVERIFY(single->value() <= 99);
}

void TestRangeSliderInput::real_slider_wheel_steps() {
    // Each wheel is paired with the step expected at the same index below.
    const QList<std::pair<QPoint, Qt::KeyboardModifiers>> wheels{
        {QPoint(0, 120), Qt::NoModifier},
        {QPoint(0, 120), Qt::ShiftModifier},
        {QPoint(0, 15), Qt::NoModifier},
    };
    // A notch is 3 lines of 0.01, Shift is a page of 0.1, and an eighth of a notch is 0.375 of
    // 0.01. On a real slider that small step is kept, whereas a whole-number slider rounds it
    // away.
    const QList<double> steps{0.03, 0.1, 0.00375};
    for (int i = 0; i < wheels.size(); ++i) {
        // A fresh slider is made each time, so each step is measured from {20, 80}.
        auto slider = make<OpenDoubleRangeSlider>({20, 80});
        QVERIFY(send_wheel(*slider, wheels[i].first, wheels[i].second));
        QCOMPARE(slider->value(), (QList<double>{20 + steps[i], 80 + steps[i]}));
    }
}

void TestRangeSliderInput::hover_shows_what_a_press_would_take() {
    auto slider = make<OpenRangeSlider>({20, 80});
    // The return value tells whether the hovered region changed; 60 is on the bar, which like a
    // press records index 1.
    QCOMPARE(slider->_updateHoverControl(QPoint(60, 10)), true);
    QCOMPARE(slider->_hoverControl, SC_BAR);
    QCOMPARE(slider->_hoverIndex, 1);
    // Within the same region nothing changes, so nothing is repainted.
    QCOMPARE(slider->_updateHoverControl(QPoint(65, 10)), false);
    // Pixel 5 lies before handle 0, which is what a press there would take.
    QCOMPARE(slider->_updateHoverControl(QPoint(5, 10)), true);
    QCOMPARE(slider->_hoverControl, SC_HANDLE);
    QCOMPARE(slider->_hoverIndex, 0);
    // Leaving clears the control, but the index keeps its last value, 0.
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(5, 10));
    QApplication::sendEvent(slider.get(), &leave);
    QCOMPARE(slider->_hoverControl, SC_NONE);
    QCOMPARE(slider->_hoverIndex, 0);
    // The hover events the base receives take the same hit test.
    QHoverEvent move(QEvent::HoverMove, QPointF(110, 10), QPointF(110, 10), QPointF(-1, -1));
    QApplication::sendEvent(slider.get(), &move);
    QCOMPARE(slider->_hoverControl, SC_HANDLE);
    QCOMPARE(slider->_hoverIndex, 1);
}

// Creates the QApplication and runs every private slot, together with the rows from its data slot.
QTEST_MAIN(TestRangeSliderInput)
#include "test_range_slider_input.moc"
