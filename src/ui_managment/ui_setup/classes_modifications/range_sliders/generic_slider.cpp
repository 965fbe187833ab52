// A QSlider that keeps its own value model in doubles and shows the style only an integer
// picture of itself.
#include "ui_managment/ui_setup/classes_modifications/range_sliders/generic_slider.h"

#include "ui_managment/ui_setup/classes_modifications/range_sliders/range_style.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStylePainter>
#include <QSysInfo>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace generic_slider;

namespace {

// Into the int range, toward zero; a value that is not a number never gets here.
int saturated_int(double value) {
    // Works on the negated comparison so that everything at or above INT_MAX saturates there.
    // Example: 3e9 gives INT_MAX, and -2.7 truncates to -2.
    if (!(value < double(INT_MAX)))
        return INT_MAX;
    if (!(value > double(INT_MIN)))
        return INT_MIN;
    return int(std::trunc(value));
}

// -delta without overflowing on the int minimum.
int negated(int delta) {
    // -INT_MIN does not fit an int, so it saturates to INT_MAX. Every other int negates exactly,
    // for example -120 gives 120.
    return delta == INT_MIN ? INT_MAX : -delta;
}

// Tick marks that stand closer than this many pixels run together into a solid bar.
constexpr double MIN_TICK_SPACING = 4;

// The smallest whole multiple of `interval` whose marks stand MIN_TICK_SPACING pixels apart or
// more, where marks `interval` apart stand `pixels` apart.
double thinned(double interval, double pixels) {
    // Example: interval 10 with marks 1.5 px apart gives ceil(4 / 1.5) = 3, so the interval
    // becomes 30 and the marks stand 4.5 px apart. An interval already spaced 4 px or more comes
    // back unchanged.
    return pixels < MIN_TICK_SPACING ? interval * std::ceil(MIN_TICK_SPACING / pixels) : interval;
}

// The integer before the first dot: "12.6.1" gives 12. A text whose first section is not an
// integer, such as "abc" or "", gives nullopt.
std::optional<int> leading_number(const QString& text) {
    bool ok = false;
    const int number = text.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// On Apple platforms the name is fixed to exactly "Darwin", the spelling use_mac_slider_patch
// compares against. Elsewhere the kernel type is returned, and the patch applies only if that is
// exactly "Darwin".
QString operating_system_name() {
#ifdef Q_OS_DARWIN
    return QStringLiteral("Darwin");
#else
    return QSysInfo::kernelType();
#endif
}

// On macOS this is the product version, so a text like "12.3" yields the major 12 that
// use_mac_slider_patch requires to be 12 or more. Elsewhere it is the kernel version.
QString operating_system_release() {
#ifdef Q_OS_MACOS
    return QSysInfo::productVersion();
#else
    return QSysInfo::kernelVersion();
#endif
}

// An unset variable gives nullopt, which use_mac_slider_patch reads as "0". A variable set but
// empty gives "", which is not one of the "off" words and so turns the patch on.
std::optional<QString> patch_variable() {
    if (!qEnvironmentVariableIsSet("USE_MAC_SLIDER_PATCH"))
        return std::nullopt;
    return qEnvironmentVariable("USE_MAC_SLIDER_PATCH");
}

} // namespace

namespace generic_slider {

bool use_mac_slider_patch(const QString& toolkit_version, const QString& os_name,
                          const QString& os_release,
                          const std::optional<QString>& environment_value) {
    if (toolkit_version.isEmpty())
        return false;
    const std::optional<int> major = leading_number(toolkit_version);
    // Example: "5.15.2" passes with major 5; "6.5.0" stops here with false.
    if (!major || *major >= 6)
        return false;
    if (os_name != QLatin1String("Darwin"))
        return false;
    const std::optional<int> release = leading_number(os_release);
    if (!release || *release < 12)
        return false;
    const QString value = environment_value.value_or(QStringLiteral("0"));
    return value != QLatin1String("0") && value != QLatin1String("False") &&
           value != QLatin1String("false");
}

// Computed once during static initialization, from the runtime library version, the OS and the
// environment as they are at load time.
const bool USE_MAC_SLIDER_PATCH =
    use_mac_slider_patch(QString::fromLatin1(qVersion()), operating_system_name(),
                         operating_system_release(), patch_variable());

QPoint _event_position(const QEvent* ev) {
    // Mouse, hover and wheel events all derive from QSinglePointEvent. Their floating position is
    // rounded by toPoint.
    if (const auto* point_event = dynamic_cast<const QSinglePointEvent*>(ev))
        return point_event->position().toPoint();
    return QPoint();
}

double _sliderValueFromPosition(double min, double max, double position, int span,
                                bool upsideDown) {
    // Positions before the start, and spans with no length, clamp to the leading end without
    // dividing.
    if (span <= 0 || position <= 0)
        return upsideDown ? max : min;
    if (position >= span)
        return upsideDown ? min : max;
    // Example: min 0, max 100, position 30 of span 120 gives tmp = 100 * 0.25 = 25. The result is
    // 25, or 75 upside down.
    const double tmp = (max - min) * (position / span);
    return upsideDown ? max - tmp : tmp + min;
}

} // namespace generic_slider

GenericSlider::GenericSlider(ValueKind kind, QWidget* parent) : QSlider(parent), kind_(kind) {
    // Hover events only arrive with WA_Hover set, and event() relies on them for _hoverControl.
    setAttribute(Qt::WA_Hover);
    // QWidget's setter is named explicitly so the virtual setStyleSheet is not dispatched from the
    // constructor. The patch, when this process uses it, replaces the empty sheet.
    QWidget::setStyleSheet(QString());
    if (USE_MAC_SLIDER_PATCH)
        QWidget::setStyleSheet(range_style::MONTEREY_SLIDER_STYLES_FIX);
}

GenericSlider::GenericSlider(ValueKind kind, Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent), kind_(kind) {
    setAttribute(Qt::WA_Hover);
    QWidget::setStyleSheet(QString());
    if (USE_MAC_SLIDER_PATCH)
        QWidget::setStyleSheet(range_style::MONTEREY_SLIDER_STYLES_FIX);
}

void GenericSlider::applyMacStylePatch() {
    // Goes through the virtual setter, so a subclass's override sees the patch sheet. paintEvent
    // later detects the patch by finding this text in styleSheet().
    setStyleSheet(range_style::MONTEREY_SLIDER_STYLES_FIX);
}

void GenericSlider::setStyleSheet(const QString& styleSheet) {
    QWidget::setStyleSheet(styleSheet);
}

// --- value model ----------------------------------------------------------------------------

void GenericSlider::setValue(double value) {
    // A one-element list, the shape of a one-handle slider's value.
    _setValues({value});
}

void GenericSlider::_setValues(const QList<double>& value) {
    const QList<double> bounded = _bound(value);
    // Nothing to do only when both lists already match. A value equal to the target, but with a
    // position left elsewhere by a tracking-off drag, still commits.
    if (_value == bounded && _position == bounded)
        return;
    _value = bounded;
    // Example: value 5, position 7 after such a drag; setValue(5) snaps the position back to 5,
    // emits sliderMoved if the slider is down, then valueChanged.
    if (_position != bounded) {
        _setPosition(bounded);
        if (isSliderDown())
            _emitSliderMoved();
    }
    // The position is updated before this hook and the signal, so handlers that read
    // sliderPosition() see the committed one.
    sliderChange(SliderValueChange);
    _emitValueChanged();
}

void GenericSlider::setSliderPosition(double pos) {
    const double bounded = _bound(pos);
    // Only a one-element position can be recognised as already there; a longer list is always
    // replaced.
    if (_position.size() == 1 && _position.front() == bounded)
        return;
    _setPosition({bounded});
    _doSliderMove();
}

void GenericSlider::setSingleStep(double step) {
    // Equal steps skip _setSteps, so sliderChange(SliderStepsChange) fires only on a real change.
    if (step != _singleStep)
        _setSteps(step, _pageStep);
}

void GenericSlider::setPageStep(double step) {
    if (step != _pageStep)
        _setSteps(_singleStep, step);
}

double GenericSlider::rangeEnd_(double end, double current) const {
    // A range end that is not a number keeps the end it would replace: taken, it would make
    // both ends and every value bounded by them no number either.
    if (std::isnan(end))
        return current;
    if (kind_ != ValueKind::Integer) {
        // So does an infinite one on a real slider: the wheel's and the groove's steps are a
        // share of the range, and an infinite range makes them infinite or no number.
        return std::isinf(end) ? current : end;
    }
    // Saturated, as values are, so that every value and position fits an int.
    return std::clamp(std::nearbyint(end), double(INT_MIN), double(INT_MAX));
}

void GenericSlider::setMinimum(double min) {
    min = rangeEnd_(min, _minimum);
    // A minimum above the maximum drags the maximum with it. Example: min 120 with max 99 gives
    // the range 120..120.
    setRange(min, min > _maximum ? min : _maximum);
}

void GenericSlider::setMaximum(double max) {
    max = rangeEnd_(max, _maximum);
    // Likewise a maximum below the minimum pulls the minimum down: max -5 with min 0 gives -5..-5.
    setRange(max < _minimum ? max : _minimum, max);
}

void GenericSlider::setRange(double min, double max_) {
    min = rangeEnd_(min, _minimum);
    max_ = rangeEnd_(max_, _maximum);
    const double old_min = _minimum;
    _minimum = _type_cast(min);
    const double old_max = _maximum;
    // The maximum is compared with the sanitised min before casting, so the maximum can never end
    // up below the minimum.
    _maximum = _type_cast(max_ > min ? max_ : min);
    if (_minimum != old_min || _maximum != old_max) {
        sliderChange(SliderRangeChange);
        _emitRangeChanged();
        // The committed values, not the positions, are re-bounded. Example: range narrowed to
        // 0..50 with value 80 commits 50 and emits valueChanged; a value already inside emits
        // nothing further.
        _setValues(_value);
    }
}

void GenericSlider::setTickInterval(double ts) {
    // A negative interval and one that is not a number both fail the test and store 0.
    _tickInterval = ts > 0 ? ts : 0;
    update();
}

void GenericSlider::setInvertedAppearance(bool inverted) {
    _inverted_appearance = inverted;
    update();
}

void GenericSlider::triggerAction(SliderAction) {
    // The action is ignored: every caller has already placed the position, and this only commits
    // it through _setValues.
    _setValues(_position);
}

double GenericSlider::_type_cast(double val) const {
    // std::nearbyint follows the current rounding mode; under the default mode 2.5 gives 2 and 3.5
    // gives 4.
    return kind_ == ValueKind::Integer ? std::nearbyint(val) : val;
}

void GenericSlider::_setPosition(const QList<double>& val) {
    _position = val;
}

double GenericSlider::_bound(double value) const {
    const double upper = value < _maximum ? value : _maximum;
    // Example: range 0..99 bounds 120 to 99 and -3 to 0; on an Integer slider 4.6 becomes 5.
    return _type_cast(upper > _minimum ? upper : _minimum);
}

QList<double> GenericSlider::_bound(const QList<double>& value) const {
    QList<double> bounded;
    bounded.reserve(value.size());
    for (double element : value)
        bounded.append(_bound(element));
    return bounded;
}

int GenericSlider::_to_qinteger_space(double val, std::optional<double> _max) const {
    // A missing or zero size falls back to MAX_DISPLAY (5000).
    const double size = (_max && *_max != 0) ? *_max : double(MAX_DISPLAY);
    const double range = _maximum - _minimum;
    if (range == 0)
        return saturated_int(_minimum);
    // Example: range 0..200 with val 50 gives 50 / 200 * 5000 = 1250. Positions are passed
    // relative to _minimum, steps as they are.
    double scaled = val / range * size;
    if (!(scaled < double(QOVERFLOW)))
        scaled = QOVERFLOW;
    return saturated_int(scaled);
}

void GenericSlider::_setSteps(double single, double page) {
    // The setters compare before calling here, so this always notifies the toolkit through
    // sliderChange.
    _singleStep = single;
    _pageStep = page;
    sliderChange(SliderStepsChange);
}

void GenericSlider::_doSliderMove() {
    // With tracking off only the position moved, and a repaint is all that shows it.
    if (!hasTracking())
        update();
    if (isSliderDown())
        _emitSliderMoved();
    // The commit finds the position already equal to the bounded value, so _setValues emits no
    // second sliderMoved.
    if (hasTracking())
        triggerAction(SliderMove);
}

double GenericSlider::_effectiveSingleStep() const {
    // Example: a single step of 0.5 with the multiplier of 1 set in this class gives 0.5.
    return _singleStep * _repeatMultiplier;
}

double GenericSlider::_overflowSafeAdd(double add) const {
    // Steps from element 0 of the committed value, not from the position.
    const double base = _value.front();
    const double sum = base + add;
    if (add > 0 && sum < base)
        return _maximum;
    if (add < 0 && sum > base)
        return _minimum;
    return sum;
}

// --- painting and style option ----------------------------------------------------------------

void GenericSlider::initStyleOption(QStyleOptionSlider* option) const {
    if (!option)
        return;
    option->initFrom(this);
    option->subControls = SC_NONE;
    option->activeSubControls = SC_NONE;
    option->orientation = orientation();
    option->tickPosition = tickPosition();
    const bool horizontal = orientation() == Qt::Horizontal;
    // A horizontal slider runs upside down when exactly one of inverted appearance and
    // right-to-left layout holds. A vertical slider is upside down unless inverted, which puts its
    // maximum at the top.
    option->upsideDown = horizontal ? invertedAppearance() != (option->direction == Qt::RightToLeft)
                                    : !invertedAppearance();
    // The handle is placed from upsideDown alone.
    option->direction = Qt::LeftToRight;
    if (horizontal)
        option->state |= QStyle::State_Horizontal;
    // The style sees only 0..MAX_DISPLAY. The toolkit's int model is never copied into the option.
    option->minimum = 0;
    option->maximum = MAX_DISPLAY;
    option->tickInterval = _to_qinteger_space(_tickInterval);
    option->pageStep = _to_qinteger_space(_pageStep);
    option->singleStep = _to_qinteger_space(_singleStep);
    // Runs after both steps are written, because the thinning reads them from the option.
    option->tickInterval = thinnedTickInterval_(*option);
    _fixStyleOption(option);
}

// The style draws a mark every tick interval of the integer space; without one every single step,
// or every page step where single steps stand closer than 3 pixels, and every unit where that is
// 0 as well (so Qt's styles choose). On a wide range these marks stand a pixel apart or less and
// draw a bar: the interval is then widened by a whole factor, a multiple of the slider's own
// interval where it has one, until the marks stand apart.
int GenericSlider::thinnedTickInterval_(const QStyleOptionSlider& option) const {
    const double range = _maximum - _minimum;
    // A range that is empty, reversed or infinite gives no pixel spacing to work with, so the
    // interval stays as converted.
    if (option.tickPosition == NoTicks || !(range > 0) || !std::isfinite(range))
        return option.tickInterval;
    const int available = style()->pixelMetric(QStyle::PM_SliderSpaceAvailable, &option, this);
    if (available <= 0)
        return option.tickInterval;
    if (_tickInterval > 0)
        return _to_qinteger_space(thinned(_tickInterval, _tickInterval / range * available));
    const auto pixels = [&](double interval) { return interval * available / MAX_DISPLAY; };
    // Example: range 0..100000, single step 1, page step 10: both convert to 0 in the integer
    // space, so the interval falls to 1. With 625 px that is 0.125 px per mark, widened by ceil(4
    // / 0.125) to 32.
    double interval = option.singleStep;
    if (pixels(interval) < 3)
        interval = option.pageStep;
    if (interval == 0)
        interval = 1;
    if (!(interval > 0) || !(pixels(interval) < MIN_TICK_SPACING))
        return option.tickInterval;
    return saturated_int(thinned(interval, pixels(interval)));
}

void GenericSlider::_fixStyleOption(QStyleOptionSlider* option) const {
    // Measured from the minimum so that the integer space starts at 0. Example: range 50..150 with
    // position 75 gives 25 / 100 * 5000 = 1250.
    option->sliderPosition = _to_qinteger_space(_position.front() - _minimum);
    option->sliderValue = _to_qinteger_space(_value.front() - _minimum);
}

QStyleOptionSlider GenericSlider::_styleOption() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return option;
}

void GenericSlider::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    // One option for both passes; the handle is drawn last so that it covers the groove and the
    // marks.
    QStyleOptionSlider opt = _styleOption();
    opt.subControls = SC_GROOVE;
    if (opt.tickPosition != QSlider::NoTicks)
        opt.subControls |= SC_TICKMARKS;
    painter.drawComplexControl(CC_SLIDER, opt);
    // The patch is recognised by its text inside the current style sheet, so a sheet that merely
    // contains it counts too.
    if (opt.tickPosition != QSlider::NoTicks &&
        styleSheet().contains(range_style::MONTEREY_SLIDER_STYLES_FIX))
        drawPatchTickMarks_(painter);
    _draw_handle(painter, opt);
}

// The patch's style sheet hides the style's own tick marks, so the slider draws them: evenly
// from one end of the widget to the other, one per interval plus one, and no closer together than
// the style's marks.
void GenericSlider::drawPatchTickMarks_(QStylePainter& painter) {
    // The fallback is the page step truncated to a whole number of value units; an interval of 0
    // or less, or one that is not finite, draws nothing.
    double interval = _tickInterval != 0 ? _tickInterval : std::trunc(_pageStep);
    if (!(interval > 0) || !std::isfinite(interval))
        return;
    const double range = _maximum - _minimum;
    const int length = orientation() == Qt::Vertical ? height() : width();
    if (range > 0 && length > 0)
        interval = thinned(interval, interval / range * length);
    // Counts marks at both ends. Example: range 0..100 with interval 10 gives floor(110 / 10) = 11
    // marks.
    double count = std::floor((range + interval) / interval);
    // A huge range would never end.
    count = std::min(count, double(length));
    if (!(count >= 1))
        return;
    const int marks = int(count);
    painter.setPen(QColor(QStringLiteral("#C7C7C7")));
    for (int i = 0; i < marks; ++i) {
        // One mark stands at the leading end.
        const auto along = [&](int extent) {
            // A single mark sits at pixel 1, without dividing by zero. Otherwise, with 11 marks on
            // a width of 200, x runs trunc(197 * i / 10) + 1, giving 1, 20, …, 198.
            return marks == 1 ? 1 : int(std::trunc(double(extent) * i / (marks - 1))) + 1;
        };
        if (orientation() == Qt::Vertical) {
            const int y = along(height() - 8);
            const int x = rect().center().x();
            painter.drawRect(x - 3, y, 6, 1);
        } else {
            const int x = along(width() - 3);
            const int y = rect().center().y();
            painter.drawRect(x, y - 3, 1, 6);
        }
    }
}

void GenericSlider::_draw_handle(QStylePainter& painter, QStyleOptionSlider& opt) {
    opt.subControls = SC_HANDLE;
    // A pressed control is drawn sunken and active; otherwise the hovered control, if any, is
    // highlighted.
    if (_pressedControl != SC_NONE) {
        opt.activeSubControls = _pressedControl;
        opt.state |= QStyle::State_Sunken;
    } else {
        opt.activeSubControls = _hoverControl;
    }
    painter.drawComplexControl(CC_SLIDER, opt);
}

// --- pointer input ----------------------------------------------------------------------------

bool GenericSlider::event(QEvent* ev) {
    switch (ev->type()) {
    case QEvent::WindowActivate:
        // The active state changes how the style draws the slider, so the slider repaints.
        update();
        break;
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        _updateHoverControl(_event_position(ev));
        break;
    case QEvent::HoverLeave: {
        _hoverControl = SC_NONE;
        const QRect lastHoverRect = _hoverRect;
        _hoverRect = QRect();
        // Only the rectangle that was highlighted needs repainting once the hover is cleared.
        update(lastHoverRect);
        break;
    }
    default:
        break;
    }
    // Every event still reaches QSlider, so the toolkit's own handling is kept.
    return QSlider::event(ev);
}

void GenericSlider::mousePressEvent(QMouseEvent* ev) {
    // The XOR drops the button just pressed from the held set. Example: left already held and
    // right pressed gives a nonzero left, and the press is ignored; a slider with an empty range
    // ignores every press.
    if (_minimum == _maximum || (ev->buttons() ^ ev->button()).toInt() != 0) {
        ev->ignore();
        return;
    }
    ev->accept();
    const QPoint pos = _event_position(ev);
    if (ev->button() == Qt::LeftButton || ev->button() == Qt::MiddleButton) {
        _updatePressedControl(pos);
        // The press jumps the handle so that its centre lands under the pointer, then commits even
        // with tracking off. The slider is not down yet, so the jump emits no sliderMoved.
        if (_pressedControl == SC_HANDLE) {
            const QStyleOptionSlider opt = _styleOption();
            const QRect sr = style()->subControlRect(CC_SLIDER, &opt, SC_HANDLE, this);
            const QPoint offset = sr.center() - sr.topLeft();
            setSliderPosition(_pixelPosToRangeValue(_pick(pos - offset)));
            triggerAction(SliderMove);
            setRepeatAction(SliderNoAction);
        }
        update();
    } else {
        // Other buttons go on to the parent.
        ev->ignore();
    }
    if (_pressedControl != SC_NONE) {
        setRepeatAction(SliderNoAction);
        // Taken after the jump, so a drag keeps the grip point where the press put it.
        _setClickOffset(pos);
        update();
        // Marking the slider down last makes later moves emit sliderMoved.
        setSliderDown(true);
    }
}

void GenericSlider::mouseMoveEvent(QMouseEvent* ev) {
    if (_pressedControl == SC_NONE) {
        ev->ignore();
        return;
    }
    ev->accept();
    const int p = _pick(_event_position(ev));
    // The pointer pixel minus the grip offset is where the handle's leading edge belongs.
    setSliderPosition(_pixelPosToRangeValue(p - _clickOffset));
}

void GenericSlider::mouseReleaseEvent(QMouseEvent* ev) {
    // A release counts only once every button is up; releasing one of several held buttons is
    // ignored.
    if (_pressedControl == SC_NONE || ev->buttons() != Qt::NoButton) {
        ev->ignore();
        return;
    }
    ev->accept();
    const QStyle::SubControl oldPressed = _pressedControl;
    _pressedControl = SC_NONE;
    setRepeatAction(SliderNoAction);
    if (oldPressed != SC_NONE) {
        setSliderDown(false);
        // A drag with tracking off moved only the position; the release commits it.
        if (_position != _value)
            triggerAction(SliderMove);
    }
    update();
}

int GenericSlider::_pick(const QPoint& pt) const {
    return orientation() == Qt::Horizontal ? pt.x() : pt.y();
}

bool GenericSlider::_updateHoverControl(const QPoint& pos) {
    const QRect lastHoverRect = _hoverRect;
    const QStyle::SubControl lastHoverControl = _hoverControl;
    const bool doesHover = testAttribute(Qt::WA_Hover);
    // The rectangles are repainted only when the kind of control under the pointer changes, not on
    // each move inside the same control.
    if (_newHoverControl(pos) != lastHoverControl && doesHover) {
        update(lastHoverRect);
        update(_hoverRect);
        return true;
    }
    // With the same control still hovered, this is false while hover is on and true while it is
    // off.
    return !doesHover;
}

QStyle::SubControl GenericSlider::_newHoverControl(const QPoint& pos) {
    QStyleOptionSlider opt = _styleOption();
    opt.subControls = QStyle::SC_All;
    // The handle comes first, so it wins where it overlaps the groove.
    const std::pair<QStyle::SubControl, QRect> candidates[] = {
        {SC_HANDLE, style()->subControlRect(CC_SLIDER, &opt, SC_HANDLE, this)},
        {SC_GROOVE, style()->subControlRect(CC_SLIDER, &opt, SC_GROOVE, this)},
        {SC_TICKMARKS, style()->subControlRect(CC_SLIDER, &opt, SC_TICKMARKS, this)},
    };
    _hoverRect = QRect();
    _hoverControl = SC_NONE;
    for (const auto& [control, rect] : candidates) {
        if (rect.contains(pos)) {
            _hoverRect = rect;
            _hoverControl = control;
            break;
        }
    }
    return _hoverControl;
}

void GenericSlider::_setClickOffset(const QPoint& pos) {
    const QStyleOptionSlider opt = _styleOption();
    const QRect hr = style()->subControlRect(CC_SLIDER, &opt, SC_HANDLE, this);
    _clickOffset = _pick(pos - hr.topLeft());
}

void GenericSlider::_updatePressedControl(const QPoint&) {
    // Every press takes the handle, wherever it lands.
    _pressedControl = SC_HANDLE;
}

double GenericSlider::_pixelPosToRangeValue(double pos) const {
    const QStyleOptionSlider opt = _styleOption();
    const QRect gr = style()->subControlRect(CC_SLIDER, &opt, SC_GROOVE, this);
    const QRect sr = style()->subControlRect(CC_SLIDER, &opt, SC_HANDLE, this);
    int sliderMin = 0;
    int sliderMax = 0;
    if (orientation() == Qt::Horizontal) {
        const int sliderLength = sr.width();
        sliderMin = gr.x();
        // The handle's own length is taken off the groove, because the handle's leading edge
        // travels only that far. Example: a groove from x 10 to 209 with a 20 px handle gives
        // 10..190.
        sliderMax = gr.right() - sliderLength + 1;
    } else {
        const int sliderLength = sr.height();
        sliderMin = gr.y();
        sliderMax = gr.bottom() - sliderLength + 1;
    }
    // Continuing that example, pixel 100 is 90 of a 180 px span, which on a range of 0..100 gives
    // 50.
    return _sliderValueFromPosition(_minimum, _maximum, pos - sliderMin, sliderMax - sliderMin,
                                    opt.upsideDown);
}

// --- wheel ------------------------------------------------------------------------------------

void GenericSlider::wheelEvent(QWheelEvent* e) {
    // The event is accepted only when the value moves, so wheel turns the slider cannot use still
    // reach its parent.
    e->ignore();
    const QPoint angle = e->angleDelta();
    // A vertical turn wins when both axes carry a delta.
    const bool vertical = angle.y() != 0;
    int delta = vertical ? angle.y() : angle.x();
    if (e->inverted())
        delta = negated(delta);
    if (_scrollByDelta(vertical ? Qt::Vertical : Qt::Horizontal, e->modifiers(), delta))
        e->accept();
}

bool GenericSlider::_scrollByDelta(Qt::Orientation orientation, Qt::KeyboardModifiers modifiers,
                                   int delta) {
    const double page = _pageStep;
    // With this flip, wheel motion in either axis moves the value the same way.
    if (orientation == Qt::Horizontal)
        delta = negated(delta);
    // 120 angle units make one wheel notch; a delta of 240 gives an offset of 2.
    const double offset = delta / 120.0;
    double step = 0;
    if (modifiers & Qt::ShiftModifier) {
        // Shift moves one page per notch, capped at a page either way. Example: page 10 with
        // offset 2 gives 20, capped to 10.
        step = std::max(-page, std::min(page, offset * page));
        _offset_accum = 0;
    } else if (modifiers & Qt::ControlModifier) {
        // Control moves a fraction of the whole range per notch, uncapped: a range of 0..99 with
        // offset 1 moves 3.96.
        step = offset * (_maximum - _minimum) * _control_fraction;
        _offset_accum = 0;
    } else {
        const int lines = QApplication::wheelScrollLines();
        // Example: 3 lines per notch, single step 1, one notch gives 3, capped at a page.
        _offset_accum += lines * offset * _effectiveSingleStep();
        step = std::max(-page, std::min(page, _offset_accum));
        // Nothing of one event's step carries over to the next.
        _offset_accum = 0;
        if (step == 0) {
            if (_has_scroll_space_left(invertedControls() ? -_offset_accum : _offset_accum))
                return true;
            _offset_accum = 0;
            return false;
        }
    }
    // Inverted controls reverse the final step in every mode.
    if (invertedControls())
        step = -step;
    const QList<double> before = _value;
    _execute_scroll(step, modifiers);
    // A value that did not move, for example a step already stopped by the range end, answers
    // false so the event goes on.
    if (before == _value) {
        _offset_accum = 0;
        return false;
    }
    return true;
}

bool GenericSlider::_has_scroll_space_left(double offset) const {
    // Element 0 decides for every handle.
    if (offset > 0)
        return _value.front() < _maximum;
    if (offset < 0)
        return _value.front() > _minimum;
    return false;
}

void GenericSlider::_execute_scroll(double step, Qt::KeyboardModifiers) {
    // Bound before storing, as _setPosition requires; triggerAction then commits the new position.
    _setPosition({_bound(_overflowSafeAdd(step))});
    triggerAction(SliderMove);
}

void GenericSlider::keyPressEvent(QKeyEvent* ev) {
    // Ignored without reaching QSlider's handler, so the parent receives the key.
    ev->ignore();
}
