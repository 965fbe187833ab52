// Tests of the labelled sliders: constructor forms, forwarding to the inner slider, layouts,
// label modes and suffixes, label edits, handle label placement and rebuilds, the real
// variants, and keys and wheels left to the parent.
#include "support/core/time_limits.h"
#include "support/gui/test_sliders.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <stdexcept>

using labeled_sliders::HandleLabelSpot;
using labeled_sliders::place_handle_labels;
using OpenRange = test_support::OpenLabeledRange<LabeledRangeSlider>;
using OpenDoubleRange = test_support::OpenLabeledRange<LabeledDoubleRangeSlider>;
using OpenSingle = test_support::OpenLabeledSingle<LabeledSlider>;
using OpenDoubleSingle = test_support::OpenLabeledSingle<LabeledDoubleSlider>;

Q_DECLARE_METATYPE(LabelPosition)
Q_DECLARE_METATYPE(labeled_sliders::HandleLabelSpot)

namespace {

// The layout's widgets in order, named.
template <class Slider> QStringList layout_order(Slider& s) {
    // Each item is named by comparing its widget with the inner slider and the minimum label. Any
    // other item, including one whose widget() is null, is named "max", so the list only reads
    // true for the three-widget layouts these tests build.
    QStringList names;
    for (int i = 0; i < s.layout()->count(); ++i) {
        QWidget* w = s.layout()->itemAt(i)->widget();
        names.append(w == s._slider ? "slider" : w == s._min_label ? "min" : "max");
    }
    return names;
}

// Keeps the labels' order, so comparing the result with a QList<double> checks both how many
// labels there are and what each one holds.
QList<double> label_values(const QList<SliderLabel*>& labels) {
    QList<double> values;
    for (const SliderLabel* label : labels)
        values.append(label->value());
    return values;
}

// The test waits for activation, not just exposure, because the tests click and type into labels,
// and keyboard focus goes only to the active window. A failed QVERIFY here returns from this
// helper only, and the calling test carries on.
void show_active(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window, test_support::window_limit_ms()));
}

// A labelled range slider alone in its window, `width` by 60, with the tracking given, shown.
// Through its own class: the labelled sliders' setTracking hides QAbstractSlider's.
template <class Slider> void show_alone(QWidget& window, Slider& slider, int width, bool tracking) {
    // No layout is installed on the window, so the slider keeps exactly this geometry. The window
    // gets the same size, so the slider fills it.
    slider.setGeometry(0, 0, width, 60);
    window.resize(width, 60);
    slider.setTracking(tracking);
    show_active(window);
}

// Types into a label and ends with Return, as a user would.
void type_into(SliderLabel* label, const QString& text, bool finish = true) {
    // The click is what gives the label focus, and focus is checked before any key is sent.
    // selectAll makes the typed text replace the current text rather than join it, so typing "60"
    // over "20" reads 60 and not "2060". With finish false the text stays typed but uncommitted,
    // which the rebuild test relies on.
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(label->hasFocus());
    label->selectAll();
    QTest::keyClicks(label, text);
    if (finish)
        QTest::keyClick(label, Qt::Key_Return);
}

// Counts the events of one type that reach the objects it filters.
class EventCounter : public QObject {
public:
    // count_ refers to the caller's counter, so that counter must outlive the time the filter is
    // installed. The tests keep both on the same stack frame.
    EventCounter(QEvent::Type type, int& count) : type_(type), count_(count) {}

protected:
    // Only counts. Returning the base class result never swallows the event, so the watched object
    // behaves as it would without the filter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_)
            ++count_;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    int& count_;
};

// A parent that counts the wheel events that reach it.
class WheelCatcher : public QWidget {
public:
    // Counts wheel events that reach this parent. wheelEvent accepts each one, so none travels
    // further up.
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override {
        ++wheels;
        event->accept();
    }
};

// A spontaneous wheel event down, as from the window system: ignored ones go on to the parent.
void wheel_down(QWidget& widget) {
    // An angle delta of (0, -120) is one standard wheel notch toward the user, and the pixel delta
    // is null. The event lives on the stack, which is enough because notify delivers it before
    // returning.
    QWheelEvent event(QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    // The event goes through the application's notify rather than straight to the widget, so the
    // application's handling of an ignored spontaneous wheel event, passing it to the parent,
    // takes part.
    QApplication::instance()->notify(&widget, &event);
}

// Where the handle labels stand, in handle order, and where the placement rule puts them for the
// inner slider's geometry of the moment.
template <class Slider> QList<QPoint> label_places(Slider& s) {
    // The positions are the labels' pos(), in the labelled slider's coordinates.
    // place_handle_labels returns places in the same coordinates, so the two lists compare
    // directly.
    QList<QPoint> places;
    for (const SliderLabel* label : std::as_const(s._handle_labels))
        places.append(label->pos());
    return places;
}

// The expected places are recomputed from the inner slider's current handle rectangles, sizes and
// shifts. Comparing them with label_places shows whether the labels were placed again after the
// last change of geometry, not just placed once at some earlier time.
template <class Slider> QList<QPoint> beside_the_handles(Slider& s) {
    // Handle order, reversed when inverted: the handles stand in order in these tests.
    QList<int> order;
    for (int i = 0; i < s._handle_labels.size(); ++i)
        order.append(i);
    // When inverted, the spots are handed over from the last handle first, as
    // handle_labels_stand_beside_their_handles checks the widget does. With two handles, order
    // becomes {1, 0}.
    if (s.invertedAppearance())
        std::reverse(order.begin(), order.end());
    // Each spot is the handle's centre mapped from the inner slider into the labelled slider,
    // together with that handle's label size.
    QList<HandleLabelSpot> spots;
    for (int i : std::as_const(order))
        spots.append({s._slider->mapToParent(s._slider->_handleRect(i).center()),
                      s._handle_labels[i]->size()});
    // The band bounds the labels across the axis. For a horizontal slider it uses the band's top
    // and bottom rows; for a vertical one, its left and right columns. The band is first moved by
    // the inner slider's position into the labelled slider's coordinates.
    const bool horizontal = s.orientation() == Qt::Horizontal;
    const QRect band = s._slider->handle_band().translated(s._slider->pos());
    const QList<QPoint> visited = place_handle_labels(
        spots, horizontal, s.handleLabelPosition(), s.label_shift_x, s.label_shift_y, s.size(),
        horizontal ? std::pair(band.top(), band.bottom()) : std::pair(band.left(), band.right()));
    // visited[k] belongs to handle order[k]. Writing each result back through order returns the
    // list in handle order. Inverted with two handles, visited[0] lands in places[1].
    QList<QPoint> places(visited.size());
    for (int k = 0; k < order.size(); ++k)
        places[order[k]] = visited[k];
    return places;
}

// Whether every handle label lies inside the widget, where a user can see it.
template <class Slider> bool labels_inside(Slider& s) {
    // QRect::contains(QRect) holds only when the whole label rectangle lies within rect(), so a
    // label cut off by a single pixel at any edge makes this false.
    for (const SliderLabel* label : std::as_const(s._handle_labels))
        if (!s.rect().contains(label->geometry()))
            return false;
    return true;
}

// A labelled range slider or a preset with its handle labels and inner slider opened up.
struct Opened {
    // The slider is held through the LabeledRangeSlider base, and the two functions reach the
    // opened members. This lets presets of any subclass share one data column.
    LabeledRangeSlider* slider;
    RangeSlider* inner;
    // The lists are read when the function is called, not when opened() ran, so after a rebuild
    // they return the new labels.
    std::function<QList<SliderLabel*>()> handle_labels;
    std::function<QList<SliderLabel*>()> edge_labels;
};
using RangeMaker = std::function<Opened(QWidget*)>;

// The lambdas capture the raw pointer, so they may only be called while the slider lives, which in
// these tests is as long as the test's window.
template <class Slider> Opened opened(test_support::OpenLabeledRange<Slider>* slider) {
    return {slider, slider->_slider, [slider] { return slider->_handle_labels; },
            [slider] {
                return QList<SliderLabel*>{slider->_min_label, slider->_max_label};
            }};
}

// The factory returns a maker rather than a slider, so each data row builds a fresh widget inside
// its own test's window.
template <class Slider> RangeMaker maker() {
    return
        [](QWidget* parent) { return opened(new test_support::OpenLabeledRange<Slider>(parent)); };
}

// The orientation is given at construction and the label position right after, so the widget
// starts vertical with those labels. The position is captured by value for each row.
template <class Slider> RangeMaker vertical(LabelPosition position) {
    return [position](QWidget* parent) {
        auto* slider = new test_support::OpenLabeledRange<Slider>(Qt::Vertical, parent);
        slider->setHandleLabelPosition(position);
        return opened(slider);
    };
}

// Where the handle labels stand, for a failure message.
QString label_geometries(const Opened& s) {
    // Used only in QVERIFY2 messages. It reads, for example, "in 300x60: 20 at 12,3 30x18, 80 at
    // ..." with one entry per handle label.
    QStringList parts;
    for (const SliderLabel* label : s.handle_labels()) {
        const QRect g = label->geometry();
        parts.append(QStringLiteral("%1 at %2,%3 %4x%5")
                         .arg(label->text())
                         .arg(g.x())
                         .arg(g.y())
                         .arg(g.width())
                         .arg(g.height()));
    }
    return QStringLiteral("in %1x%2: %3")
        .arg(s.slider->width())
        .arg(s.slider->height())
        .arg(parts.join(", "));
}

// Where a label's rectangle (in the slider's coordinates) stands over the inner slider's handles
// or groove, across the slider's axis: an invalid rectangle where it does not.
QRect off_the_handles(const Opened& s, const QRect& label) {
    // across spans the label along the axis and the band across it. Intersecting the label with it
    // leaves the part that overlaps the band's rows (horizontal) or columns (vertical). Take band
    // rows 20..35 and a label on rows 0..19: they share nothing, and intersected() returns a null,
    // invalid QRect, which means the label is clear of the handles.
    const QRect band = s.inner->handle_band().translated(s.inner->pos());
    const bool horizontal = s.slider->orientation() == Qt::Horizontal;
    const QRect across = horizontal ? QRect(label.left(), band.top(), label.width(), band.height())
                                    : QRect(band.left(), label.top(), band.width(), label.height());
    return label.intersected(across);
}

// Drags a handle of the inner slider with the mouse to `to`, in two moves, taking it at its edge
// on that side, which the other handle does not cover.
void drag_handle(RangeSlider* inner, const QRect& handle, QPoint to) {
    // The press lands on the point of the handle nearest `to`, kept one pixel inside its edges.
    // For a handle spanning x 100..120 dragged to x 300, the press is at clamp(300, 101, 119) =
    // 119, so where two handles overlap, the one whose outer edge is pressed is taken.
    const QPoint from(std::clamp(to.x(), handle.left() + 1, handle.right() - 1),
                      std::clamp(to.y(), handle.top() + 1, handle.bottom() - 1));
    QTest::mousePress(inner, Qt::LeftButton, Qt::NoModifier, from);
    // The move to the midpoint makes the drag more than a single jump before the release.
    QTest::mouseMove(inner, (from + to) / 2);
    QTest::mouseMove(inner, to);
    QTest::mouseRelease(inner, Qt::LeftButton, Qt::NoModifier, to);
}

// A labelled range slider in a shown window at a size that nothing changes: whatever the setters
// lay out anew must show without a resize of the widget.
struct ShownRange {
    // The window is declared before the pointer, and members are built in declaration order, so
    // the window already exists when the slider is created as its child. The window deletes the
    // slider when it goes.
    QWidget window;
    OpenRange* slider = new OpenRange(&window);

    // The slider sits 10 px inside a 340x200 window. Nothing lays it out, so any change to what is
    // inside it comes from the slider's own setters.
    ShownRange() {
        slider->setGeometry(10, 10, 320, 180);
        window.resize(340, 200);
    }
    // The result is returned rather than verified here, so the test itself can QVERIFY it and stop
    // on failure. Exposure is enough because these tests only look at geometry and do not type.
    bool show() {
        window.show();
        return QTest::qWaitForWindowExposed(&window, test_support::window_limit_ms());
    }
};

// With tracking off, 60 typed into the label of handle 1 and a drag of handle 0: the labels
// stand over their handles after each.
template <class Slider> void edit_with_tracking_off(QWidget& window, Slider* slider) {
    // The caller hands over a window that owns the slider. A failed check in this helper returns
    // from it only, which here also ends the test, since the test does nothing after the call.
    show_alone(window, *slider, 500, false);
    const QList<double> start = slider->_slider->value();
    type_into(slider->_handle_labels[1], "60");
    // The value waits; the handle and its label stand at 60.
    QCOMPARE(slider->_slider->value(), start);
    // Handle 0 keeps its position of 20. Only the edited handle moved.
    QCOMPARE(slider->_slider->sliderPosition(), (QList<double>{20, 60}));
    QCOMPARE(slider->_handle_labels[1]->value(), 60.0);
    QCOMPARE(label_places(*slider), beside_the_handles(*slider));
    // A drag of the other handle, committed at the release, takes both along.
    RangeSlider* inner = slider->_slider;
    drag_handle(inner, inner->_handleRect(0), inner->_handleRect(0).center() + QPoint(40, 0));
    // The release commits every handle's position, so the typed 60 of handle 1 also becomes its
    // value here.
    QVERIFY(inner->value()[0] > 20);
    QCOMPARE(inner->value()[1], 60.0);
    QCOMPARE(label_places(*slider), beside_the_handles(*slider));
}

} // namespace

// Declared so a std::function factory can travel in a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(RangeMaker)

class TestLabeledSliders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In the C locale, numbers format with a '.' and no group separators. The texts compared
    // below, such as "1.25" and "1000000000000.00", then come out the same on any machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void constructor_forms();
    void enumerations();
    void range_forwarders_reach_the_inner_slider();
    void single_slider_layout_and_modes();
    void single_slider_range_suffix();
    void single_slider_refuses_range_mode_alone();
    void single_slider_label_edits();
    void real_single_slider();
    void keys_and_wheels_go_to_the_parent();

    void range_layout_data();
    void range_layout();
    void orientation_swaps_keep_one_layout();
    void handle_label_positions_show_hide_and_let_presses_through();
    void placement_data();
    void placement();
    void handle_labels_stand_beside_their_handles();
    void layout_setters_take_effect_on_a_shown_widget_data();
    void layout_setters_take_effect_on_a_shown_widget();
    void handle_labels_follow_the_inner_slider_data();
    void handle_labels_follow_the_inner_slider();
    void handle_labels_stay_whole_inside_data();
    void handle_labels_stay_whole_inside();
    void the_size_hint_asks_for_the_labels_room_on_their_side_data();
    void the_size_hint_asks_for_the_labels_room_on_their_side();
    void a_press_on_a_handle_reaches_it_data();
    void a_press_on_a_handle_reaches_it();
    void labels_stand_over_their_own_handles_data();
    void labels_stand_over_their_own_handles();
    void edge_label_modes();
    void edge_label_edits();
    void typing_in_a_handle_label_moves_its_handle();
    void with_tracking_off_an_edited_label_stands_over_its_handle_data();
    void with_tracking_off_an_edited_label_stands_over_its_handle();
    // QTest pairs each _data slot with its test by name, so its place in this list does not
    // matter. The tests themselves run in the order they are declared.
    void with_tracking_off_a_handle_brought_back_takes_its_label_along_data();
    void an_edit_places_the_labels_once_data();
    void an_edit_places_the_labels_once();
    void with_tracking_off_a_handle_brought_back_takes_its_label_along();
    void crossed_handles_go_where_they_are_put_data();
    void crossed_handles_go_where_they_are_put();
    void crossed_handles_come_back_into_order_data();
    void crossed_handles_come_back_into_order();
    void edge_labels_only_looked_at_change_nothing();
    void rebuild_while_a_handle_label_is_edited();
    void new_handle_labels_keep_the_settings();
    void listeners_hear_a_change_before_the_labels();
    void a_label_whose_handle_is_gone_moves_nothing();
    void range_changes_and_the_labels();
    void real_range_slider();
};

void TestLabeledSliders::constructor_forms() {
    // The range sliders also turn their own QAbstractSlider orientation; the one-handle ones
    // leave it alone.
    const auto check = [](auto make_none, auto make_parent, auto make_vertical, auto make_both,
                          bool own_orientation = false) {
        // The parent is declared before the unique_ptrs, so the children they own are destroyed
        // first and leave the parent's child list. Otherwise the parent would delete them a second
        // time.
        QWidget parent;
        const auto none = make_none();
        QCOMPARE(none->orientation(), Qt::Horizontal);
        QVERIFY(!none->parent());
        const auto with_parent = make_parent(&parent);
        QCOMPARE(with_parent->orientation(), Qt::Horizontal);
        QCOMPARE(with_parent->parent(), &parent);
        const auto vertical = make_vertical();
        QCOMPARE(vertical->orientation(), Qt::Vertical);
        if (own_orientation)
            QCOMPARE(vertical->QAbstractSlider::orientation(), Qt::Vertical);
        QVERIFY(!vertical->parent());
        const auto both = make_both(&parent);
        QCOMPARE(both->orientation(), Qt::Vertical);
        QCOMPARE(both->parent(), &parent);
    };
    // A lone null parent is the first form.
    check([] { return std::make_unique<LabeledSlider>(nullptr); },
          [](QWidget* p) { return std::make_unique<LabeledSlider>(p); },
          [] { return std::make_unique<LabeledSlider>(Qt::Vertical); },
          [](QWidget* p) { return std::make_unique<LabeledSlider>(Qt::Vertical, p); });
    // The real sliders are built with no arguments for the first form.
    check([] { return std::make_unique<LabeledDoubleSlider>(); },
          [](QWidget* p) { return std::make_unique<LabeledDoubleSlider>(p); },
          [] { return std::make_unique<LabeledDoubleSlider>(Qt::Vertical); },
          [](QWidget* p) { return std::make_unique<LabeledDoubleSlider>(Qt::Vertical, p); });
    // true also checks that the inherited QAbstractSlider orientation turned vertical with the
    // widget's own.
    check([] { return std::make_unique<LabeledRangeSlider>(nullptr); },
          [](QWidget* p) { return std::make_unique<LabeledRangeSlider>(p); },
          [] { return std::make_unique<LabeledRangeSlider>(Qt::Vertical); },
          [](QWidget* p) { return std::make_unique<LabeledRangeSlider>(Qt::Vertical, p); }, true);
    check([] { return std::make_unique<LabeledDoubleRangeSlider>(); },
          [](QWidget* p) { return std::make_unique<LabeledDoubleRangeSlider>(p); },
          [] { return std::make_unique<LabeledDoubleRangeSlider>(Qt::Vertical); },
          [](QWidget* p) { return std::make_unique<LabeledDoubleRangeSlider>(Qt::Vertical, p); },
          true);
}

// The pairs share values: LabelsRight and LabelsAbove are both 1, and LabelsLeft equals
// LabelsBelow. The two flags combine to 3, and NoLabel is 0 in both enumerations. The names nested
// in LabeledRangeSlider reach the same enumerations.
void TestLabeledSliders::enumerations() {
    QCOMPARE(int(LabelPosition::LabelsRight), 1);
    QCOMPARE(LabelPosition::LabelsRight, LabelPosition::LabelsAbove);
    QCOMPARE(LabelPosition::LabelsLeft, LabelPosition::LabelsBelow);
    QCOMPARE(int(EdgeLabelMode::LabelIsValue | EdgeLabelMode::LabelIsRange), 3);
    QCOMPARE(int(LabeledRangeSlider::EdgeLabelMode::NoLabel), 0);
    QCOMPARE(int(LabeledRangeSlider::LabelPosition::NoLabel), 0);
    OpenRange slider;
    // Setting right reads back as above, because the two names are one value.
    slider.setHandleLabelPosition(LabelPosition::LabelsRight);
    QCOMPARE(slider.handleLabelPosition(), LabelPosition::LabelsAbove);
}

// At the labelled level the value is whole numbers, while the inner slider holds doubles. The
// property system reads and writes the same value, and setProperty returning true shows the
// property is writable.
void TestLabeledSliders::range_forwarders_reach_the_inner_slider() {
    OpenRange slider;
    QSignalSpy moved(&slider, &LabeledRangeSlider::sliderMoved);
    slider.setValue({30, 60});
    QCOMPARE(slider.value(), (QList<int>{30, 60}));
    QCOMPARE(slider._slider->value(), (QList<double>{30, 60}));
    slider.setValue(QList<int>{10, 90});
    QCOMPARE(slider.property("value").value<QList<int>>(), (QList<int>{10, 90}));
    QVERIFY(slider.setProperty("value", QVariant::fromValue(QList<int>{5, 6})));
    QCOMPARE(slider._slider->value(), (QList<double>{5, 6}));
    slider.setMaximum(50);
    QCOMPARE(slider.property("maximum").toInt(), 50);
    slider.setSingleStep(3);
    QCOMPARE(slider._slider->singleStep(), 3.0);
    slider.setBarIsRigid(false);
    QVERIFY(!slider._slider->barIsRigid());
    slider.hideBar();
    QVERIFY(!slider.barIsVisible());
    slider.setTickInterval(5);
    QCOMPARE(slider._slider->tickInterval(), 5.0);
    // With the slider down, a position change is reported through sliderMoved, and the spy must
    // see exactly one report carrying the doubles given.
    slider.setSliderDown(true);
    slider.setSliderPosition(QList<double>{1, 30});
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.front().front().value<QList<double>>(), (QList<double>{1, 30}));
    // The inner slider's refusals reach the caller unchanged.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             slider.setSliderPosition(QList<double>{1, 2, 3}));
    // The widget's own QAbstractSlider model stays as it was.
    QCOMPARE(slider.QAbstractSlider::value(), 0);
    // 0 and 99 are QAbstractSlider's defaults, so the setters above reached only the inner slider
    // and left this model untouched.
    QCOMPARE(slider.QAbstractSlider::maximum(), 99);
}

// --- one-handle labelled sliders ---------------------------------------------------------------

void TestLabeledSliders::single_slider_layout_and_modes() {
    // The defaults are a row of slider then label, spacing 6, no margins, the label right-aligned
    // and showing 0, value mode, and the focus policy the style gives buttons.
    OpenSingle slider;
    auto* box = qobject_cast<QHBoxLayout*>(slider.layout());
    QVERIFY(box);
    QCOMPARE(box->itemAt(0)->widget(), slider._slider);
    QCOMPARE(box->itemAt(1)->widget(), slider._label);
    QCOMPARE(box->spacing(), 6);
    QCOMPARE(box->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(slider._label->alignment(), Qt::Alignment(Qt::AlignRight));
    QCOMPARE(slider._label->value(), 0.0);
    QCOMPARE(slider.edgeLabelMode(), EdgeLabelMode::LabelIsValue);
    QCOMPARE(slider.focusPolicy(),
             Qt::FocusPolicy(slider.style()->styleHint(QStyle::SH_Button_FocusPolicy)));

    // No label: hidden, room at the right while horizontal, none while vertical.
    slider.setEdgeLabelMode(EdgeLabelMode::NoLabel);
    QVERIFY(slider._label->isHidden());
    // The hidden label leaves 5 px at the right of a horizontal row. Its value still follows the
    // slider, as the next two lines check.
    QCOMPARE(slider.layout()->contentsMargins(), QMargins(0, 0, 5, 0));
    slider.setValue(30);
    QCOMPARE(slider._label->value(), 30.0);
    // Turned vertical, the layout becomes a column: the slider first and centred, the label under
    // it, spacing 1, no margins, and the label centred.
    slider.setOrientation(Qt::Vertical);
    auto* column = qobject_cast<QVBoxLayout*>(slider.layout());
    QVERIFY(column);
    QCOMPARE(column->itemAt(1)->widget(), slider._label);
    QCOMPARE(column->itemAt(0)->alignment(), Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(column->spacing(), 1);
    QCOMPARE(column->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(slider._label->alignment(), Qt::Alignment(Qt::AlignCenter));
    slider.setOrientation(Qt::Horizontal);
    // Back to horizontal, the 5 px margin returns and the value set before the swap survives the
    // relayout.
    QCOMPARE(slider.layout()->contentsMargins(), QMargins(0, 0, 5, 0));
    QCOMPARE(slider.value(), 30);

    // Turned back on while the widget is not shown, the label stays hidden.
    slider.setEdgeLabelMode(EdgeLabelMode::LabelIsValue);
    // The margin goes back to zero as soon as the mode is set, even though the label itself stays
    // hidden.
    QCOMPARE(slider.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    slider.show();
    QVERIFY(slider._label->isHidden());
}

void TestLabeledSliders::single_slider_range_suffix() {
    OpenSingle whole;
    QSignalSpy ranges(&whole, &QAbstractSlider::rangeChanged);
    whole.setEdgeLabelMode(EdgeLabelMode::LabelIsValue | EdgeLabelMode::LabelIsRange);
    // The label reads the value, then " / " and the maximum. The mode change alone already emits
    // rangeChanged once.
    QCOMPARE(whole._label->text(), "0 / 99");
    QCOMPARE(ranges.size(), 1);
    whole.setRange(0, 50);
    QCOMPARE(whole._label->suffix(), " / 50");
    QCOMPARE(ranges.size(), 2);
    QCOMPARE(ranges.back(), (QVariantList{0, 50}));
    // Every mode change announces the range, changed or not.
    whole.setEdgeLabelMode(EdgeLabelMode::LabelIsValue);
    QCOMPARE(ranges.size(), 3);

    // These are the suffixes the real slider must show for each maximum: whole maxima with ".0",
    // very large and very small ones in exponent form, and 2.5 as it is.
    const QList<std::pair<double, QString>> maxima{
        {99, " / 99.0"}, {50, " / 50.0"}, {1e16, " / 1e+16"}, {1e-5, " / 1e-05"}, {2.5, " / 2.5"}};
    OpenDoubleSingle real;
    QSignalSpy real_ranges(&real, &LabeledDoubleSlider::rangeChanged);
    real.setEdgeLabelMode(EdgeLabelMode::LabelIsValue | EdgeLabelMode::LabelIsRange);
    QCOMPARE(real._label->suffix(), maxima.front().second);
    // The label fits the new suffix: re-sizing it again changes nothing.
    const auto fits = [](SliderLabel* label) {
        const QSize size = label->size();
        label->_update_size();
        return label->size() == size;
    };
    QVERIFY(fits(real._label));
    // The first maximum was checked above, so the loop starts at the second.
    for (const auto& [maximum, suffix] : maxima.mid(1)) {
        real.setRange(0, maximum);
        QCOMPARE(real._label->suffix(), suffix);
        QVERIFY(fits(real._label));
    }
    // Emission 0 came from the mode change with 0..99, and emission 1 from setRange(0, 50). The
    // real slider's signal carries doubles, not ints.
    QCOMPARE(real_ranges.at(1), (QVariantList{0.0, 50.0}));
    QCOMPARE(real_ranges.at(1).at(1).metaType(), QMetaType::fromType<double>());
}

void TestLabeledSliders::single_slider_refuses_range_mode_alone() {
    OpenSingle slider;
    QSignalSpy ranges(&slider, &QAbstractSlider::rangeChanged);
    try {
        // Range mode without value mode is refused with std::invalid_argument. QFAIL runs only if
        // nothing is thrown. After the refusal the mode and the signals must be as before.
        slider.setEdgeLabelMode(EdgeLabelMode::LabelIsRange);
        QFAIL("no error");
    } catch (const std::invalid_argument& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 "mode must be one of 'EdgeLabelMode.NoLabel' or 'EdgeLabelMode.LabelIsValue' "
                 "or'EdgeLabelMode.LabelIsValue | EdgeLabelMode.LabelIsRange'.");
    }
    QCOMPARE(slider.edgeLabelMode(), EdgeLabelMode::LabelIsValue);
    QVERIFY(ranges.isEmpty());
}

void TestLabeledSliders::single_slider_label_edits() {
    OpenSingle slider;
    slider.setRange(-10, 10);
    // _setValue takes doubles, drops the fraction toward zero (4.7 gives 4, -4.7 gives -4) and
    // clamps to the range (150 gives 10). The label shows the clamped value.
    slider._setValue(4.7);
    QCOMPARE(slider.value(), 4);
    slider._setValue(-4.7);
    QCOMPARE(slider.value(), -4);
    slider._setValue(150);
    QCOMPARE(slider.value(), 10);
    QCOMPARE(slider._label->value(), 10.0);

    // An edit applies the value before the widget reports the end of the edit.
    QWidget window;
    auto* edited = new OpenSingle(&window);
    QStringList log;
    // Both slots log into one list, so its order shows that valueChanged comes before
    // editingFinished.
    connect(edited, &QAbstractSlider::valueChanged, [&](int v) { log << QString::number(v); });
    connect(edited, &LabeledSlider::editingFinished, [&] { log << "finished"; });
    show_active(window);
    type_into(edited->_label, "42");
    QCOMPARE(log, (QStringList{"42", "finished"}));
    // The value it already has: the edit ends, nothing changes.
    type_into(edited->_label, "42");
    // Typing the value the slider already has ends the edit without a value change: one more
    // "finished" and no number.
    QCOMPARE(log, (QStringList{"42", "finished", "finished"}));
}

void TestLabeledSliders::real_single_slider() {
    OpenDoubleSingle slider;
    QCOMPARE(slider.decimals(), 2);
    QCOMPARE(slider._label->text(), "0.00");
    QSignalSpy values(&slider, &LabeledDoubleSlider::valueChanged);
    slider.setValue(1.25);
    QCOMPARE(values.size(), 1);
    QCOMPARE(values.front().front().toDouble(), 1.25);
    QCOMPARE(slider._label->text(), "1.25");
    // Decimals change only what the label shows. The value keeps 1.25, and the single step stays
    // 0.01 after decimals are set to 0.
    slider.setDecimals(0);
    QCOMPARE(slider._label->text(), "1");
    QCOMPARE(slider.value(), 1.25);
    slider._setValue(4.7);
    // Unlike the whole-number slider, _setValue here keeps the fraction.
    QCOMPARE(slider.value(), 4.7);
    QCOMPARE(slider.property("value").toDouble(), 4.7);
    QCOMPARE(slider.singleStep(), 0.01);
}

void TestLabeledSliders::keys_and_wheels_go_to_the_parent() {
    WheelCatcher parent;
    auto* range = new LabeledRangeSlider(&parent);
    range->setValue({0, 50});
    auto* single = new LabeledDoubleSlider(&parent);
    // Both inner sliders are at their minimum: a wheel down moves nothing and is passed on.
    for (QWidget* inner : range->findChildren<RangeSlider*>())
        wheel_down(*inner);
    QCOMPARE(parent.wheels, 1);
    // The real slider's inner slider starts at its minimum too, so its wheel event goes to the
    // parent as well.
    wheel_down(*single->findChild<DoubleSlider*>());
    QCOMPARE(parent.wheels, 2);
    // A key sent to the labelled range slider itself is left unaccepted and the value is
    // untouched, so the key would go on to its parent.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(range, &key);
    QVERIFY(!key.isAccepted());
    QCOMPARE(range->value(), (QList<int>{0, 50}));
}

// --- labelled range slider: layout --------------------------------------------------------------

void TestLabeledSliders::range_layout_data() {
    // Each row gives the setup, the layout margins and spacing it expects, and the order of the
    // three widgets along the layout's direction.
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<LabelPosition>("position");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QStringList>("order");
    const QStringList forward{"min", "slider", "max"};
    const QStringList backward{"max", "slider", "min"};
    using P = LabelPosition;
    QTest::newRow("horizontal, labels above")
        << Qt::Horizontal << P::LabelsAbove << false << QMargins(0, 25, 0, 0) << 7 << forward;
    QTest::newRow("horizontal, labels below")
        << Qt::Horizontal << P::LabelsBelow << false << QMargins(0, 0, 0, 25) << 7 << forward;
    QTest::newRow("horizontal, no labels")
        << Qt::Horizontal << P::NoLabel << false << QMargins(0, 0, 0, 0) << 7 << forward;
    QTest::newRow("horizontal, on the handles")
        << Qt::Horizontal << P::LabelsOnHandle << false << QMargins(0, 0, 0, 0) << 7 << forward;
    QTest::newRow("horizontal inverted")
        << Qt::Horizontal << P::LabelsAbove << true << QMargins(0, 25, 0, 0) << 7 << backward;
    // Vertical layouts run top to bottom with the maximum first, so "backward" is the normal
    // vertical order and inverting flips it to "forward".
    QTest::newRow("vertical, labels right")
        << Qt::Vertical << P::LabelsRight << false << QMargins(0, 0, 20, 0) << 1 << backward;
    QTest::newRow("vertical, labels left")
        << Qt::Vertical << P::LabelsLeft << false << QMargins(30, 0, 0, 0) << 1 << backward;
    QTest::newRow("vertical, on the handles")
        << Qt::Vertical << P::LabelsOnHandle << false << QMargins(0, 0, 0, 0) << 1 << backward;
    // LabelsAbove has the same value as LabelsRight, so this row expects the margins of the
    // labels-right row.
    QTest::newRow("vertical inverted")
        << Qt::Vertical << P::LabelsAbove << true << QMargins(0, 0, 20, 0) << 1 << forward;
}

void TestLabeledSliders::range_layout() {
    QFETCH(Qt::Orientation, orientation);
    QFETCH(LabelPosition, position);
    QFETCH(bool, inverted);
    OpenRange slider;
    slider.setHandleLabelPosition(position);
    slider.setInvertedAppearance(inverted);
    // The orientation is set last, so the layout checked is the one the orientation change builds
    // with the other two settings already in place.
    slider.setOrientation(orientation);
    auto* box = qobject_cast<QBoxLayout*>(slider.layout());
    QVERIFY(box);
    QCOMPARE(box->direction(),
             orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    QTEST(box->contentsMargins(), "margins");
    QTEST(box->spacing(), "spacing");
    QTEST(layout_order(slider), "order");
    QCOMPARE(box->alignment(),
             orientation == Qt::Vertical ? Qt::Alignment(Qt::AlignCenter) : Qt::Alignment());
    QCOMPARE(slider.QAbstractSlider::orientation(), orientation);
}

void TestLabeledSliders::orientation_swaps_keep_one_layout() {
    // The toolkit warns when a widget is put into a second layout.
    QTest::failOnWarning(QRegularExpression("layout", QRegularExpression::CaseInsensitiveOption));
    QWidget window;
    auto* slider = new OpenRange(&window);
    show_active(window);
    const QList<QWidget*> widgets{slider->_min_label, slider->_slider, slider->_max_label};
    for (int i = 0; i < 10; ++i) {
        // The loop turns the slider vertical first (i = 0), then alternates, ten swaps in all.
        slider->setOrientation(i % 2 ? Qt::Horizontal : Qt::Vertical);
        QCOMPARE(slider->layout()->count(), 3);
        // Exactly one layout is a direct child, so each swap must leave no old layout behind, and
        // every widget must stay the slider's child and in the current layout.
        QCOMPARE(slider->findChildren<QLayout*>(Qt::FindDirectChildrenOnly).size(), 1);
        for (QWidget* w : widgets) {
            QCOMPARE(w->parentWidget(), slider);
            QVERIFY(slider->layout()->indexOf(w) >= 0);
        }
    }
    // Swaps do not change the number of handle labels.
    QCOMPARE(slider->_handle_labels.size(), 2);
}

void TestLabeledSliders::handle_label_positions_show_hide_and_let_presses_through() {
    QWidget window;
    auto* slider = new OpenRange(&window);
    show_active(window);
    // Hidden with NoLabel. On the handles they become transparent to the mouse, so presses reach
    // the handle under them. Moving below clears that attribute again.
    const auto check = [&](bool shown, bool transparent) {
        for (SliderLabel* label : std::as_const(slider->_handle_labels)) {
            QCOMPARE(label->isVisible(), shown);
            QCOMPARE(label->testAttribute(Qt::WA_TransparentForMouseEvents), transparent);
        }
    };
    check(true, false);
    slider->setHandleLabelPosition(LabelPosition::NoLabel);
    check(false, false);
    slider->setHandleLabelPosition(LabelPosition::LabelsOnHandle);
    check(true, true);
    slider->setHandleLabelPosition(LabelPosition::LabelsBelow);
    check(true, false);
}

// --- labelled range slider: placement -------------------------------------------------------

void TestLabeledSliders::placement_data() {
    // Each spot is a handle centre and a label size, and each place is a label's top-left corner
    // in the same coordinates. The corners are fixed numbers, so any change in offsets, spacing or
    // rounding in the placement shows up here.
    QTest::addColumn<QList<HandleLabelSpot>>("spots");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<LabelPosition>("position");
    QTest::addColumn<double>("shift_y");
    QTest::addColumn<QList<QPoint>>("places");
    // All rows but the last two use a 40x20 label. Those two use a height of 21 to give a half
    // pixel.
    const QSize label(40, 20);
    using P = LabelPosition;
    QTest::newRow("above, the second pushed right")
        << QList<HandleLabelSpot>{{{100, 30}, label}, {{110, 30}, label}} << true << P::LabelsAbove
        << 0. << QList<QPoint>{{82, 0}, {114, 0}};
    QTest::newRow("right of a vertical slider, the second pushed up")
        << QList<HandleLabelSpot>{{{10, 200}, label}, {{10, 195}, label}} << false << P::LabelsRight
        << 0. << QList<QPoint>{{28, 190}, {28, 176}};
    QTest::newRow("below, far apart: not pushed")
        << QList<HandleLabelSpot>{{{100, 30}, label}, {{200, 30}, label}} << true << P::LabelsBelow
        << 0. << QList<QPoint>{{82, 40}, {182, 40}};
    QTest::newRow("left of a vertical slider")
        << QList<HandleLabelSpot>{{{100, 30}, label}} << false << P::LabelsLeft << 0.
        << QList<QPoint>{{46, 20}};
    QTest::newRow("on the handle, horizontal")
        << QList<HandleLabelSpot>{{{0, 0}, label}} << true << P::LabelsOnHandle << 0.
        << QList<QPoint>{{-18, -9}};
    QTest::newRow("on the handle, vertical")
        << QList<HandleLabelSpot>{{{0, 0}, label}} << false << P::LabelsOnHandle << 0.
        << QList<QPoint>{{-17, -10}};
    QTest::newRow("half pixels truncated toward zero")
        << QList<HandleLabelSpot>{{{0, 0}, QSize(40, 21)}} << true << P::LabelsBelow << 0.
        << QList<QPoint>{{-18, 10}};
    QTest::newRow("a shift is added before the truncation")
        << QList<HandleLabelSpot>{{{0, 0}, QSize(40, 21)}} << false << P::LabelsRight << -3.
        << QList<QPoint>{{18, -13}};
}

void TestLabeledSliders::placement() {
    QFETCH(QList<HandleLabelSpot>, spots);
    QFETCH(bool, horizontal);
    QFETCH(LabelPosition, position);
    QFETCH(double, shift_y);
    // The last two parameters are left out here, so they take their defaults, and only shift_y
    // varies.
    QTEST(place_handle_labels(spots, horizontal, position, 0, shift_y), "places");
    // A shift that is no number converts without overflow (the sanitizer build checks it).
    QCOMPARE(place_handle_labels(spots, horizontal, position, qQNaN(), shift_y).size(),
             spots.size());
}

void TestLabeledSliders::handle_labels_stand_beside_their_handles() {
    QWidget window;
    auto* slider = new OpenRange(&window);
    slider->resize(300, 60);
    slider->setValue({10, 90});
    show_active(window);
    // The spot is the handle's centre mapped into the labelled slider, with that handle's label
    // size, the input place_handle_labels expects.
    const auto spot = [&](int handle) {
        const QRect hr = slider->_slider->_handleRect(handle);
        return HandleLabelSpot{slider->_slider->mapToParent(hr.center()),
                               slider->_handle_labels[handle]->size()};
    };
    QCOMPARE((QList<QPoint>{slider->_handle_labels[0]->pos(), slider->_handle_labels[1]->pos()}),
             place_handle_labels({spot(0), spot(1)}, true, LabelPosition::LabelsAbove, 0, 0));
    // Inverted: the labels are placed from the last handle's on.
    slider->setInvertedAppearance(true);
    // The shift is written to the member directly, and the 1 px resize makes the widget lay out
    // and place the labels again with the new shift and inversion.
    slider->label_shift_x = 5;
    slider->resize(301, 60);
    QCOMPARE((QList<QPoint>{slider->_handle_labels[1]->pos(), slider->_handle_labels[0]->pos()}),
             place_handle_labels({spot(1), spot(0)}, true, LabelPosition::LabelsAbove, 5, 0));
    // Inverted, the label of handle 1 stands left of the label of handle 0.
    QVERIFY(slider->_handle_labels[1]->x() < slider->_handle_labels[0]->x());
}

void TestLabeledSliders::layout_setters_take_effect_on_a_shown_widget_data() {
    QTest::addColumn<QString>("setter");
    QTest::newRow("inverted appearance") << "inverted";
    QTest::newRow("handle labels below") << "below";
    QTest::newRow("vertical") << "vertical";
}

void TestLabeledSliders::layout_setters_take_effect_on_a_shown_widget() {
    QFETCH(QString, setter);
    ShownRange w;
    QVERIFY(w.show());
    OpenRange* s = w.slider;
    // The test waits until the layout has run after showing, which is when the minimum label ends
    // left of the slider. The slider's geometry is then recorded as the reference.
    QTRY_VERIFY_WITH_TIMEOUT(s->_min_label->geometry().right() < s->_slider->x(),
                             test_support::event_limit_ms());
    QVERIFY(labels_inside(*s));
    const QRect before = s->_slider->geometry();
    if (setter == "inverted") {
        // The ends change places at once, and the handles run from the right.
        s->setInvertedAppearance(true);
        // Inverted, the maximum label moves to the left of the slider and the minimum to its
        // right.
        QTRY_VERIFY_WITH_TIMEOUT(s->_max_label->geometry().right() < s->_slider->x(),
                                 test_support::event_limit_ms());
        QVERIFY(s->_min_label->x() > s->_slider->geometry().right());
        QVERIFY(s->_handle_labels[0]->x() > s->_handle_labels[1]->x());
    } else if (setter == "below") {
        // The room for the labels moves under the slider: the slider goes up, the labels below
        // it.
        s->setHandleLabelPosition(LabelPosition::LabelsBelow);
        // With the labels below, the slider moves up within the same widget size. Each label's top
        // is at or under the slider's middle row.
        QTRY_VERIFY_WITH_TIMEOUT(s->_slider->geometry().bottom() < before.bottom(),
                                 test_support::event_limit_ms());
        for (const SliderLabel* label : std::as_const(s->_handle_labels))
            QVERIFY(label->y() >= s->_slider->geometry().center().y());
    } else {
        // Upright, with the maximum on top, and as tall as the widget's new size asks for.
        s->setOrientation(Qt::Vertical);
        // The vertical check requires the slider to be more than three times as tall as it is
        // wide, with the maximum label above and the minimum below.
        QTRY_VERIFY_WITH_TIMEOUT(s->_slider->height() > 3 * s->_slider->width(),
                                 test_support::event_limit_ms());
        QVERIFY(s->_max_label->geometry().bottom() < s->_slider->y());
        QVERIFY(s->_min_label->y() > s->_slider->geometry().bottom());
    }
    // The test waits until every label is whole inside the widget, then checks the labels were
    // placed for the final geometry.
    QTRY_VERIFY_WITH_TIMEOUT(labels_inside(*s), test_support::event_limit_ms());
    QCOMPARE(label_places(*s), beside_the_handles(*s));
}

void TestLabeledSliders::handle_labels_follow_the_inner_slider_data() {
    QTest::addColumn<bool>("hide_edge_labels");
    QTest::newRow("edge labels hidden") << true;
    QTest::newRow("wider range labels") << false;
}

void TestLabeledSliders::handle_labels_follow_the_inner_slider() {
    // The inner slider is laid out again while the widget keeps its size: the labels go with it.
    QFETCH(bool, hide_edge_labels);
    ShownRange w;
    QVERIFY(w.show());
    OpenRange* s = w.slider;
    // The test waits for the first layout, which puts the slider right of the minimum label, and
    // records its x and width.
    QTRY_VERIFY_WITH_TIMEOUT(s->_slider->x() > 0, test_support::event_limit_ms());
    const int x = s->_slider->x();
    const int width = s->_slider->width();
    QCOMPARE(label_places(*s), beside_the_handles(*s));
    if (hide_edge_labels) {
        // Hidden edge labels leave their room to the slider, and take it back.
        s->setEdgeLabelMode(EdgeLabelMode::NoLabel);
        // Hiding the edge labels lets the slider start at x 0, and range mode gives their room
        // back at the old x.
        QTRY_COMPARE_WITH_TIMEOUT(s->_slider->x(), 0, test_support::event_limit_ms());
        QCOMPARE(label_places(*s), beside_the_handles(*s));
        s->setEdgeLabelMode(EdgeLabelMode::LabelIsRange);
        QTRY_COMPARE_WITH_TIMEOUT(s->_slider->x(), x, test_support::event_limit_ms());
    } else {
        // Wider range labels take room from the slider after the new value is shown.
        s->setRange(-999999, 999999);
        s->setValue({-500000, 500000});
        QTRY_VERIFY_WITH_TIMEOUT(s->_slider->width() < width, test_support::event_limit_ms());
    }
    QCOMPARE(label_places(*s), beside_the_handles(*s));
}

// --- labelled range slider: modes, edits, rebuilds ----------------------------------------------

void TestLabeledSliders::handle_labels_stay_whole_inside_data() {
    QTest::addColumn<RangeMaker>("make");
    // 0 for the widget's own size hint, below 0 for that much wider than it.
    QTest::addColumn<int>("width");
    // Whether the width leaves room beside the handles for whole labels; where it does not, the
    // labels stand over the handles as far to their own side as they stay whole.
    QTest::addColumn<bool>("room");
    const QList<std::pair<const char*, RangeMaker>> presets{
        {"-50..50", maker<QModifiedRangeSlider50_50>()},
        {"1..30", maker<QModifiedRangeSlider1_30>()},
        {"50..100", maker<QModifiedRangeSlider50_100>()},
        {"1..50", maker<QModifiedRangeSlider1_50>()},
        {"-180..180", maker<QModifiedRangeSlider_180_180>()},
        {"1..100", maker<QModifiedRangeSlider1_100>()},
        {"-100..100", maker<QModifiedRangeSlider_100_100>()},
        {"1..500", maker<QModifiedRangeSlider1_500>()},
    };
    for (const auto& [name, make] : presets) {
        // Each preset runs twice: at its own size hint and 300 px wide.
        QTest::addRow("%s at its size hint", name) << make << 0 << true;
        QTest::addRow("%s, 300 wide", name) << make << 300 << true;
    }
    using P = LabelPosition;
    const RangeMaker whole_left = vertical<LabeledRangeSlider>(P::LabelsLeft);
    const RangeMaker real_left = vertical<LabeledDoubleRangeSlider>(P::LabelsLeft);
    const RangeMaker real_right = vertical<LabeledDoubleRangeSlider>(P::LabelsRight);
    QTest::newRow("vertical, labels left") << whole_left << 0 << true;
    // A width of -40 adds 40 to the hint: a 100 px hint gives 100 - (-40) = 140 px.
    QTest::newRow("vertical, labels left, 40 px wider") << whole_left << -40 << true;
    QTest::newRow("vertical, labels left, fixed at 71 px") << whole_left << 71 << false;
    QTest::newRow("vertical, labels right")
        << vertical<LabeledRangeSlider>(P::LabelsRight) << 0 << true;
    QTest::newRow("vertical real, labels right") << real_right << 0 << true;
    QTest::newRow("vertical real, labels right, fixed at 71 px") << real_right << 71 << false;
    QTest::newRow("vertical real, labels left") << real_left << 0 << true;
    QTest::newRow("vertical real, labels left, 40 px wider") << real_left << -40 << true;
    QTest::newRow("vertical real, labels left, fixed at 90 px") << real_left << 90 << false;
    QTest::newRow("vertical real, labels left, fixed at 71 px") << real_left << 71 << false;
    // On the handles, whole at the size hint, which asks for the room the labels reach out
    // across the handles, and inside the widget wherever it is as wide as they are.
    const RangeMaker whole_on = vertical<LabeledRangeSlider>(P::LabelsOnHandle);
    const RangeMaker real_on = vertical<LabeledDoubleRangeSlider>(P::LabelsOnHandle);
    QTest::newRow("vertical, labels on the handle") << whole_on << 0 << true;
    QTest::newRow("vertical, labels on the handle, fixed at 50 px") << whole_on << 50 << true;
    QTest::newRow("vertical real, labels on the handle") << real_on << 0 << true;
    QTest::newRow("vertical real, labels on the handle, fixed at 71 px") << real_on << 71 << true;
    // A horizontal slider with labels below and no edge labels, at 200 px, where the labels must
    // still fit beside the handles.
    QTest::newRow("horizontal, labels below, 200 wide") << RangeMaker([](QWidget* parent) {
        auto* slider = new OpenRange(parent);
        slider->setHandleLabelPosition(LabelPosition::LabelsBelow);
        slider->setEdgeLabelMode(EdgeLabelMode::NoLabel);
        return opened(slider);
    }) << 200 << true;
}

void TestLabeledSliders::handle_labels_stay_whole_inside() {
    QFETCH(RangeMaker, make);
    QFETCH(int, width);
    QFETCH(bool, room);
    QWidget window;
    const Opened s = make(&window);
    LabeledRangeSlider* slider = s.slider;
    // Only the width is overridden; the hint's height stays.
    QSize size = slider->sizeHint();
    if (width != 0)
        size.setWidth(width > 0 ? width : size.width() - width);
    slider->setGeometry(QRect(QPoint(0, 0), size));
    window.resize(size);
    show_active(window);
    // Among the narrow rows, this picks the side the labels must keep to. Every row not left is a
    // labels-right row.
    const bool left = slider->orientation() == Qt::Vertical &&
                      slider->handleLabelPosition() == LabelPosition::LabelsLeft;
    const bool on_handle = slider->handleLabelPosition() == LabelPosition::LabelsOnHandle;
    // QVERIFY inside the lambda returns from the lambda only. The loop below therefore checks
    // currentTestFailed itself.
    const auto check = [&] {
        const QRect band = s.inner->handle_band().translated(s.inner->pos());
        for (const SliderLabel* label : s.handle_labels()) {
            const QRect g = label->geometry();
            QVERIFY2(slider->rect().contains(g), qPrintable(label_geometries(s)));
            // The text's advance must be strictly less than the label's width, so no character is
            // cut.
            QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) < label->width());
            if (on_handle)
                continue;
            // Where there is room, the labels must not overlap the band at all. Otherwise each
            // must sit flush with its own edge of the widget or wholly outside the band on its
            // side.
            if (room)
                QVERIFY2(!off_the_handles(s, g).isValid(), qPrintable(label_geometries(s)));
            else if (left)
                QVERIFY2(g.left() == 0 || g.right() < band.left(), qPrintable(label_geometries(s)));
            else
                QVERIFY2(g.right() == slider->width() - 1 || g.left() > band.right(),
                         qPrintable(label_geometries(s)));
        }
    };
    QTRY_VERIFY_WITH_TIMEOUT(s.inner->width() > 0, test_support::event_limit_ms());
    check();
    // Dragged to both ends with the mouse, past them.
    RangeSlider* inner = s.inner;
    const bool horizontal = slider->orientation() == Qt::Horizontal;
    // The targets lie 60 px past the groove's ends. In vertical sliders the maximum is on top, so
    // low is below the bottom and high is above the top.
    const QPoint low = horizontal ? QPoint(-60, inner->height() / 2)
                                  : QPoint(inner->width() / 2, inner->height() + 60);
    const QPoint high = horizontal ? QPoint(inner->width() + 60, inner->height() / 2)
                                   : QPoint(inner->width() / 2, -60);
    drag_handle(inner, inner->_handleRect(1), high);
    drag_handle(inner, inner->_handleRect(0), low);
    // Past both ends, the handles stop at the minimum and the maximum.
    QCOMPARE(slider->value(), (QList<int>{slider->minimum(), slider->maximum()}));
    check();
    // And every value between, alone and together.
    const int min = slider->minimum();
    const int max = slider->maximum();
    for (int k = 0; k <= 20; ++k) {
        // v steps through the range in twentieths with integer division. For 1..30 at k = 10, v is
        // 1 + 29 * 10 / 20 = 15.
        const int v = min + (max - min) * k / 20;
        // Each step tries three values: the first handle at the minimum, the second at the
        // maximum, and two neighbours. std::min keeps the neighbour in range, so at k = 20 both
        // stand at the maximum.
        for (const QList<int>& value :
             {QList<int>{min, v}, QList<int>{v, max}, QList<int>{v, std::min(v + 1, max)}}) {
            slider->setValue(value);
            check();
            // The test stops at the first failing value, rather than piling up messages for the
            // same fault in every later value.
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void TestLabeledSliders::the_size_hint_asks_for_the_labels_room_on_their_side_data() {
    QTest::addColumn<RangeMaker>("make");
    using P = LabelPosition;
    // Vertical whole-number sliders with hidden edge labels, so the column on the far side is the
    // slider alone.
    const auto without_edge_labels = [](P position) {
        return RangeMaker([position](QWidget* parent) {
            auto* slider = new OpenRange(Qt::Vertical, parent);
            slider->setHandleLabelPosition(position);
            slider->setEdgeLabelMode(EdgeLabelMode::NoLabel);
            return opened(slider);
        });
    };
    QTest::newRow("labels left") << vertical<LabeledRangeSlider>(P::LabelsLeft);
    QTest::newRow("real, labels left") << vertical<LabeledDoubleRangeSlider>(P::LabelsLeft);
    QTest::newRow("labels left, no edge labels") << without_edge_labels(P::LabelsLeft);
    QTest::newRow("labels right, no edge labels") << without_edge_labels(P::LabelsRight);
    QTest::newRow("labels on the handle") << vertical<LabeledRangeSlider>(P::LabelsOnHandle);
    QTest::newRow("real, labels on the handle")
        << vertical<LabeledDoubleRangeSlider>(P::LabelsOnHandle);
    QTest::newRow("labels on the handle, no edge labels") << without_edge_labels(P::LabelsOnHandle);
}

void TestLabeledSliders::the_size_hint_asks_for_the_labels_room_on_their_side() {
    // At its size hint, beside (49, 50) or on them, the labels stand whole; the widget ends on
    // the labels' side where the labels end, and on the other side where the slider and the edge
    // labels end: no empty room is asked for, on either side. On the handles the labels reach out
    // on both sides, and the widget ends where the labels or the column end.
    QFETCH(RangeMaker, make);
    QWidget window;
    const Opened s = make(&window);
    s.slider->setValue({49, 50});
    // The slider is laid out at exactly its size hint, then the window is fitted to it.
    s.slider->setGeometry(QRect(QPoint(0, 0), s.slider->sizeHint()));
    window.resize(s.slider->size());
    show_active(window);
    QTRY_VERIFY_WITH_TIMEOUT(s.inner->height() > 0, test_support::event_limit_ms());
    const LabelPosition position = s.slider->handleLabelPosition();
    const bool left = position == LabelPosition::LabelsLeft;
    const bool on_handle = position == LabelPosition::LabelsOnHandle;
    QList<QRect> labels;
    for (const SliderLabel* label : s.handle_labels()) {
        labels.append(label->geometry());
        QVERIFY2(s.slider->rect().contains(label->geometry()), qPrintable(label_geometries(s)));
        if (!on_handle)
            QVERIFY2(!off_the_handles(s, label->geometry()).isValid(),
                     qPrintable(label_geometries(s)));
    }
    // The column is the inner slider plus whichever edge labels are visible. Hidden edge labels do
    // not count toward the far side.
    QList<QRect> column{s.inner->geometry()};
    for (const SliderLabel* edge : s.edge_labels())
        if (edge->isVisible())
            column.append(edge->geometry());
    // The lambda gives the leftmost left edge or the rightmost right edge. For rectangles starting
    // at x 3 and 10, asked to the left, it gives 3.
    const auto outer = [&](const QList<QRect>& rects, bool to_the_left) {
        int edge = to_the_left ? INT_MAX : INT_MIN;
        for (const QRect& r : rects)
            edge = to_the_left ? std::min(edge, r.left()) : std::max(edge, r.right());
        return edge;
    };
    // QRect::right() is left + width - 1, so the widget's last column is width - 1.
    const int last = s.slider->width() - 1;
    if (on_handle) {
        // On the handles, the labels and the column together must reach both edges of the widget.
        QCOMPARE(outer(labels + column, true), 0);
        QCOMPARE(outer(labels + column, false), last);
        return;
    }
    // The labels must reach the widget's edge on their side, and the column the opposite edge.
    QCOMPARE(outer(labels, left), left ? 0 : last);
    QCOMPARE(outer(column, !left), left ? last : 0);
}

void TestLabeledSliders::a_press_on_a_handle_reaches_it_data() {
    QTest::addColumn<RangeMaker>("make");
    // 0 for the widget's own size hint.
    QTest::addColumn<int>("width");
    // The drag is in pixels along the axis. A positive drag goes down on a vertical slider and
    // right on a horizontal one.
    QTest::addColumn<int>("drag");
    using P = LabelPosition;
    const RangeMaker whole_left = vertical<LabeledRangeSlider>(P::LabelsLeft);
    const RangeMaker real_left = vertical<LabeledDoubleRangeSlider>(P::LabelsLeft);
    const RangeMaker whole_right = vertical<LabeledRangeSlider>(P::LabelsRight);
    const RangeMaker real_right = vertical<LabeledDoubleRangeSlider>(P::LabelsRight);
    // At the size hint the labels stand beside the handles.
    QTest::newRow("vertical, labels left, dragged down") << whole_left << 0 << 30;
    QTest::newRow("vertical, labels left, dragged up") << whole_left << 0 << -30;
    QTest::newRow("vertical real, labels left, dragged down") << real_left << 0 << 30;
    QTest::newRow("vertical real, labels left, dragged up") << real_left << 0 << -30;
    QTest::newRow("vertical, labels right") << whole_right << 0 << 30;
    QTest::newRow("vertical real, labels right") << real_right << 0 << -30;
    QTest::newRow("horizontal") << maker<LabeledRangeSlider>() << 0 << 30;
    // Fixed narrower, the labels stand whole over the handles (as far as they fit).
    QTest::newRow("vertical real, labels left, fixed at 90 px, dragged down")
        << real_left << 90 << 30;
    QTest::newRow("vertical real, labels left, fixed at 71 px, dragged up")
        << real_left << 71 << -30;
    QTest::newRow("vertical real, labels left, fixed at 50 px, dragged down")
        << real_left << 50 << 30;
    QTest::newRow("vertical, labels left, fixed at 71 px, dragged up") << whole_left << 71 << -30;
    QTest::newRow("vertical, labels left, fixed at 50 px, dragged down") << whole_left << 50 << 30;
    QTest::newRow("vertical real, labels right, fixed at 50 px, dragged up")
        << real_right << 50 << -30;
}

void TestLabeledSliders::a_press_on_a_handle_reaches_it() {
    // With the labels of (49, 50) beside their handles or over them: a press on a handle's
    // centre, delivered through the window to whatever stands there, takes the handle, and the
    // drag after it moves it; a label it lands on keeps no focus and reports no edit. A press on
    // the label beside the handle is the label's.
    QFETCH(RangeMaker, make);
    QFETCH(int, width);
    QFETCH(int, drag);
    QWidget window;
    const Opened s = make(&window);
    s.slider->setValue({49, 50});
    // A fixed width with a height of 300, or else exactly the size hint.
    if (width > 0)
        s.slider->setFixedSize(width, 300);
    else
        s.slider->setGeometry(QRect(QPoint(0, 0), s.slider->sizeHint()));
    window.resize(s.slider->size());
    show_active(window);
    QTRY_VERIFY_WITH_TIMEOUT(s.inner->height() > 0, test_support::event_limit_ms());
    for (const SliderLabel* label : s.handle_labels()) {
        // A label wider than the widget cannot be inside it, so containment is checked only for
        // labels that fit. Clearance from the handles is checked only at the hint.
        if (label->width() <= s.slider->width())
            QVERIFY2(s.slider->rect().contains(label->geometry()), qPrintable(label_geometries(s)));
        if (width == 0)
            QVERIFY2(!off_the_handles(s, label->geometry()).isValid(),
                     qPrintable(label_geometries(s)));
    }
    const bool horizontal = s.slider->orientation() == Qt::Horizontal;
    const QPoint at = s.inner->mapTo(&window, s.inner->_handleRect(1).center());
    const QPoint by = horizontal ? QPoint(drag, 0) : QPoint(0, drag);
    QSignalSpy pressed(s.slider, &LabeledRangeSlider::sliderPressed);
    QSignalSpy released(s.slider, &LabeledRangeSlider::sliderReleased);
    QSignalSpy moved(s.slider, &LabeledRangeSlider::sliderMoved);
    QSignalSpy edited(s.slider, &LabeledRangeSlider::editingFinished);
    // The press goes to the QWindow, so Qt delivers it to whatever widget stands at that point,
    // possibly a label over the handle, as a real click would be.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(pressed.size(), 1);
    for (const SliderLabel* label : s.handle_labels())
        QVERIFY(!label->hasFocus());
    QTest::mouseMove(window.windowHandle(), at + by / 2);
    QTest::mouseMove(window.windowHandle(), at + by);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at + by);
    QCOMPARE(released.size(), 1);
    QVERIFY(!moved.isEmpty());
    // A 30 px drag must move some handle off (49, 50). The message prints the value it ended with.
    QVERIFY2(
        s.slider->value() != (QList<int>{49, 50}),
        qPrintable(QStringLiteral("%1 %2").arg(s.slider->value()[0]).arg(s.slider->value()[1])));
    QCOMPARE(edited.size(), 0);
    // A click on a handle label away from the handles gives it the focus, to be typed into.
    SliderLabel* label = s.handle_labels()[0];
    const QRect handles = s.inner->handle_band().translated(s.inner->pos());
    // Only the part of the label inside the widget can be clicked.
    const QRect seen = label->geometry().intersected(s.slider->rect());
    QPoint off = seen.center();
    // The spot must be in the label but out of the band: one row below its top when horizontal, or
    // 2 px in from its edge away from the band when vertical.
    if (horizontal)
        off.setY(seen.top() + 1);
    else
        off.setX(seen.left() < handles.left() ? seen.left() + 2 : seen.right() - 2);
    QVERIFY2(!handles.contains(off), qPrintable(label_geometries(s)));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      s.slider->mapTo(&window, off));
    QVERIFY(label->hasFocus());
    // A click on the label presses no handle, so the pressed count stays at 1.
    QCOMPARE(pressed.size(), 1);
    // What is typed there is applied when a press on a handle takes the focus away, as a press
    // anywhere else on the slider does.
    QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.windowHandle(), '1');
    QTest::keyClick(window.windowHandle(), '0');
    const QPoint centre = s.inner->mapTo(&window, s.inner->_handleRect(1).center());
    // The slider is pressed a second time, the label loses focus and commits, and handle 0 takes
    // 10.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(pressed.size(), 2);
    QVERIFY(!edited.isEmpty());
    QCOMPARE(s.slider->value()[0], 10);
}

void TestLabeledSliders::labels_stand_over_their_own_handles_data() {
    QTest::addColumn<RangeMaker>("make");
    QTest::addColumn<QList<int>>("value");
    // Crossed means handle 0 stands above handle 1, which the plain setValue allows.
    QTest::newRow("crossed") << maker<LabeledRangeSlider>() << QList<int>{90, 80};
    QTest::newRow("crossed, vertical")
        << vertical<LabeledRangeSlider>(LabelPosition::LabelsRight) << QList<int>{90, 70};
    QTest::newRow("crossed preset") << maker<QModifiedRangeSlider50_50>() << QList<int>{30, -30};
    QTest::newRow("in order") << maker<LabeledRangeSlider>() << QList<int>{30, 80};
}

void TestLabeledSliders::labels_stand_over_their_own_handles() {
    QFETCH(RangeMaker, make);
    QFETCH(QList<int>, value);
    QWidget window;
    const Opened s = make(&window);
    const bool horizontal = s.slider->orientation() == Qt::Horizontal;
    // The widget is 400x60 horizontal or 120x300 vertical, enough room that the labels need not
    // crowd.
    s.slider->setGeometry(0, 0, horizontal ? 400 : 120, horizontal ? 60 : 300);
    window.resize(s.slider->size());
    show_active(window);
    s.slider->setValue(value);
    const auto along = [&](QPoint p) { return horizontal ? p.x() : p.y(); };
    const auto handle = [&](int n) {
        return along(s.inner->mapToParent(s.inner->_handleRect(n).center()));
    };
    // The comparison is strict, so a label exactly halfway between the two handles also fails.
    for (int i = 0; i < 2; ++i) {
        const int label = along(s.handle_labels()[i]->geometry().center());
        QVERIFY2(std::abs(label - handle(i)) < std::abs(label - handle(1 - i)),
                 qPrintable(label_geometries(s)));
    }
}

void TestLabeledSliders::edge_label_modes() {
    QWidget window;
    auto* slider = new OpenRange(&window);
    show_active(window);
    // By default the edges show the range, 0 and 99, aligned to their own ends.
    QCOMPARE(slider->edgeLabelMode(), EdgeLabelMode::LabelIsRange);
    QCOMPARE(slider->_min_label->mode(), EdgeLabelMode::LabelIsRange);
    QCOMPARE(slider->_min_label->value(), 0.0);
    QCOMPARE(slider->_max_label->value(), 99.0);
    QCOMPARE(slider->_min_label->alignment(), Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(slider->_max_label->alignment(), Qt::Alignment(Qt::AlignRight));

    slider->setEdgeLabelMode(EdgeLabelMode::LabelIsValue);
    // In value mode the edges show the first and last handle's values, 20 and 80 by default. With
    // three handles, the middle one is shown by neither.
    QCOMPARE(slider->_min_label->value(), 20.0);
    QCOMPARE(slider->_max_label->value(), 80.0);
    slider->setValue({10, 50, 90});
    QCOMPARE(slider->_min_label->value(), 10.0);
    QCOMPARE(slider->_max_label->value(), 90.0);
    // One handle: its value at both ends.
    slider->setValue({33});
    slider->setEdgeLabelMode(EdgeLabelMode::LabelIsValue);
    QCOMPARE(slider->_min_label->value(), 33.0);
    QCOMPARE(slider->_max_label->value(), 33.0);

    // Hiding the edge labels leaves the margins unchanged, and the hidden maximum label keeps its
    // last value.
    const QMargins margins = slider->layout()->contentsMargins();
    slider->setEdgeLabelMode(EdgeLabelMode::NoLabel);
    QVERIFY(!slider->_min_label->isVisible());
    QVERIFY(!slider->_max_label->isVisible());
    QCOMPARE(slider->_max_label->value(), 33.0);
    QCOMPARE(slider->layout()->contentsMargins(), margins);
    slider->setEdgeLabelMode(EdgeLabelMode::LabelIsRange);
    QVERIFY(slider->_min_label->isVisible());
    // Back in range mode, the maximum label reads the maximum again.
    QCOMPARE(slider->_max_label->value(), 99.0);

    // Set while the widget is hidden, the mode leaves the labels hidden.
    window.hide();
    // Set while the window is hidden, the mode leaves the labels hidden when the window is shown
    // again.
    slider->setEdgeLabelMode(EdgeLabelMode::NoLabel);
    slider->setEdgeLabelMode(EdgeLabelMode::LabelIsRange);
    show_active(window);
    QVERIFY(!slider->_min_label->isVisible());
}

void TestLabeledSliders::edge_label_edits() {
    QWidget window;
    auto* shown = new OpenRange(&window);
    shown->resize(400, 60);
    show_active(window);
    OpenRange& slider = *shown;
    QStringList log;
    connect(&slider, &LabeledRangeSlider::valueChanged,
            [&](const QList<int>& v) { log << QStringLiteral("value %1 %2").arg(v[0]).arg(v[1]); });
    connect(&slider, &QAbstractSlider::rangeChanged,
            [&](int min, int max) { log << QStringLiteral("range %1 %2").arg(min).arg(max); });
    connect(&slider, &LabeledRangeSlider::editingFinished, [&] { log << "finished"; });
    const auto edit = [](SliderLabel* label, double value) {
        type_into(label, QString::number(value));
    };
    // Range mode: the edge labels set the ends; the value follows the new range.
    edit(slider._min_label, 30);
    // The range is announced before the value, which is clamped from {20, 80} into 30..99, and the
    // handle labels' minimum follows the range.
    QCOMPARE(log, (QStringList{"range 30 99", "value 30 80", "finished"}));
    QCOMPARE(slider._handle_labels[0]->minimum(), 30.0);
    log.clear();
    // A maximum of 10 typed while the minimum is 30 gives the range 10..10 and the value {10, 10}.
    edit(slider._max_label, 10);
    QCOMPARE(slider.minimum(), 10);
    QCOMPARE(slider.maximum(), 10);
    QCOMPARE(log, (QStringList{"range 10 10", "value 10 10", "finished"}));

    // Value mode: they set the first and the last value, as typed, within the range.
    slider.setRange(0, 99);
    slider.setValue({20, 80});
    slider.setEdgeLabelMode(EdgeLabelMode::LabelIsValue);
    // In value mode, 90 in the minimum label sets the first value even above the second: {90, 80}
    // stays crossed and is not reordered.
    edit(slider._min_label, 90);
    QCOMPARE(slider.value(), (QList<int>{90, 80}));
    edit(slider._max_label, 5);
    QCOMPARE(slider.value(), (QList<int>{90, 5}));
}

void TestLabeledSliders::typing_in_a_handle_label_moves_its_handle() {
    QWidget window;
    auto* slider = new OpenRange(&window);
    slider->resize(300, 60);
    QSignalSpy finished(slider, &LabeledRangeSlider::editingFinished);
    QSignalSpy values(slider, &LabeledRangeSlider::valueChanged);
    show_active(window);
    // One Return: one change, one end of the edit.
    type_into(slider->_handle_labels[1], "30");
    QCOMPARE(slider->value(), (QList<int>{20, 30}));
    QCOMPARE(values.size(), 1);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!slider->_handle_labels[1]->hasFocus());
    // Past its neighbour the handle stops a step short, and every label shows the result.
    type_into(slider->_handle_labels[0], "50");
    QCOMPARE(slider->value(), (QList<int>{29, 30}));
    QCOMPARE(label_values(slider->_handle_labels), (QList<double>{29, 30}));
    QCOMPARE(finished.size(), 2);
    // A number the handle cannot take at all (its neighbour a step above holds it): the value
    // stays, and so does what the labels read.
    slider->setValue({20, 21});
    values.clear();
    // Handle 0's limit is 20, its own value, so nothing changes and no signal fires. The label
    // goes back from the typed 90 to 20, yet the edit still ends.
    type_into(slider->_handle_labels[0], "90");
    QCOMPARE(slider->value(), (QList<int>{20, 21}));
    QVERIFY(values.isEmpty());
    QCOMPARE(slider->_handle_labels[0]->text(), "20");
    QCOMPARE(slider->_handle_labels[1]->text(), "21");
    QCOMPARE(finished.size(), 3);
    // Tracking off, the edit moves the handle and leaves the value: the label reads where the
    // handle now stands, not the value it left, and past the neighbour the step short of it.
    slider->setTracking(false);
    // With tracking off, the typed 60 moves only the position. Then 90 for handle 0 stops at 59,
    // one step below the new position of 60.
    type_into(slider->_handle_labels[1], "60");
    QCOMPARE(slider->value(), (QList<int>{20, 21}));
    QCOMPARE(slider->_slider->sliderPosition(), (QList<double>{20, 60}));
    QCOMPARE(slider->_handle_labels[1]->text(), "60");
    type_into(slider->_handle_labels[0], "90");
    QCOMPARE(slider->_slider->sliderPosition(), (QList<double>{59, 60}));
    QCOMPARE(slider->_handle_labels[0]->text(), "59");
}

void TestLabeledSliders::with_tracking_off_an_edited_label_stands_over_its_handle_data() {
    QTest::addColumn<bool>("real");
    QTest::newRow("whole numbers") << false;
    QTest::newRow("real numbers") << true;
}

void TestLabeledSliders::with_tracking_off_an_edited_label_stands_over_its_handle() {
    QFETCH(bool, real);
    QWidget window;
    // The slider is built as a child of the window, which owns it.
    if (real)
        edit_with_tracking_off(window, new OpenDoubleRange(&window));
    else
        edit_with_tracking_off(window, new OpenRange(&window));
}

void TestLabeledSliders::with_tracking_off_a_handle_brought_back_takes_its_label_along_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("a click where the handle's value stands") << "click";
    QTest::newRow("a notch of the wheel") << "wheel";
}

void TestLabeledSliders::with_tracking_off_a_handle_brought_back_takes_its_label_along() {
    // A number typed with tracking off moves the handle and its label; the handle then goes back
    // to where its value stands, which changes no value.
    QFETCH(QString, way);
    QWidget window;
    auto* slider = new OpenRange(&window);
    slider->setValue({0, 80});
    // The bar is made non-rigid before any input reaches the slider.
    slider->setBarIsRigid(false);
    show_alone(window, *slider, 500, false);
    RangeSlider* inner = slider->_slider;
    // The point is taken before the edit, at the centre handle 1 has while it stands at its value
    // of 80.
    const QPoint at_value = inner->mapTo(&window, inner->_handleRect(1).center());
    // A click types 60 and the wheel types 83. Each is then followed by one action that must bring
    // the handle back to 80.
    type_into(slider->_handle_labels[1], way == "click" ? "60" : "83");
    // The label reads the handle's moved position, not its unchanged value.
    QCOMPARE(slider->_handle_labels[1]->value(), inner->sliderPosition()[1]);
    QSignalSpy values(slider, &LabeledRangeSlider::valueChanged);
    if (way == "click") {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at_value);
    } else {
        // Down by three: handle 0 stays at the minimum, handle 1 goes back to 80.
        const QPointF at = inner->mapTo(&window, inner->rect().center());
        QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        // The event is sent to the QWindow so it reaches whatever widget stands at the centre of
        // the inner slider.
        QApplication::instance()->notify(window.windowHandle(), &event);
    }
    // Position and value agree at {0, 80} again, no valueChanged was heard, and the labels show
    // and stand at the handles' values.
    QCOMPARE(inner->sliderPosition(), (QList<double>{0, 80}));
    QCOMPARE(inner->value(), (QList<double>{0, 80}));
    QVERIFY(values.isEmpty());
    QCOMPARE(label_values(slider->_handle_labels), (QList<double>{0, 80}));
    QCOMPARE(label_places(*slider), beside_the_handles(*slider));
}

void TestLabeledSliders::an_edit_places_the_labels_once_data() {
    QTest::addColumn<bool>("tracking");
    QTest::newRow("tracking on") << true;
    QTest::newRow("tracking off") << false;
}

void TestLabeledSliders::an_edit_places_the_labels_once() {
    // Each placement raises every label in turn, the first one from under the last.
    QFETCH(bool, tracking);
    QWidget window;
    auto* slider = new OpenRange(&window);
    show_alone(window, *slider, 400, tracking);
    int raised = 0;
    // Only label 0 is watched. Per placement it is raised once, so a count of 1 means the edit
    // placed the labels exactly once, with tracking on or off.
    EventCounter counter(QEvent::ZOrderChange, raised);
    slider->_handle_labels[0]->installEventFilter(&counter);
    type_into(slider->_handle_labels[1], "60");
    QCOMPARE(slider->_slider->sliderPosition(), (QList<double>{20, 60}));
    QCOMPARE(raised, 1);
}

void TestLabeledSliders::crossed_handles_go_where_they_are_put_data() {
    QTest::addColumn<int>("minimum");
    QTest::addColumn<QList<int>>("value");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("expected");
    // A neighbour the handle stands crossed with bounds nothing, on either side of it.
    QTest::newRow("80 over 20, 85 typed") << 0 << QList<int>{80, 20} << "85" << QList<int>{85, 20};
    QTest::newRow("80 over 20, 5 typed") << 0 << QList<int>{80, 20} << "5" << QList<int>{5, 20};
    QTest::newRow("30 over -30, 25 typed")
        << -30 << QList<int>{30, -30} << "25" << QList<int>{25, -30};
    QTest::newRow("90 over 80, 95 typed") << 0 << QList<int>{90, 80} << "95" << QList<int>{95, 80};
    QTest::newRow("90 over 80, 50 typed") << 0 << QList<int>{90, 80} << "50" << QList<int>{50, 80};
    // As a user comes to crossed handles: 90 typed into the minimum edge label of (20, 80).
    QTest::newRow("crossed through the edge label, 95 typed")
        << 0 << QList<int>{} << "95" << QList<int>{95, 80};
    QTest::newRow("crossed through the edge label, 50 typed")
        << 0 << QList<int>{} << "50" << QList<int>{50, 80};
}

void TestLabeledSliders::crossed_handles_go_where_they_are_put() {
    QFETCH(int, minimum);
    QFETCH(QList<int>, value);
    QFETCH(QString, typed);
    QWidget window;
    auto* slider = new OpenRange(&window);
    slider->resize(400, 60);
    slider->setRange(minimum, minimum < 0 ? 30 : 99);
    show_active(window);
    if (value.isEmpty()) {
        slider->setEdgeLabelMode(EdgeLabelMode::LabelIsValue);
        // With the default {20, 80}, 90 in the minimum edge label gives {90, 80}.
        type_into(slider->_min_label, "90");
        value = {90, 80};
    } else {
        slider->setValue(value);
    }
    QCOMPARE(slider->value(), value);
    // A click on either handle's centre, without a move, changes nothing.
    QSignalSpy values(slider, &LabeledRangeSlider::valueChanged);
    // A click without a move on either handle's centre must leave the crossed value as it is.
    for (int i = 0; i < 2; ++i) {
        const QPoint centre = slider->_slider->_handleRect(i).center();
        QTest::mouseClick(slider->_slider, Qt::LeftButton, Qt::NoModifier, centre);
        QCOMPARE(slider->value(), value);
    }
    QCOMPARE(values.size(), 0);
    // A number typed into the upper-standing handle's label puts it there.
    type_into(slider->_handle_labels[0], typed);
    QTEST(slider->value(), "expected");
    // The label must show the handle's new value.
    QCOMPARE(slider->_handle_labels[0]->value(), double(slider->value()[0]));
}

void TestLabeledSliders::crossed_handles_come_back_into_order_data() {
    QTest::addColumn<RangeMaker>("make");
    QTest::addColumn<QList<int>>("value");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QList<int>>("expected");
    const RangeMaker plain = maker<LabeledRangeSlider>();
    const RangeMaker preset = maker<QModifiedRangeSlider_180_180>();
    // Handle 0 stands at 80 above handle 1 at 20, and each row frees them in a different way.
    const QList<int> crossed{80, 20};
    QTest::newRow("the handle at 80 dragged 300 px left")
        << plain << crossed << "drag 0 left" << QList<int>{0, 20};
    QTest::newRow("the handle at 20 dragged 300 px right")
        << plain << crossed << "drag 1 right" << QList<int>{80, 99};
    QTest::newRow("10 typed for the handle at 80")
        << plain << crossed << "type 10 into 0" << QList<int>{10, 20};
    // Clicks near both ends of the groove take the handles to 0 and 99.
    QTest::newRow("clicks at the groove's two ends")
        << plain << crossed << "click both ends" << QList<int>{0, 99};
    QTest::newRow("preset, the handle at 20 dragged 300 px left")
        << preset << QList<int>{20, -20} << "drag 0 left" << QList<int>{-180, -20};
    QTest::newRow("preset, the handle at -20 dragged 300 px right")
        << preset << QList<int>{20, -20} << "drag 1 right" << QList<int>{20, 180};
}

void TestLabeledSliders::crossed_handles_come_back_into_order() {
    // Each way a user puts a handle somewhere, on a shown slider with the input sent through its
    // window; once in order, the handles keep a single step apart again.
    QFETCH(RangeMaker, make);
    QFETCH(QList<int>, value);
    QFETCH(QString, way);
    QWidget window;
    const Opened s = make(&window);
    // The slider is 400 px wide at x 150 in a 700 px window, leaving 150 px of window on each
    // side.
    s.slider->setGeometry(150, 10, 400, 60);
    window.resize(700, 80);
    s.slider->setValue(value);
    show_active(window);
    QCOMPARE(s.slider->value(), value);
    QWindow* handle = window.windowHandle();
    const auto at = [&](QPoint p) { return s.inner->mapTo(&window, p); };
    // The drag goes through the window in six moves of by / 6 each, 50 px each for 300, then a
    // release at the end.
    const auto drag = [&](int index, int by) {
        const QPoint from = at(s.inner->_handleRect(index).center());
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(handle, from + QPoint(by * step / 6, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, from + QPoint(by, 0));
    };
    if (way == "drag 0 left") {
        drag(0, -300);
    } else if (way == "drag 1 right") {
        drag(1, 300);
    } else if (way == "type 10 into 0") {
        type_into(s.handle_labels()[0], "10");
    } else {
        // The clicks land at x 1 and width - 2, the inner slider's first and last columns less
        // one.
        const int y = s.inner->height() / 2;
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at(QPoint(1, y)));
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier,
                          at(QPoint(s.inner->width() - 2, y)));
    }
    QTEST(s.slider->value(), "expected");
    const QList<int> in_order = s.slider->value();
    // Handle 0 is dragged 60 px past handle 1's centre and must stop one step below it: from {0,
    // 20} it ends at {19, 20}.
    drag(0, s.inner->_handleRect(1).center().x() - s.inner->_handleRect(0).center().x() + 60);
    QCOMPARE(s.slider->value(), (QList<int>{in_order[1] - 1, in_order[1]}));
}

void TestLabeledSliders::edge_labels_only_looked_at_change_nothing() {
    QWidget window;
    auto* slider = new OpenDoubleRange(&window);
    slider->setGeometry(0, 0, 600, 60);
    auto* elsewhere = new QLineEdit(&window);
    elsewhere->setGeometry(0, 70, 100, 25);
    window.resize(600, 100);
    // The range ends at 1e12 so the edge labels show long numbers in full with two decimals.
    slider->setRange(0, 1e12);
    slider->setValue({2e11, 8e11});
    show_active(window);
    QSignalSpy ranges(slider, &LabeledDoubleRangeSlider::rangeChanged);
    QSignalSpy values(slider, &LabeledDoubleRangeSlider::valueChanged);
    // Each end shows the number it stands for.
    QCOMPARE(slider->_max_label->text(), "1000000000000.00");
    QCOMPARE(slider->_min_label->text(), "0.00");
    // A click into the maximum and Return.
    QTest::mouseClick(slider->_max_label, Qt::LeftButton);
    QVERIFY(slider->_max_label->hasFocus());
    // Return without typing leaves the maximum and the value as they were.
    QTest::keyClick(slider->_max_label, Qt::Key_Return);
    QCOMPARE(slider->maximum(), 1e12);
    QCOMPARE(slider->value(), (QList<double>{2e11, 8e11}));
    // The minimum of a wider range focused, then a click elsewhere.
    slider->setRange(-1e12, 1e12);
    slider->setValue({-5e11, 5e11});
    ranges.clear();
    values.clear();
    QCOMPARE(slider->_min_label->text(), "-1000000000000.00");
    QTest::mouseClick(slider->_min_label, Qt::LeftButton);
    QVERIFY(slider->_min_label->hasFocus());
    // Losing focus to another widget, after only looking at the label, sets nothing and emits no
    // signal.
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    QVERIFY(!slider->_min_label->hasFocus());
    QCOMPARE(slider->minimum(), -1e12);
    QCOMPARE(slider->value(), (QList<double>{-5e11, 5e11}));
    QVERIFY(ranges.isEmpty());
    QVERIFY(values.isEmpty());
    // A number typed there still sets the end.
    type_into(slider->_max_label, "2500000");
    QCOMPARE(slider->maximum(), 2500000.0);
    // The new maximum clamps the upper value to 2500000, while the lower one stays.
    QCOMPARE(slider->value(), (QList<double>{-5e11, 2500000}));
    QCOMPARE(slider->_max_label->text(), "2500000.00");
    // An end without bound keeps the end it would replace, and the label shows that one.
    slider->setRange(0, qInf());
    QTest::mouseClick(slider->_max_label, Qt::LeftButton);
    QTest::keyClick(slider->_max_label, Qt::Key_Return);
    QCOMPARE(slider->minimum(), 0.0);
    QCOMPARE(slider->maximum(), 2500000.0);
    QCOMPARE(slider->_max_label->text(), "2500000.00");
}

void TestLabeledSliders::rebuild_while_a_handle_label_is_edited() {
    QWidget window;
    auto* slider = new OpenRange(&window);
    slider->resize(300, 60);
    QSignalSpy finished(slider, &LabeledRangeSlider::editingFinished);
    show_active(window);
    const QList<SliderLabel*> old_labels = slider->_handle_labels;
    // The number is typed but not committed.
    type_into(old_labels[0], "55", false);

    // Three values rebuild the labels while one of the old ones holds uncommitted text.
    slider->setValue({10, 50, 90});
    QCOMPARE(slider->_handle_labels.size(), 3);
    // The typed number went nowhere, and the old labels are off the widget.
    QCOMPARE(slider->value(), (QList<int>{10, 50, 90}));
    // The pending text is dropped: no edit ends and the value is just what was set.
    QVERIFY(finished.isEmpty());
    // The old labels are detached from the widget, and the three new ones show the new values and
    // are visible.
    for (SliderLabel* label : old_labels)
        QCOMPARE(label->parent(), nullptr);
    QCOMPARE(label_values(slider->_handle_labels), (QList<double>{10, 50, 90}));
    for (SliderLabel* label : std::as_const(slider->_handle_labels))
        QVERIFY(label->isVisible());

    // The same happens when shrinking to two handles while one of the new labels is being edited.
    type_into(slider->_handle_labels[2], "70", false);
    slider->setValue({5, 95});
    QCOMPARE(slider->value(), (QList<int>{5, 95}));
    QCOMPARE(slider->_handle_labels.size(), 2);
    QVERIFY(finished.isEmpty());
    // Pending events are let run before the new labels are used.
    QTest::qWait(0);
    // The new labels work.
    type_into(slider->_handle_labels[1], "60");
    QCOMPARE(slider->value(), (QList<int>{5, 60}));
}

void TestLabeledSliders::new_handle_labels_keep_the_settings() {
    QWidget window;
    auto* slider = new OpenDoubleRange(&window);
    show_active(window);
    // Both settings are made before three values force new labels, and each new label must carry
    // them: three decimals, mouse transparency, visible.
    slider->setDecimals(3);
    slider->setHandleLabelPosition(LabelPosition::LabelsOnHandle);
    slider->setValue({1.2346, 2.5, 3});
    QCOMPARE(slider->_handle_labels.size(), 3);
    for (SliderLabel* label : std::as_const(slider->_handle_labels)) {
        QCOMPARE(label->decimals(), 3);
        QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(label->isVisible());
    }
    // 1.2346 shows as 1.235 at three decimals.
    QCOMPARE(slider->_handle_labels[0]->value(), 1.235);
    // With NoLabel set, labels rebuilt for two handles are all hidden.
    slider->setHandleLabelPosition(LabelPosition::NoLabel);
    slider->setValue({1, 2});
    for (SliderLabel* label : std::as_const(slider->_handle_labels))
        QVERIFY(!label->isVisible());
}

void TestLabeledSliders::listeners_hear_a_change_before_the_labels() {
    OpenRange slider;
    QList<double> seen;
    connect(&slider, &LabeledRangeSlider::valueChanged, [&] {
        // The labels are read inside the valueChanged slot: they still show the old {20, 80}, so
        // listeners hear of the change before the labels are updated.
        seen = label_values(slider._handle_labels);
        // A placement from here meets more labels than handles when the count shrinks.
        slider.setHandleLabelPosition(slider.handleLabelPosition());
    });
    slider.setValue({40, 60});
    QCOMPARE(seen, (QList<double>{20, 80}));
    QCOMPARE(label_values(slider._handle_labels), (QList<double>{40, 60}));
    // Before a rebuild too.
    slider.setValue({1});
    QCOMPARE(seen, (QList<double>{40, 60}));
    QCOMPARE(label_values(slider._handle_labels), (QList<double>{1}));
}

void TestLabeledSliders::a_label_whose_handle_is_gone_moves_nothing() {
    OpenRange slider;
    QList<SliderLabel*> before;
    // The slot edits the stale second label while the value has one entry and commits it by
    // emitting its editingFinished. The value must stay {50}.
    connect(&slider, &LabeledRangeSlider::valueChanged, [&](const QList<int>& v) {
        // The count has shrunk, the labels not yet: label 1's edit names no handle.
        if (v.size() == 1) {
            before[1]->setValue(70);
            Q_EMIT before[1]->editingFinished();
        }
    });
    // The old labels are copied before the change, so the slot can reach one that is about to go.
    before = slider._handle_labels;
    slider.setValue({50});
    QCOMPARE(slider.value(), QList<int>{50});
}

void TestLabeledSliders::range_changes_and_the_labels() {
    OpenRange slider;
    QSignalSpy ranges(&slider, &QAbstractSlider::rangeChanged);
    // A maximum below the minimum is raised to it; the labels show what the slider holds.
    slider.setRange(10, 5);
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(ranges.front(), (QVariantList{10, 10}));
    QCOMPARE(slider._min_label->value(), 10.0);
    QCOMPARE(slider._max_label->value(), 10.0);
    for (SliderLabel* label : std::as_const(slider._handle_labels)) {
        QCOMPARE(label->minimum(), 10.0);
        QCOMPARE(label->maximum(), 10.0);
    }
    // The same range again: the slider is left alone, the labels refreshed.
    slider._min_label->setValue(3);
    slider.setRange(10, 10);
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(slider._min_label->value(), 10.0);
}

void TestLabeledSliders::real_range_slider() {
    QWidget window;
    auto* slider = new OpenDoubleRange(&window);
    slider->resize(300, 60);
    QCOMPARE(slider->decimals(), 2);
    // The defaults show with two decimals: a maximum of 99.00 and a first handle at 20.00.
    QCOMPARE(slider->_max_label->text(), "99.00");
    QCOMPARE(slider->_handle_labels[0]->text(), "20.00");
    QSignalSpy ranges(slider, &LabeledDoubleRangeSlider::rangeChanged);
    QSignalSpy values(slider, &LabeledDoubleRangeSlider::valueChanged);
    // Both default values lie above 2.5, so the new range clamps them to {2.5, 2.5}, and the last
    // valueChanged reports that.
    slider->setRange(0.5, 2.5);
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(ranges.front(), (QVariantList{0.5, 2.5}));
    QCOMPARE(slider->_min_label->text(), "0.50");
    QCOMPARE(slider->_max_label->text(), "2.50");
    QCOMPARE(values.back().front().value<QList<double>>(), (QList<double>{2.5, 2.5}));

    slider->setValue({0.75, 1.5});
    show_active(window);
    type_into(slider->_handle_labels[1], "1.23");
    QCOMPARE(slider->value(), (QList<double>{0.75, 1.23}));
    // At zero decimals the label of 0.75 reads "1", while the value and the value property keep
    // 0.75 and 1.23.
    slider->setDecimals(0);
    QCOMPARE(slider->_handle_labels[0]->text(), "1");
    QCOMPARE(slider->value(), (QList<double>{0.75, 1.23}));
    QCOMPARE(slider->property("value").value<QList<double>>(), (QList<double>{0.75, 1.23}));
}

// QTEST_MAIN builds the QApplication the widgets need and runs the slots. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLabeledSliders)
#include "test_labeled_sliders.moc"
