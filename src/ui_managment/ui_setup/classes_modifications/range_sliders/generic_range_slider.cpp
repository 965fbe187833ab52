// The multi-handle range slider: value model, geometry and painting, pointer and wheel input.
#include "ui_managment/ui_setup/classes_modifications/range_sliders/generic_range_slider.h"

#include <QMouseEvent>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

using namespace generic_slider;
using generic_range_slider::SC_BAR;

GenericRangeSlider::GenericRangeSlider(ValueKind kind, QWidget* parent)
    : GenericSlider(kind, parent) {
    _value = {20, 80};
    _position = {20, 80};
    setStyleSheet(QString());
}

GenericRangeSlider::GenericRangeSlider(ValueKind kind, Qt::Orientation orientation, QWidget* parent)
    : GenericSlider(kind, orientation, parent) {
    _value = {20, 80};
    _position = {20, 80};
    setStyleSheet(QString());
}

// --- value model ----------------------------------------------------------------------------

void GenericRangeSlider::setValue(const QList<double>& value) {
    if (value.isEmpty())
        throw std::invalid_argument("a range slider needs at least one value");
    _setValues(value);
}

void GenericRangeSlider::checkIndex_(int index) const {
    if (index < 0 || index >= _position.size())
        throw std::out_of_range(QStringLiteral("handle index %1 names no handle of %2")
                                    .arg(index)
                                    .arg(_position.size())
                                    .toStdString());
}

void GenericRangeSlider::setSliderPosition(const QList<double>& pos, bool reversed) {
    placeHandles_(pos, reversed, nullptr);
}

void GenericRangeSlider::placeHandles_(const QList<double>& pos, bool reversed,
                                       const QList<double>* sides) {
    const qsizetype count = _value.size();
    if (pos.size() != count)
        throw std::invalid_argument(
            QStringLiteral("'sliderPosition' must have same length as 'value()' (%1)")
                .arg(count)
                .toStdString());
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype i = reversed ? count - 1 - n : n;
        // Each handle is bounded against the positions as they stand now, including the ones
        // this call has already moved.
        _position[i] = _type_cast(_neighbor_bound(_bound(pos[i]), int(i), sides));
    }
    _doSliderMove();
}

void GenericRangeSlider::setSliderPosition(double pos, int index) {
    checkIndex_(index);
    _position[index] = _bound(pos, index);
    _doSliderMove();
}

void GenericRangeSlider::setSliderPosition(double pos) {
    // The press's jump onto a pile of handles, while the drag has yet to show which of them it
    // takes: made now, the neighbour rule would push the one taken off the others (from 50, 50
    // handle 0 would go to 49), or move one the drag then leaves behind.
    if (!pileAtPress_.isEmpty() && _pressedControl == SC_HANDLE && !isSliderDown())
        return;
    setSliderPosition(pos, _pressedIndex);
}

double GenericRangeSlider::_bound(double value, int index) const {
    // A neighbour the handle stands crossed with (as setValue and an edge label may leave them)
    // bounds nothing: the handle goes where the pointer or a typed number puts it, so crossed
    // handles can be put back in order, and a still click leaves it where it stands.
    return _type_cast(
        _neighbor_bound(_bound(value), index, &_position, CrossedNeighbour::BoundsNothing));
}

double GenericRangeSlider::_neighbor_bound(double val, int index, const QList<double>* sides,
                                           CrossedNeighbour crossed_neighbour) const {
    const double min_dist = singleStep();
    // Whether the neighbour stood on the other side of the handle than their order puts it.
    const auto crossed = [&](int neighbour) {
        if (!sides)
            return false;
        const double here = (*sides)[index];
        const double there = (*sides)[neighbour];
        return neighbour < index ? there > here : there < here;
    };
    const bool keeps_side = crossed_neighbour == CrossedNeighbour::KeepsSide;
    if (index > 0) {
        const double lower = _position[index - 1];
        if (!crossed(index - 1))
            val = std::max(lower + min_dist, val);
        else if (keeps_side)
            val = std::min(lower - min_dist, val);
    }
    if (index < _position.size() - 1) {
        const double upper = _position[index + 1];
        if (!crossed(index + 1))
            val = std::min(upper - min_dist, val);
        else if (keeps_side)
            val = std::max(upper + min_dist, val);
    }
    return val;
}

void GenericRangeSlider::_setPosition(const QList<double>& val) {
    GenericSlider::_setPosition(val);
    // A press or hover remembered for a handle that no longer exists points at the last one.
    const int last = int(_position.size()) - 1;
    _pressedIndex = std::clamp(_pressedIndex, 0, std::max(last, 0));
    _hoverIndex = std::clamp(_hoverIndex, 0, std::max(last, 0));
}

void GenericRangeSlider::_offsetAllPositions(double offset, std::optional<QList<double>> ref) {
    const QList<double> start = ref ? *ref : _position;
    if (start.isEmpty())
        throw std::out_of_range("no handle positions to move");
    if (_bar_is_rigid) {
        if (offset > 0 && start.back() + offset > maximum())
            offset = maximum() - start.back();
        else if (start.front() + offset < minimum())
            offset = minimum() - start.front();
    }
    QList<double> moved;
    moved.reserve(start.size());
    for (double p : start)
        moved.append(p + offset);
    // Moving up, the top handle goes first so that each one has room left by its neighbour.
    const QList<double> sides = _position;
    placeHandles_(moved, offset > 0, &sides);
}

void GenericRangeSlider::_spreadAllPositions(bool shrink, double gain,
                                             std::optional<QList<double>> ref) {
    if (!(gain > 0) || !std::isfinite(gain))
        throw std::invalid_argument("the spread gain must be a finite number above 0");
    const QList<double> start = ref ? *ref : _position;
    if (start.isEmpty())
        throw std::out_of_range("no handle positions to spread");
    if (shrink)
        gain = 1 / gain;
    const double center = (start.front() + start.back()) / 2;
    QList<double> spread;
    spread.reserve(start.size());
    for (double p : start) {
        double target = (p - center) * gain + center;
        // Whole numbers would round a short move back to where the handle stands, and handles a
        // few steps apart could then never be spread or drawn together: such a handle moves one
        // single step instead.
        if (target != p && _type_cast(target) == _type_cast(p)) {
            const double outward = p > center ? _singleStep : -_singleStep;
            target = p + (shrink ? -outward : outward);
        }
        spread.append(target);
    }
    // Handles that all stand at their centre have nothing to spread; placed anew, the neighbour
    // rule would push them apart.
    if (spread == _position)
        return;
    const QList<double> sides = _position;
    placeHandles_(spread, false, &sides);
}

// --- geometry, painting and style -------------------------------------------------------------

void GenericRangeSlider::applyMacStylePatch() {
    GenericSlider::applyMacStylePatch();
    _style._macpatch = true;
}

void GenericRangeSlider::setStyleSheet(const QString& styleSheet) {
    GenericSlider::setStyleSheet(_patch_style(styleSheet));
}

QString GenericRangeSlider::_patch_style(const QString& style) const {
    const QString base =
        (_style._macpatch && style.isEmpty()) ? range_style::MONTEREY_SLIDER_STYLES_FIX : style;
    const QString name = QString::fromLatin1(metaObject()->className());
    const QString indent12(12, QLatin1Char(' '));
    const QString indent16(16, QLatin1Char(' '));
    const QString rule = QStringLiteral("{background: none; border: none}");
    return base + QLatin1Char('\n') + indent12 + QLatin1Char('\n') + name +
           QStringLiteral("::sub-page:horizontal\n") + indent16 + rule + QLatin1Char('\n') +
           indent12 + QLatin1Char('\n') + name + QStringLiteral("::add-page:vertical\n") +
           indent16 + rule + QLatin1Char('\n') + QString(8, QLatin1Char(' '));
}

bool GenericRangeSlider::event(QEvent* ev) {
    if (ev->type() == QEvent::StyleChange)
        range_style::update_styles_from_stylesheet(*this, _style);
    return GenericSlider::event(ev);
}

QBrush GenericRangeSlider::_getBarColor() const {
    return _style.brush(_styleOption());
}

void GenericRangeSlider::_setBarColor(const RangeSliderBrushValue& color) {
    _style.brush_active = color;
}

void GenericRangeSlider::_fixStyleOption(QStyleOptionSlider*) const {}

QList<int> GenericRangeSlider::_optSliderPositions() const {
    QList<int> positions;
    positions.reserve(_position.size());
    for (double p : _position)
        positions.append(_to_qinteger_space(p - _minimum));
    return positions;
}

QRect GenericRangeSlider::_handleRect(int handle_index, QStyleOptionSlider* opt) const {
    const int count = int(_position.size());
    const int index = handle_index < 0 ? handle_index + count : handle_index;
    if (index < 0 || index >= count)
        throw std::out_of_range(QStringLiteral("handle index %1 names no handle of %2")
                                    .arg(handle_index)
                                    .arg(count)
                                    .toStdString());
    QStyleOptionSlider fresh;
    if (!opt) {
        fresh = _styleOption();
        opt = &fresh;
    }
    opt->sliderPosition = _to_qinteger_space(_position[index] - _minimum);
    return style()->subControlRect(CC_SLIDER, opt, SC_HANDLE, this);
}

QRect GenericRangeSlider::handle_band() const {
    QStyleOptionSlider opt = _styleOption();
    return style()->subControlRect(CC_SLIDER, &opt, SC_GROOVE, this).united(_handleRect(0, &opt));
}

QRectF GenericRangeSlider::_barRect(QStyleOptionSlider& opt) const {
    QRectF bar(style()->subControlRect(CC_SLIDER, &opt, SC_GROOVE, this));
    const QRect first = _handleRect(0, &opt);
    const QRect last = _handleRect(-1, &opt);
    const double thickness = _style.thickness(opt);
    const double offset = _style.offset(opt);
    if (opt.orientation == Qt::Horizontal) {
        bar.setTop(bar.center().y() - thickness / 2 + offset);
        bar.setHeight(thickness);
        bar.setLeft(first.center().x());
        bar.setRight(last.center().x());
    } else {
        bar.setLeft(bar.center().x() - thickness / 2 + offset);
        bar.setWidth(thickness);
        bar.setBottom(first.center().y());
        bar.setTop(last.center().y());
    }
    return bar;
}

void GenericRangeSlider::_drawBar(QStylePainter& painter, QStyleOptionSlider& opt) {
    const QBrush brush = _style.brush(opt);
    const QRectF rect = _barRect(opt);
    painter.setPen(_style.pen(opt));
    painter.setBrush(brush);
    painter.drawRect(rect);
}

void GenericRangeSlider::_draw_handle(QStylePainter& painter, QStyleOptionSlider& opt) {
    if (_should_draw_bar)
        _drawBar(painter, opt);
    opt.subControls = SC_HANDLE;
    const int pressed = _pressedControl == SC_HANDLE ? _pressedIndex : -1;
    const int hovered = _hoverControl == SC_HANDLE ? _hoverIndex : -1;
    const QList<int> positions = _optSliderPositions();
    for (int i = 0; i < positions.size(); ++i) {
        opt.sliderPosition = positions[i];
        if (i == pressed)
            opt.state |= QStyle::State_Sunken;
        else
            opt.state &= ~QStyle::State_Sunken;
        opt.activeSubControls = i == hovered ? SC_HANDLE : SC_NONE;
        painter.drawComplexControl(CC_SLIDER, opt);
    }
}

// --- pointer and wheel ------------------------------------------------------------------------

std::pair<QStyle::SubControl, int>
GenericRangeSlider::_getControlAtPos(QPointF pos, QStyleOptionSlider* opt) const {
    return _getControlAtPos(pos.toPoint(), opt);
}

std::pair<QStyle::SubControl, int>
GenericRangeSlider::_getControlAtPos(QPoint pos, QStyleOptionSlider* opt) const {
    QStyleOptionSlider fresh;
    if (!opt) {
        fresh = _styleOption();
        opt = &fresh;
    }
    const int count = int(_position.size());
    // Overlapping handles: the lower index is taken, though the higher one is drawn on top.
    for (int i = 0; i < count; ++i) {
        if (_handleRect(i, opt).contains(pos))
            return {SC_HANDLE, i};
    }
    // The pointer's own pixel, read as a handle's leading edge.
    const double click_pos = _pixelPosToRangeValue(_pick(pos));
    for (int i = 0; i < count; ++i) {
        if (_position[i] > click_pos) {
            if (i == 0)
                return {SC_HANDLE, 0};
            if (_bar_moves_all)
                return {SC_BAR, i};
            const double avg = (_position[i - 1] + _position[i]) / 2;
            return {SC_HANDLE, click_pos < avg ? i - 1 : i};
        }
    }
    return {SC_HANDLE, count - 1};
}

bool GenericRangeSlider::_updateHoverControl(const QPoint& pos) {
    const auto old = std::pair(_hoverControl, _hoverIndex);
    std::tie(_hoverControl, _hoverIndex) = _getControlAtPos(pos);
    if (std::pair(_hoverControl, _hoverIndex) == old)
        return false;
    update();
    return true;
}

void GenericRangeSlider::_updatePressedControl(const QPoint& pos) {
    QStyleOptionSlider opt = _styleOption();
    std::tie(_pressedControl, _pressedIndex) = _getControlAtPos(pos, &opt);
    pileAtPress_.clear();
    if (_pressedControl != SC_HANDLE)
        return;
    // A press on handles whose rectangles overlap takes the pile they make, which a user sees as
    // one: the handles under the press and every handle that overlaps one of them, however far
    // the pile reaches. A press on a handle that overlaps no other takes that handle alone,
    // however near its neighbours stand in value.
    QList<QRect> rects;
    QList<int> pile;
    for (int i = 0; i < _position.size(); ++i) {
        rects.append(_handleRect(i, &opt));
        if (rects.back().contains(pos))
            pile.append(i);
    }
    for (qsizetype k = 0; k < pile.size(); ++k)
        for (int j = 0; j < rects.size(); ++j)
            if (!pile.contains(j) && rects[j].intersects(rects[pile[k]]))
                pile.append(j);
    if (pile.size() < 2)
        return;
    std::sort(pile.begin(), pile.end());
    pileAtPress_ = pile;
    // Which of them the press takes waits for the drag: taken where the press lands, a press on
    // the lower of (50, 51) would take the one that cannot go up, and the pile would not come
    // apart.
    pressPoint_ = pos;
}

bool GenericRangeSlider::canMove_(int index, int direction) const {
    // The neighbour rule may put a handle past an end of the range, where the commit brings it
    // back: that is no move.
    return direction > 0 ? std::min(_bound(_maximum, index), _maximum) > _position[index]
                         : std::max(_bound(_minimum, index), _minimum) < _position[index];
}

void GenericRangeSlider::takeFromPile_(int pixels) {
    if (pixels == 0)
        return;
    // Upside down, the values run against the pixels.
    const int direction = (pixels > 0) != _styleOption().upsideDown ? 1 : -1;
    // The handle standing furthest the way the drag goes comes out first: going up the highest
    // of them (the last of equal ones), going down the lowest (the first of equal ones).
    QList<int> candidates;
    for (int i : std::as_const(pileAtPress_))
        if (i < _position.size())
            candidates.append(i);
    std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
        if (_position[a] != _position[b])
            return direction > 0 ? _position[a] > _position[b] : _position[a] < _position[b];
        return direction > 0 ? a > b : a < b;
    });
    for (int i : std::as_const(candidates)) {
        if (canMove_(i, direction)) {
            _pressedIndex = i;
            pileAtPress_.clear();
            return;
        }
    }
}

void GenericRangeSlider::_setClickOffset(const QPoint& pos) {
    if (_pressedControl == SC_BAR) {
        _clickOffset = _pixelPosToRangeValue(_pick(pos));
        _sldPosAtPress = _position;
    } else if (_pressedControl == SC_HANDLE) {
        const QRect hr = _handleRect(_pressedIndex);
        _clickOffset = _pick(pos - hr.topLeft());
    }
}

void GenericRangeSlider::mouseMoveEvent(QMouseEvent* ev) {
    if (_pressedControl != SC_BAR) {
        if (_pressedControl == SC_HANDLE && !pileAtPress_.isEmpty()) {
            // The first move that has a direction decides which handle of the pile it takes; the
            // one taken keeps the press point's place on it.
            const int before = _pressedIndex;
            takeFromPile_(_pick(generic_slider::_event_position(ev)) - _pick(pressPoint_));
            if (_pressedIndex != before)
                _setClickOffset(pressPoint_);
        }
        GenericSlider::mouseMoveEvent(ev);
        return;
    }
    ev->accept();
    const double under_pointer = _pixelPosToRangeValue(_pick(_event_position(ev)));
    if (_sldPosAtPress.size() != _position.size()) {
        // The handle count changed while the bar was held: the drag goes on from here.
        _sldPosAtPress = _position;
        _clickOffset = under_pointer;
    }
    const double delta = _clickOffset - under_pointer;
    _offsetAllPositions(-delta, _sldPosAtPress);
}

void GenericRangeSlider::_execute_scroll(double steps_to_scroll, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::AltModifier)
        _spreadAllPositions(steps_to_scroll < 0);
    else
        _offsetAllPositions(steps_to_scroll);
    triggerAction(SliderMove);
}

bool GenericRangeSlider::_scrollByDelta(Qt::Orientation orientation,
                                        Qt::KeyboardModifiers modifiers, int delta) {
    // With Alt held, Qt's X11 and Windows plugins hand on the vertical wheel as a horizontal one
    // (a notch up arrives as x = +120) so that scroll areas scroll sideways. Alt spreads or draws
    // together the handles here, so such a wheel counts as the vertical one it came from: the
    // horizontal negation would turn it round.
    if ((modifiers & Qt::AltModifier) && orientation == Qt::Horizontal)
        orientation = Qt::Vertical;
    return GenericSlider::_scrollByDelta(orientation, modifiers, delta);
}

bool GenericRangeSlider::_has_scroll_space_left(double offset) const {
    if (offset > 0)
        return *std::max_element(_value.begin(), _value.end()) < _maximum;
    if (offset < 0)
        return *std::min_element(_value.begin(), _value.end()) > _minimum;
    return false;
}
