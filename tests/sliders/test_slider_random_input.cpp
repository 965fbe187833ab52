// Seeded random input on shown sliders of every family: presses, drags, still clicks, groove
// clicks, the wheel with each modifier, typed and stepped labels and keys, each sent through the
// slider's window as Qt delivers it, with the sliders' invariants checked after every step. The
// labelled range sliders stand at their size hint and at the sizes callers fix below it, with
// their labels on every side, and with handles piled on one another; after every step a press at
// each handle's centre must reach the slider, the labels must stand whole where they fit, and a
// drag pressed on a pile must move one of it toward the pointer where one can go.
//
// VARIONNE_SLIDER_SEED=<n> runs with another seed than the default, and VARIONNE_SLIDER_STEPS=<n>
// with another number of steps per family. A failure names the seed, the family, the step and
// the steps before it: the same seed runs the same steps again.
#include "support/core/time_limits.h"
#include "support/gui/test_sliders.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>

using test_support::OpenLabeledRange;
using test_support::OpenLabeledSingle;

namespace {

constexpr quint64 DEFAULT_SEED = 40;
constexpr int DEFAULT_STEPS = 200;
// Around the widget in its window, where drags past its ends go.
constexpr int MARGIN = 60;

quint64 environment_number(const char* name, quint64 fallback) {
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// The numbers of a run, the same for a seed on every platform and standard library (SplitMix64).
class Dice {
public:
    explicit Dice(quint64 seed) : state_(seed) {}

    quint64 next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % quint64(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    int sign() { return chance(50) ? 1 : -1; }

private:
    quint64 state_;
};

// QSlider::initStyleOption is protected: a class derived from QSlider may form a pointer to it,
// and a call through that pointer runs the slider's own (virtual) version, the option the slider
// paints and reads the pointer with.
struct SliderOption : QSlider {
    static QStyleOptionSlider of(const QSlider& slider) {
        QStyleOptionSlider option;
        (slider.*(&SliderOption::initStyleOption))(&option);
        return option;
    }
};

// Where handles stand along a slider's groove, as the slider base reads a pointer there.
struct Groove {
    bool horizontal = true;
    bool upside_down = false;
    // The first and last pixel a handle's leading edge can stand at.
    int start = 0;
    int end = 0;
    QRect rect;

    explicit Groove(const QSlider& slider) {
        const QStyleOptionSlider opt = SliderOption::of(slider);
        const QStyle* style = slider.style();
        rect = style->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, &slider);
        const QRect handle =
            style->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &slider);
        horizontal = slider.orientation() == Qt::Horizontal;
        upside_down = opt.upsideDown;
        start = horizontal ? rect.x() : rect.y();
        end = horizontal ? rect.right() - handle.width() + 1 : rect.bottom() - handle.height() + 1;
    }

    // The value of a handle whose leading edge stands at `pixel`.
    double value_at(double min, double max, int pixel) const {
        return generic_slider::_sliderValueFromPosition(min, max, pixel - start, end - start,
                                                        upside_down);
    }
    double value_per_pixel(double min, double max) const {
        return end > start ? (max - min) / (end - start) : 0;
    }
};

// A label a user can type into, and what it stands for.
struct Editable {
    enum Role { Handle, RangeEnd, ValueEnd, Value };
    SliderLabel* label;
    Role role;
    // The handle of a handle label; 0 for the first value or the minimum, 1 for the last value or
    // the maximum.
    int index;
};

// A shown label and the number it must show.
struct Shown {
    const SliderLabel* label;
    double number;
    // A handle label, floating beside its handle (or on it) outside the layout.
    bool handle = false;
};

// While it lives, no context menu opens anywhere: a right press that a label takes would open
// its line edit's menu, which runs an event loop of its own until it is closed.
class NoContextMenus : public QObject {
public:
    NoContextMenus() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Counts the presses that reach the widget it watches.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return QObject::eventFilter(watched, event);
    }
};

// One slider of a family as the checks see it: the labelled widget and its inner slider.
class Driven {
public:
    Driven(QWidget* widget, QSlider* inner, bool range)
        : widget_(widget), inner_(inner), range_(range) {}
    virtual ~Driven() = default;
    QWidget* widget() const { return widget_; }
    QSlider* inner() const { return inner_; }
    bool is_range() const { return range_; }
    virtual QList<double> values() const = 0;
    virtual QList<double> positions() const = 0;
    virtual double minimum() const = 0;
    virtual double maximum() const = 0;
    virtual double step() const = 0;
    virtual bool whole() const = 0;
    // In the inner slider's coordinates.
    virtual QList<QRect> handles() const = 0;
    // Across the axis, in the widget's coordinates, what the labels beside the handles stay off.
    virtual QRect band() const = 0;
    virtual QList<Shown> shown() const = 0;
    virtual QList<const SliderLabel*> beside() const = 0;
    virtual QList<Editable> editable() const = 0;

    bool horizontal() const { return inner()->orientation() == Qt::Horizontal; }
    // Where the handles are drawn: a position the neighbour rule put past an end of the range,
    // until a commit brings it back, stands at that end.
    QList<double> stands() const {
        QList<double> p = positions();
        for (double& v : p)
            v = clamped(v);
        return p;
    }
    double cast(double v) const { return whole() ? std::nearbyint(v) : v; }
    double clamped(double v) const { return std::clamp(v, minimum(), maximum()); }

private:
    QWidget* widget_;
    QSlider* inner_;
    bool range_;
};

template <class Base> class RangeDriven : public Driven {
public:
    explicit RangeDriven(OpenLabeledRange<Base>* slider)
        : Driven(slider, slider->_slider, true), s_(slider) {}

    QList<double> values() const override { return s_->_slider->value(); }
    QList<double> positions() const override { return s_->_slider->sliderPosition(); }
    double minimum() const override { return s_->_slider->minimum(); }
    double maximum() const override { return s_->_slider->maximum(); }
    double step() const override { return s_->_slider->singleStep(); }
    bool whole() const override {
        return s_->_slider->valueKind() == GenericSlider::ValueKind::Integer;
    }
    QList<QRect> handles() const override {
        QList<QRect> rects;
        for (int i = 0; i < s_->_slider->value().size(); ++i)
            rects.append(s_->_slider->_handleRect(i));
        return rects;
    }
    QRect band() const override {
        return s_->_slider->handle_band().translated(s_->_slider->pos());
    }
    QList<Shown> shown() const override {
        QList<Shown> labels;
        const QList<double> stands = s_->hasTracking() ? values() : positions();
        for (int i = 0; i < s_->_handle_labels.size(); ++i)
            if (s_->_handle_labels[i]->isVisible())
                labels.append({s_->_handle_labels[i], stands[i], true});
        const bool range_mode = s_->edgeLabelMode() == EdgeLabelMode::LabelIsRange;
        const QList<double> v = values();
        if (s_->_min_label->isVisible())
            labels.append({s_->_min_label, range_mode ? minimum() : v.front()});
        if (s_->_max_label->isVisible())
            labels.append({s_->_max_label, range_mode ? maximum() : v.back()});
        return labels;
    }
    QList<const SliderLabel*> beside() const override {
        QList<const SliderLabel*> labels;
        if (s_->handleLabelPosition() != LabelPosition::LabelsOnHandle)
            for (const SliderLabel* label : std::as_const(s_->_handle_labels))
                if (label->isVisible())
                    labels.append(label);
        return labels;
    }
    QList<Editable> editable() const override {
        QList<Editable> labels;
        // Labels on the handles let every press through to the slider: no click reaches them.
        if (s_->handleLabelPosition() != LabelPosition::LabelsOnHandle)
            for (int i = 0; i < s_->_handle_labels.size(); ++i)
                if (s_->_handle_labels[i]->isVisible())
                    labels.append({s_->_handle_labels[i], Editable::Handle, i});
        const Editable::Role ends = s_->edgeLabelMode() == EdgeLabelMode::LabelIsRange
                                        ? Editable::RangeEnd
                                        : Editable::ValueEnd;
        if (s_->_min_label->isVisible())
            labels.append({s_->_min_label, ends, 0});
        if (s_->_max_label->isVisible())
            labels.append({s_->_max_label, ends, 1});
        return labels;
    }

private:
    OpenLabeledRange<Base>* s_;
};

template <class Base> class SingleDriven : public Driven {
public:
    explicit SingleDriven(OpenLabeledSingle<Base>* slider)
        : Driven(slider, slider->_slider, false), s_(slider) {}

    QList<double> values() const override { return {double(s_->value())}; }
    QList<double> positions() const override { return {double(s_->sliderPosition())}; }
    double minimum() const override { return s_->minimum(); }
    double maximum() const override { return s_->maximum(); }
    double step() const override { return s_->singleStep(); }
    bool whole() const override { return std::is_same_v<Base, LabeledSlider>; }
    QList<QRect> handles() const override {
        const QStyleOptionSlider opt = SliderOption::of(*s_->_slider);
        return {s_->_slider->style()->subControlRect(QStyle::CC_Slider, &opt,
                                                     QStyle::SC_SliderHandle, s_->_slider)};
    }
    QRect band() const override { return {}; }
    QList<Shown> shown() const override {
        if (!s_->_label->isVisible())
            return {};
        return {{s_->_label, values().front()}};
    }
    QList<const SliderLabel*> beside() const override { return {}; }
    QList<Editable> editable() const override {
        if (!s_->_label->isVisible())
            return {};
        return {{s_->_label, Editable::Value, 0}};
    }

private:
    OpenLabeledSingle<Base>* s_;
};

struct Family {
    QByteArray name;
    std::function<std::unique_ptr<Driven>(QWidget* window)> make;
    // The widget's length along its axis where its size hint asks for less.
    int length = 400;
    // Across its axis, the size a caller's layout fixes it at; 0 for its size hint, which it then
    // follows.
    int across = 0;
};

template <class Base>
std::function<std::unique_ptr<Driven>(QWidget*)>
range_family(QList<double> value, std::function<void(OpenLabeledRange<Base>&)> set_up = {},
             Qt::Orientation orientation = Qt::Horizontal) {
    return [=](QWidget* window) -> std::unique_ptr<Driven> {
        auto* slider = new OpenLabeledRange<Base>(window);
        if (orientation == Qt::Vertical)
            slider->setOrientation(Qt::Vertical);
        if (set_up)
            set_up(*slider);
        slider->_slider->setValue(value);
        return std::make_unique<RangeDriven<Base>>(slider);
    };
}

template <class Base> std::function<std::unique_ptr<Driven>(QWidget*)> single_family(double value) {
    return [=](QWidget* window) -> std::unique_ptr<Driven> {
        auto* slider = new OpenLabeledSingle<Base>(window);
        slider->setValue(value);
        return std::make_unique<SingleDriven<Base>>(slider);
    };
}

template <class Base> std::function<void(OpenLabeledRange<Base>&)> ranged(double min, double max) {
    return [=](OpenLabeledRange<Base>& s) { s._slider->setRange(min, max); };
}

template <class Base> std::function<void(OpenLabeledRange<Base>&)> labels_at(LabelPosition p) {
    return [=](OpenLabeledRange<Base>& s) { s.setHandleLabelPosition(p); };
}

// A labelled range slider with its handle labels at `position`, at a size a caller fixes (0 for
// its size hint), named for both.
template <class Base>
Family at_size(const char* kind, QList<double> value, LabelPosition position, int across,
               Qt::Orientation orientation) {
    const bool horizontal = orientation == Qt::Horizontal;
    const char* side = "on the handle";
    if (position == LabelPosition::LabelsAbove)
        side = horizontal ? "above" : "right";
    else if (position == LabelPosition::LabelsBelow)
        side = horizontal ? "below" : "left";
    QByteArray name = QByteArray(horizontal ? "" : "vertical ") + kind + ", labels " + side;
    if (across > 0)
        name += ", fixed at " + QByteArray::number(across) + " px";
    return {name, range_family<Base>(value, labels_at<Base>(position), orientation),
            horizontal ? 400 : 300, across};
}

QList<Family> families() {
    using W = LabeledRangeSlider;
    using R = LabeledDoubleRangeSlider;
    using P = LabelPosition;
    const auto vertical = Qt::Vertical;
    const auto horizontal = Qt::Horizontal;
    QList<Family> all{
        {"whole, in order", range_family<W>({20, 80})},
        {"whole, crossed", range_family<W>({80, 20})},
        {"whole, three stacked", range_family<W>({50, 50, 50})},
        {"whole, three crossed", range_family<W>({70, 30, 50})},
        // A step apart, but 40 pixels: the handles do not overlap.
        {"whole 0..10, a step apart", range_family<W>({5, 6}, ranged<W>(0, 10))},
        // A step apart on 400 pixels, about 4 pixels: a pile of handles 15 wide.
        {"whole, a pile of two", range_family<W>({50, 51})},
        {"whole, a pile of three", range_family<W>({50, 51, 52})},
        {"real, in order", range_family<R>({20.25, 80.5})},
        {"real, crossed", range_family<R>({90, 80})},
        {"real, three", range_family<R>({10, 50.5, 90})},
        {"real 0..1, a step apart", range_family<R>({0.3, 0.31}, ranged<R>(0, 1))},
        {"real, a pile of three", range_family<R>({50, 50.75, 51.5})},
        {"whole, inverted",
         range_family<W>({20, 80}, [](OpenLabeledRange<W>& s) { s.setInvertedAppearance(true); })},
        {"vertical, labels left",
         range_family<W>({49, 50}, labels_at<W>(LabelPosition::LabelsLeft), vertical), 300},
        {"vertical, labels right",
         range_family<W>({20, 80}, labels_at<W>(LabelPosition::LabelsRight), vertical), 300},
        {"vertical real, labels left",
         range_family<R>({20, 80}, labels_at<R>(LabelPosition::LabelsLeft), vertical), 300},
        {"vertical real, labels right, crossed",
         range_family<R>({80, 20}, labels_at<R>(LabelPosition::LabelsRight), vertical), 300},
        {"whole, tracking off",
         range_family<W>({20, 80}, [](OpenLabeledRange<W>& s) { s.setTracking(false); })},
        {"whole, edge labels show the values", range_family<W>({20, 80},
                                                               [](OpenLabeledRange<W>& s) {
                                                                   s.setEdgeLabelMode(
                                                                       EdgeLabelMode::LabelIsValue);
                                                               })},
        {"preset -180..180, crossed", range_family<QModifiedRangeSlider_180_180>({20, -20})},
        {"one handle, whole", single_family<LabeledSlider>(30)},
        {"one handle, real", single_family<LabeledDoubleSlider>(30.5)},
    };
    // Every label position at its size hint and at the sizes callers fix below it: 40 and 30
    // pixels high (below 30 the 25 pixels the labels above or below take leave the slider no
    // room), and 90, 71 and 50 pixels wide.
    const QList<double> apart{20, 80};
    const QList<double> near{49, 50};
    for (P position : {P::LabelsAbove, P::LabelsBelow, P::LabelsOnHandle}) {
        for (int high : {0, 40, 30}) {
            // Above at the size hint is the families' own default.
            if (position == P::LabelsAbove && high == 0)
                continue;
            all.append(at_size<W>("whole", high == 30 ? near : apart, position, high, horizontal));
            all.append(at_size<R>("real", high == 40 ? near : apart, position, high, horizontal));
        }
    }
    for (P position : {P::LabelsLeft, P::LabelsRight, P::LabelsOnHandle}) {
        for (int wide : {0, 90, 71, 50}) {
            // Labels left and right at the size hint are among the families above.
            if (position != P::LabelsOnHandle && wide == 0)
                continue;
            all.append(at_size<W>("whole", wide == 71 ? near : apart, position, wide, vertical));
            all.append(at_size<R>("real", wide == 50 ? near : apart, position, wide, vertical));
        }
    }
    return all;
}

QString numbers(const QList<double>& values) {
    QStringList parts;
    for (double v : values)
        parts.append(QString::number(v, 'g', 12));
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString rect_text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether the neighbour rule's upper neighbour may win a conflict over handle i: it stands
// between two neighbours in order with it, less than two single steps apart.
bool squeezed(const QList<double>& p, int i, double step) {
    return i > 0 && i + 1 < p.size() && p[i - 1] <= p[i] && p[i] <= p[i + 1] &&
           p[i + 1] - p[i - 1] < 2 * step;
}

// The bounds the neighbour rule puts on handle k: a single step from each neighbour that stands in
// order with it.
std::pair<double, double> in_order_bounds(const QList<double>& p, int k, double step) {
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    if (k > 0 && p[k - 1] <= p[k])
        lo = p[k - 1] + step;
    if (k + 1 < p.size() && p[k + 1] >= p[k])
        hi = p[k + 1] - step;
    return {lo, hi};
}

// What a step did, for the checks after it.
struct Done {
    enum Order {
        // One handle moved: neighbours in order stay in order.
        OneHandle,
        // Handles moved together: neighbours keep their sides, crossed ones too.
        Together,
        // Nothing may move.
        Nothing,
        // An edge label in value mode: the value is taken as typed.
        AsTyped,
    };
    Order order = OneHandle;
    // Set by the step's own check.
    QString failure;
};

class Run {
public:
    Run(const Family& family, quint64 seed) : family_(family), dice_(seed) {
        window_.setWindowTitle(QString::fromLatin1(family.name));
        driven_ = family.make(&window_);
        widget_ = driven_->widget();
        widget_->move(MARGIN, MARGIN);
        if (family.across > 0) {
            const QSize fixed = driven_->horizontal() ? QSize(family.length, family.across)
                                                      : QSize(family.across, family.length);
            widget_->setFixedSize(fixed);
            window_.resize(fixed + QSize(2 * MARGIN, 2 * MARGIN));
        }
        inner()->installEventFilter(&presses_);
    }

    bool show() {
        fit();
        window_.show();
        QApplication::setActiveWindow(&window_);
        if (!QTest::qWaitForWindowActive(&window_, test_support::window_limit_ms()))
            return false;
        settle();
        return true;
    }

    // The first failure, or nothing.
    QString check_start() {
        const QString failure = invariants();
        return failure.isEmpty() ? centres_reach_the_slider() : failure;
    }

    QString step(int n) {
        const QList<double> before = driven_->positions();
        const QList<double> values_before = driven_->values();
        Done done;
        switch (dice_.below(20)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            done = handle_drag();
            break;
        case 5:
        case 6:
            done = still_click();
            break;
        case 7:
            done = groove_click();
            break;
        case 8:
            done = groove_drag();
            break;
        case 9:
        case 10:
        case 11:
        case 12:
            done = wheel();
            break;
        case 13:
        case 14:
        case 15:
            done = edit_label(true);
            break;
        case 16:
            done = edit_label(false);
            break;
        default:
            done = keys();
            break;
        }
        settle();
        QString failure = done.failure;
        if (failure.isEmpty())
            failure = order_kept(before, done.order);
        if (failure.isEmpty())
            failure = invariants();
        if (failure.isEmpty())
            failure = centres_reach_the_slider();
        if (failure.isEmpty())
            return {};
        return QStringLiteral("step %1, %2: %3\n  positions before %4, values before %5, "
                              "positions after %6, values after %7, range %8 to %9\n  steps "
                              "before it:\n    %10")
            .arg(n)
            .arg(history_.back(), failure, numbers(before), numbers(values_before),
                 numbers(driven_->positions()), numbers(driven_->values()))
            .arg(driven_->minimum())
            .arg(driven_->maximum())
            .arg(history_.mid(0, history_.size() - 1).join(QStringLiteral("\n    ")));
    }

private:
    QSlider* inner() const { return driven_->inner(); }
    int along(QPoint p) const { return driven_->horizontal() ? p.x() : p.y(); }
    QPoint by(int d) const { return driven_->horizontal() ? QPoint(d, 0) : QPoint(0, d); }
    QPoint in_window(const QWidget* w, QPoint p) const { return w->mapTo(&window_, p); }

    void note(const QString& what) {
        history_.append(what);
        if (history_.size() > 12)
            history_.removeFirst();
    }

    // The widget at its size hint across its axis (and along it where the hint is shorter than
    // the family's length), as a layout would hold it; a family fixed at a size stays at it.
    void fit() {
        if (family_.across > 0)
            return;
        for (int round = 0; round < 4; ++round) {
            const QSize hint = widget_->sizeHint();
            const QSize held = driven_->horizontal()
                                   ? QSize(std::max(hint.width(), family_.length), hint.height())
                                   : QSize(hint.width(), std::max(hint.height(), family_.length));
            if (widget_->size() == held)
                return;
            widget_->resize(held);
            window_.resize(held + QSize(2 * MARGIN, 2 * MARGIN));
            QCoreApplication::sendPostedEvents();
        }
    }

    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        fit();
        QCoreApplication::processEvents();
    }

    // Whether a press at `p` (inner coordinates) is the inner slider's: where it is drawn, on
    // a handle whatever stands over it, and elsewhere where nothing does.
    bool reaches_inner(QPoint p) const {
        if (!inner()->rect().contains(p))
            return false;
        if (window_.childAt(in_window(inner(), p)) == inner())
            return true;
        for (const QRect& r : driven_->handles())
            if (r.contains(p))
                return true;
        return false;
    }
    // The failure of a press at `p` that is the inner slider's and did not reach it.
    QString missed(QPoint p, bool reached) const {
        if (reached)
            return {};
        const QWidget* at = window_.childAt(in_window(inner(), p));
        return QStringLiteral("the press at %1,%2 went to %3, not to the slider")
            .arg(p.x())
            .arg(p.y())
            .arg(at ? QString::fromLatin1(at->metaObject()->className())
                    : QStringLiteral("nothing"));
    }
    // Whether a press at `p` misses the inner slider (a label stands there), and the step is then
    // left out: nothing may move.
    bool misses_inner(QPoint p, Done& done) const {
        if (reaches_inner(p))
            return false;
        done.order = Done::Nothing;
        return true;
    }

    // A point on the groove's centre line at `pixel` along it.
    QPoint on_groove(int pixel) const {
        const Groove groove(*inner());
        const QPoint centre = groove.rect.center();
        return driven_->horizontal() ? QPoint(pixel, centre.y()) : QPoint(centre.x(), pixel);
    }

    // Answers whether the press reached the inner slider.
    bool press(QPoint p) {
        const int before = presses_.presses;
        QTest::mousePress(window_.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          in_window(inner(), p));
        return presses_.presses != before;
    }
    void move_to(QPoint p) { QTest::mouseMove(window_.windowHandle(), in_window(inner(), p)); }
    void release(QPoint p) {
        QTest::mouseRelease(window_.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                            in_window(inner(), p));
    }

    // A distance for a drag from `from` that stays inside the window.
    int random_distance(QPoint from) {
        const int d =
            dice_.sign() * (dice_.chance(30) ? dice_.between(8, 40) : dice_.between(41, 320));
        const int from_window = along(in_window(inner(), from));
        const int length = driven_->horizontal() ? window_.width() : window_.height();
        return std::clamp(d, -from_window, length - 1 - from_window);
    }

    // Moves of a drag: a straight line in a few moves, as a pointer goes.
    void drag(QPoint from, int distance) {
        const int moves = dice_.between(2, 5);
        for (int m = 1; m <= moves; ++m)
            move_to(from + by(distance * m / moves));
    }

    Done handle_drag() {
        Done done;
        const QList<QRect> rects = driven_->handles();
        const int i = dice_.below(int(rects.size()));
        const QRect r = rects[i];
        const QPoint p(dice_.between(r.left() + 1, r.right() - 1),
                       dice_.between(r.top() + 1, r.bottom() - 1));
        const int distance = random_distance(p);
        note(QStringLiteral("drag of handle %1 (at %2) from %3,%4 by %5 px")
                 .arg(i)
                 .arg(rect_text(r))
                 .arg(p.x())
                 .arg(p.y())
                 .arg(distance));
        if (misses_inner(p, done))
            return done;
        // The handles a user sees as one under the press: those whose rectangles hold it, and
        // every one that overlaps one of them.
        QList<int> pile;
        for (int j = 0; j < rects.size(); ++j)
            if (rects[j].contains(p))
                pile.append(j);
        for (qsizetype k = 0; k < pile.size(); ++k)
            for (int j = 0; j < rects.size(); ++j)
                if (!pile.contains(j) && rects[j].intersects(rects[pile[k]]))
                    pile.append(j);
        std::sort(pile.begin(), pile.end());
        const QList<double> start = driven_->stands();
        const bool reached = press(p);
        const QList<double> pressed = driven_->positions();
        const QList<QRect> pressed_rects = driven_->handles();
        drag(p, distance);
        const QList<double> dragged = driven_->stands();
        release(p + by(distance));
        done.failure = missed(p, reached);
        if (!reached)
            return done;

        QList<int> moved;
        for (int j = 0; j < start.size(); ++j)
            if (dragged[j] != start[j])
                moved.append(j);
        // The handle pressed moves, or one of the pile it lies in.
        const QString piled = numbers(QList<double>(pile.begin(), pile.end()));
        for (int j : std::as_const(moved))
            if (!pile.contains(j)) {
                done.failure = QStringLiteral("a drag pressed on handles %1 moved handle %2")
                                   .arg(piled)
                                   .arg(j);
                return done;
            }
        if (moved.size() > 1) {
            done.failure = QStringLiteral("a drag moved %1 handles").arg(moved.size());
            return done;
        }
        // Where the pointer puts it: the leading edge keeps its distance from the pointer, read as
        // a value, within the range and a step from each neighbour in order with it.
        const Groove groove(*inner());
        const double min = driven_->minimum();
        const double max = driven_->maximum();
        const auto expected = [&](int k) {
            const int offset = along(p) - along(pressed_rects[k].topLeft());
            const double target = groove.value_at(min, max, along(p) + distance - offset);
            const auto [lo, hi] = in_order_bounds(pressed, k, driven_->step());
            const double bounded =
                std::min(hi, std::max(lo, driven_->cast(driven_->clamped(target))));
            return driven_->clamped(bounded);
        };
        const double tolerance = driven_->whole() ? 1 : 1e-6 * (max - min);
        if (!moved.isEmpty() || pile.size() == 1) {
            const int k = moved.isEmpty() ? pile.front() : moved.front();
            const double want = expected(k);
            if (std::abs(dragged[k] - want) > tolerance)
                done.failure =
                    QStringLiteral("handle %1 was dragged to %2, where the pointer puts it at %3")
                        .arg(k)
                        .arg(dragged[k], 0, 'g', 12)
                        .arg(want, 0, 'g', 12);
            return done;
        }
        // A pile of which none moved: none of them could go the drag's way.
        const int way = (distance > 0) == !groove.upside_down ? 1 : -1;
        for (int k : std::as_const(pile)) {
            const double want = expected(k);
            if ((want - pressed[k]) * way > tolerance) {
                done.failure = QStringLiteral("none of the piled handles %1 moved, though handle "
                                              "%2 could go to %3")
                                   .arg(piled)
                                   .arg(k)
                                   .arg(want, 0, 'g', 12);
                return done;
            }
        }
        return done;
    }

    Done still_click() {
        Done done;
        const QList<QRect> rects = driven_->handles();
        const int i = dice_.below(int(rects.size()));
        const QPoint c = rects[i].center();
        note(QStringLiteral("still click on the centre of handle %1 at %2,%3")
                 .arg(i)
                 .arg(c.x())
                 .arg(c.y()));
        if (!reaches_inner(c))
            return done;
        // Where the handles stand: with tracking off the click commits where they stand.
        const QList<double> before = driven_->stands();
        const bool reached = press(c);
        release(c);
        done.failure = missed(c, reached);
        if (!reached)
            return done;
        const QList<double> after = driven_->stands();
        const Groove groove(*inner());
        const double allowed =
            1.5 * groove.value_per_pixel(driven_->minimum(), driven_->maximum()) + 1e-9;
        for (int j = 0; j < before.size(); ++j) {
            const double change = std::abs(after[j] - before[j]);
            if (j == i ? change > allowed : change != 0) {
                done.failure =
                    QStringLiteral("a still click on handle %1 changed handle %2").arg(i).arg(j);
                return done;
            }
        }
        return done;
    }

    Done groove_click() {
        Done done;
        const Groove groove(*inner());
        const QPoint p = on_groove(dice_.between(groove.start - 5, groove.end + 25));
        note(QStringLiteral("click on the groove at %1,%2").arg(p.x()).arg(p.y()));
        if (misses_inner(p, done))
            return done;
        const QList<double> before = driven_->stands();
        const bool reached = press(p);
        release(p);
        done.failure = missed(p, reached);
        const QList<double> after = driven_->stands();
        int changed = 0;
        for (int j = 0; j < before.size(); ++j)
            changed += after[j] != before[j];
        if (done.failure.isEmpty() && changed > 1)
            done.failure = QStringLiteral("a click moved %1 handles").arg(changed);
        return done;
    }

    Done groove_drag() {
        Done done;
        const Groove groove(*inner());
        const QPoint p = on_groove(dice_.between(groove.start - 5, groove.end + 25));
        const int distance = random_distance(p);
        note(QStringLiteral("drag from the groove at %1,%2 by %3 px")
                 .arg(p.x())
                 .arg(p.y())
                 .arg(distance));
        if (misses_inner(p, done))
            return done;
        const bool reached = press(p);
        drag(p, distance);
        release(p + by(distance));
        done.failure = missed(p, reached);
        return done;
    }

    Done wheel() {
        Done done;
        done.order = Done::Together;
        static const QList<std::pair<Qt::KeyboardModifiers, const char*>> modifiers{
            {Qt::NoModifier, "no key"},
            {Qt::ShiftModifier, "Shift"},
            {Qt::ControlModifier, "Control"},
            {Qt::AltModifier, "Alt"},
            {Qt::AltModifier | Qt::ShiftModifier, "Alt+Shift"},
            {Qt::AltModifier | Qt::ControlModifier, "Alt+Control"},
        };
        static const QList<int> deltas{120, 120, 240, 60, 15};
        const auto& [keys, name] = modifiers[dice_.below(int(modifiers.size()))];
        const int delta = dice_.sign() * deltas[dice_.below(int(deltas.size()))];
        // With Alt held, Qt's X11 and Windows plugins hand on the vertical wheel as a horizontal
        // one; a plain horizontal wheel now and then too.
        const bool sideways = (keys & Qt::AltModifier) || dice_.chance(10);
        const QPoint angle = sideways ? QPoint(delta, 0) : QPoint(0, delta);
        const Groove groove(*inner());
        const QPoint p = on_groove(dice_.between(groove.start, groove.end));
        note(QStringLiteral("wheel %1 %2 with %3 at %4,%5")
                 .arg(sideways ? "sideways" : "")
                 .arg(delta)
                 .arg(name)
                 .arg(p.x())
                 .arg(p.y()));
        const QPointF at = in_window(inner(), p);
        QWheelEvent event(at, window_.mapToGlobal(at), QPoint(), angle, Qt::NoButton, keys,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(window_.windowHandle(), &event);
        return done;
    }

    // A number a user might type into a label of that role.
    double typed_number(const Editable& e) {
        const double min = driven_->minimum();
        const double max = driven_->maximum();
        const double span = std::max(max - min, 1.0);
        double lo = min - span / 10;
        double hi = max + span / 10;
        if (e.role == Editable::RangeEnd) {
            // Range ends that keep a range to play on.
            lo = e.index == 0 ? min - span / 2 : min + span / 4;
            hi = e.index == 0 ? max - span / 4 : max + span / 2;
        }
        const double t = lo + (hi - lo) * double(dice_.below(10001)) / 10000;
        return driven_->whole() ? std::round(t) : std::round(t * 100) / 100;
    }

    // Where a click gives a label the focus, in its own coordinates: inside the widget and off
    // the handles, whose presses are the slider's, at its centre where it can be; none where the
    // label has no such point.
    std::optional<QPoint> point_on(const SliderLabel* label) const {
        const QRect seen =
            QRect(label->mapTo(widget_, QPoint(0, 0)), label->size()).intersected(widget_->rect());
        QList<QPoint> tries{seen.center()};
        for (int x = seen.left() + 2; x <= seen.right() - 2; x += 3)
            tries.append(QPoint(x, seen.center().y()));
        for (const QPoint& w : std::as_const(tries)) {
            const QPoint p = inner()->mapFrom(widget_, w);
            bool on_handle = false;
            for (const QRect& r : driven_->handles())
                on_handle |= r.contains(p);
            if (!on_handle)
                return label->mapFrom(widget_, w);
        }
        return std::nullopt;
    }

    // Clicks a label at `c`, as a user would, and answers the label that took the focus: the one
    // clicked, or one standing over it.
    std::optional<Editable> focus_label(QPoint c, const Editable& e) {
        QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          in_window(e.label, c));
        const QWidget* focus = QApplication::focusWidget();
        for (const Editable& label : driven_->editable())
            if (focus && (focus == label.label || focus->parentWidget() == label.label))
                return label;
        return std::nullopt;
    }

    // Ends an edit with Return, or now and then by leaving the label with Tab.
    void finish_edit() {
        QTest::keyClick(window_.windowHandle(), dice_.chance(80) ? Qt::Key_Return : Qt::Key_Tab);
    }

    // The value model after a number `typed` reached the label `e` (none: the label was left as
    // it was), from the positions and values before.
    QString typed_model(const Editable& e, std::optional<double> typed,
                        const QList<double>& positions, const QList<double>& values) {
        QList<double> want_positions = positions;
        QList<double> want_values = values;
        const double t = typed.value_or(0);
        const double number = driven_->cast(driven_->clamped(t));
        if (!typed) {
        } else if (e.role == Editable::Handle) {
            const auto [lo, hi] = in_order_bounds(positions, e.index, driven_->step());
            const double placed = std::min(hi, std::max(lo, number));
            want_positions[e.index] = placed;
            if (inner()->hasTracking()) {
                for (double& p : want_positions)
                    p = driven_->clamped(p);
                want_values = want_positions;
            }
        } else if (e.role == Editable::ValueEnd) {
            (e.index == 0 ? want_values.front() : want_values.back()) = number;
            want_positions = want_values;
        } else {
            return {};
        }
        // The label's own number, rounded to its decimals, is what reaches the slider.
        const double tolerance = 1e-9 * std::max(1.0, driven_->maximum() - driven_->minimum());
        const auto differ = [&](const QList<double>& a, const QList<double>& b) {
            for (int j = 0; j < a.size(); ++j)
                if (std::abs(a[j] - b[j]) > tolerance)
                    return true;
            return false;
        };
        if (differ(driven_->positions(), want_positions) || differ(driven_->values(), want_values))
            return QStringLiteral("%1 reached %2: the positions are %3 and the values %4, where "
                                  "the model puts them at %5 and %6")
                .arg(typed ? QString::number(t, 'g', 12) : QStringLiteral("nothing"), label_name(e))
                .arg(numbers(driven_->positions()), numbers(driven_->values()),
                     numbers(want_positions), numbers(want_values));
        return {};
    }

    QString label_name(const Editable& e) const {
        switch (e.role) {
        case Editable::Handle:
            return QStringLiteral("the label of handle %1").arg(e.index);
        case Editable::RangeEnd:
            return e.index == 0 ? QStringLiteral("the minimum's label")
                                : QStringLiteral("the maximum's label");
        case Editable::ValueEnd:
            return e.index == 0 ? QStringLiteral("the first value's label")
                                : QStringLiteral("the last value's label");
        case Editable::Value:
            break;
        }
        return QStringLiteral("the value's label");
    }

    // Types into a label or steps it with keys, and ends the edit.
    Done edit_label(bool typing) {
        Done done;
        const QList<Editable> labels = driven_->editable();
        if (labels.isEmpty()) {
            note(QStringLiteral("no label to edit"));
            done.order = Done::Nothing;
            return done;
        }
        const Editable chosen = labels[dice_.below(int(labels.size()))];
        static const QList<Qt::Key> steps{Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
                                          Qt::Key_PageDown};
        const QString text = QString::number(typed_number(chosen), 'f', chosen.label->decimals());
        const Qt::Key key = steps[dice_.below(int(steps.size()))];
        const int times = dice_.between(1, 3);
        note(typing ? QStringLiteral("%1 typed into %2").arg(text, label_name(chosen))
                    : QStringLiteral("key %1 pressed %2 times in %3")
                          .arg(QKeySequence(key).toString())
                          .arg(times)
                          .arg(label_name(chosen)));
        const QList<double> positions = driven_->positions();
        const QList<double> values = driven_->values();
        const std::optional<QPoint> at = point_on(chosen.label);
        if (!at) {
            note(history_.takeLast() + QStringLiteral(", which stands over the handles only"));
            done.order = Done::Nothing;
            return done;
        }
        const std::optional<Editable> focused = focus_label(*at, chosen);
        if (!focused) {
            done.failure = QStringLiteral("a click on the label gave no label the focus");
            return done;
        }
        const Editable e = *focused;
        if (e.label != chosen.label)
            note(history_.takeLast() + QStringLiteral(", which the click found under ") +
                 label_name(e));
        done.order = e.role == Editable::ValueEnd ? Done::AsTyped : Done::OneHandle;
        // Keys the label refuses (a number out of its range, a step past an end) leave it as it
        // was, and a label left as it was hands nothing back.
        bool edited = false;
        const QMetaObject::Connection typed = QObject::connect(
            e.label->findChild<QLineEdit*>(), &QLineEdit::textEdited, [&edited] { edited = true; });
        const double shown = e.label->value();
        if (typing) {
            QTest::keyClick(window_.windowHandle(), Qt::Key_A, Qt::ControlModifier);
            for (const QChar c : text)
                QTest::keyClick(window_.windowHandle(), c.toLatin1());
        } else {
            for (int k = 0; k < times; ++k)
                QTest::keyClick(window_.windowHandle(), key);
        }
        QObject::disconnect(typed);
        // The number the label holds when the edit ends: out of its range, the last one it took.
        const double reached = e.label->value();
        if (!typing)
            edited = reached != shown;
        finish_edit();
        done.failure =
            typed_model(e, edited ? std::optional(reached) : std::nullopt, positions, values);
        return done;
    }

    Done keys() {
        Done done;
        static const QList<Qt::Key> keys{Qt::Key_Left, Qt::Key_Right,  Qt::Key_Up,
                                         Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                         Qt::Key_Home, Qt::Key_End,    Qt::Key_Plus};
        const Qt::Key key = keys[dice_.below(int(keys.size()))];
        QWidget* focus = QApplication::focusWidget();
        note(QStringLiteral("key %1 to %2")
                 .arg(QKeySequence(key).toString(),
                      focus ? QString::fromLatin1(focus->metaObject()->className())
                            : QStringLiteral("nothing")));
        // The range sliders leave keys to their parent; the one-handle slider's own toolkit
        // slider takes them.
        done.order = driven_->is_range() ? Done::Nothing : Done::OneHandle;
        QTest::keyClick(window_.windowHandle(), key);
        return done;
    }

    QString order_kept(const QList<double>& before, Done::Order order) const {
        const QList<double> after = driven_->positions();
        if (order == Done::AsTyped || after.size() != before.size())
            return {};
        if (order == Done::Nothing) {
            if (after != before)
                return QStringLiteral("the step moved handles");
            return {};
        }
        const double step = driven_->step();
        for (int i = 0; i + 1 < before.size(); ++i) {
            if (squeezed(before, i, step) || squeezed(before, i + 1, step))
                continue;
            if (before[i] <= before[i + 1] && after[i] > after[i + 1])
                return QStringLiteral("handles %1 and %2 stood in order and now are crossed")
                    .arg(i)
                    .arg(i + 1);
            if (order == Done::Together && before[i] > before[i + 1] && after[i] <= after[i + 1])
                return QStringLiteral("handles %1 and %2, crossed, moved together into order")
                    .arg(i)
                    .arg(i + 1);
        }
        return {};
    }

    // The checks that hold after every step.
    QString invariants() const {
        const double min = driven_->minimum();
        const double max = driven_->maximum();
        const QList<double> values = driven_->values();
        for (int i = 0; i < values.size(); ++i)
            if (!(values[i] >= min && values[i] <= max))
                return QStringLiteral("value %1 of handle %2 lies outside %3..%4")
                    .arg(values[i])
                    .arg(i)
                    .arg(min)
                    .arg(max);
        for (const Shown& s : driven_->shown()) {
            // The number to the label's decimals (-0.001 reads 0.00), inside its range.
            const double n = std::clamp(s.number, s.label->minimum(), s.label->maximum());
            const double unit = std::pow(10.0, -s.label->decimals());
            const double read = s.label->valueFromText(s.label->cleanText());
            if (!(std::abs(read - n) <= unit / 2 * (1 + 1e-9)))
                return QStringLiteral("a label reads %1 for %2").arg(s.label->cleanText()).arg(n);
            // A handle label whole wherever the widget is as large as it, and every label whole
            // at the widget's size hint.
            const QSize size = s.label->size();
            const bool fits =
                size.width() <= widget_->width() && size.height() <= widget_->height();
            if ((at_hint() || (s.handle && fits)) && !widget_->rect().contains(s.label->geometry()))
                return QStringLiteral("label %1 at %2 is cut by the widget's %3x%4%5")
                    .arg(s.label->cleanText(), rect_text(s.label->geometry()))
                    .arg(widget_->width())
                    .arg(widget_->height())
                    .arg(at_hint() ? QStringLiteral(" at its size hint") : QString());
            if (s.label->fontMetrics().horizontalAdvance(s.label->text()) >= s.label->width())
                return QStringLiteral("label %1 is too narrow for its text")
                    .arg(s.label->cleanText());
        }
        // Beside the handles wherever the widget has the room its size hint asks for.
        const QSize hint = widget_->sizeHint();
        if (driven_->horizontal() ? widget_->height() < hint.height()
                                  : widget_->width() < hint.width())
            return {};
        const QRect band = driven_->band();
        for (const SliderLabel* label : driven_->beside()) {
            const QRect g = label->geometry();
            const bool over = driven_->horizontal()
                                  ? g.top() <= band.bottom() && g.bottom() >= band.top()
                                  : g.left() <= band.right() && g.right() >= band.left();
            if (over)
                return QStringLiteral("label %1 at %2 stands over the handles at %3 in the "
                                      "widget's %4x%5")
                    .arg(label->cleanText(), rect_text(g), rect_text(band))
                    .arg(widget_->width())
                    .arg(widget_->height());
        }
        return {};
    }

    // Whether the widget follows its size hint across its axis.
    bool at_hint() const { return family_.across == 0; }

    // A press at each handle's centre reaches the slider, whatever stands there: sent with the
    // right button, which takes and moves nothing.
    QString centres_reach_the_slider() {
        const NoContextMenus no_menus;
        const QList<QRect> rects = driven_->handles();
        for (int i = 0; i < rects.size(); ++i) {
            const QPoint c = rects[i].center();
            const int before = presses_.presses;
            const QPoint at = in_window(inner(), c);
            const QWidget* there = window_.childAt(at);
            QTest::mousePress(window_.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
            QTest::mouseRelease(window_.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
            if (presses_.presses == before)
                return QStringLiteral("a press at the centre of handle %1, at %2,%3, went to %4, "
                                      "not to the slider, in the widget's %5x%6")
                    .arg(i)
                    .arg(c.x())
                    .arg(c.y())
                    .arg(there ? QString::fromLatin1(there->metaObject()->className())
                               : QStringLiteral("nothing"))
                    .arg(widget_->width())
                    .arg(widget_->height());
        }
        return {};
    }

    const Family& family_;
    Dice dice_;
    PressCounter presses_;
    QWidget window_;
    std::unique_ptr<Driven> driven_;
    QWidget* widget_ = nullptr;
    QStringList history_;
};

} // namespace

Q_DECLARE_METATYPE(Family)

class TestSliderRandomInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        QApplication::setWheelScrollLines(3);
    }

    void random_input_keeps_the_invariants_data();
    void random_input_keeps_the_invariants();
};

void TestSliderRandomInput::random_input_keeps_the_invariants_data() {
    QTest::addColumn<int>("family");
    const QList<Family> all = families();
    for (int f = 0; f < all.size(); ++f)
        QTest::newRow(all[f].name.constData()) << f;
}

void TestSliderRandomInput::random_input_keeps_the_invariants() {
    QFETCH(int, family);
    const quint64 seed = environment_number("VARIONNE_SLIDER_SEED", DEFAULT_SEED);
    const int steps = int(environment_number("VARIONNE_SLIDER_STEPS", DEFAULT_STEPS));
    const Family chosen = families()[family];
    // Each family its own numbers, so that a family's steps do not depend on the others.
    Run run(chosen, seed * 1000003 + quint64(family));
    QVERIFY(run.show());
    const auto fail = [&](const QString& failure) {
        return QStringLiteral("seed %1, family \"%2\", %3\n  run again with "
                              "VARIONNE_SLIDER_SEED=%1")
            .arg(seed)
            .arg(QString::fromLatin1(chosen.name), failure);
    };
    const QString start = run.check_start();
    QVERIFY2(start.isEmpty(), qPrintable(fail(QStringLiteral("at the start: ") + start)));
    for (int n = 1; n <= steps; ++n) {
        const QString failure = run.step(n);
        QVERIFY2(failure.isEmpty(), qPrintable(fail(failure)));
    }
}

QTEST_MAIN(TestSliderRandomInput)
#include "test_slider_random_input.moc"
