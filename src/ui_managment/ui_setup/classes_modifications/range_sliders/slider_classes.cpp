// The four sliders of a fixed number kind.
#include "ui_managment/ui_setup/classes_modifications/range_sliders/slider_classes.h"

#include <algorithm>
#include <climits>
#include <cmath>

int whole_value(double value) {
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

// Each entry goes through whole_value in order, so the result has one int per handle, and an empty
// list gives an empty list.
QList<int> whole_values(const QList<double>& values) {
    QList<int> whole;
    whole.reserve(values.size());
    for (double v : values)
        whole.append(whole_value(v));
    return whole;
}

// The steps are written straight into the fields: no step-change notification at construction.

IntSlider::IntSlider(QWidget* parent) : GenericSlider(ValueKind::Integer, parent) {
    // Only the single step is set here; the page step stays whatever GenericSlider's constructor
    // gave it.
    _singleStep = 1;
}

IntSlider::IntSlider(Qt::Orientation orientation, QWidget* parent)
    : GenericSlider(ValueKind::Integer, orientation, parent) {
    _singleStep = 1;
}

void IntSlider::_emitValueChanged() {
    // The int signal never receives a NaN or an out-of-range number, because value() passes
    // through whole_value first.
    Q_EMIT valueChanged(whole_value(value()));
}

void IntSlider::_emitSliderMoved() {
    Q_EMIT sliderMoved(whole_value(sliderPosition()));
}

void IntSlider::_emitRangeChanged() {
    // Both ends are converted separately with whole_value, so a huge real end is reported as
    // INT_MIN or INT_MAX rather than wrapping.
    Q_EMIT rangeChanged(whole_value(minimum()), whole_value(maximum()));
}

DoubleSlider::DoubleSlider(QWidget* parent) : GenericSlider(ValueKind::Real, parent) {
    // Both steps are overwritten, because the real kind needs fractional steps.
    _singleStep = 0.01;
    _pageStep = 0.1;
}

DoubleSlider::DoubleSlider(Qt::Orientation orientation, QWidget* parent)
    : GenericSlider(ValueKind::Real, orientation, parent) {
    _singleStep = 0.01;
    _pageStep = 0.1;
}

void DoubleSlider::_emitValueChanged() {
    // The real value is sent as it is, with no whole-number conversion.
    Q_EMIT valueChanged(value());
}

void DoubleSlider::_emitSliderMoved() {
    Q_EMIT sliderMoved(sliderPosition());
}

void DoubleSlider::_emitRangeChanged() {
    Q_EMIT rangeChanged(minimum(), maximum());
}

// Each class applies the empty style sheet once more at the end of its constructor: the
// appended rules carry the class name, which inside a base constructor is the base's.

RangeSlider::RangeSlider(QWidget* parent) : RangeSlider(ValueKind::Integer, parent) {}

// Both public constructors delegate to the protected ones with the integer kind; DoubleRangeSlider
// reaches those same constructors with the real kind.
RangeSlider::RangeSlider(Qt::Orientation orientation, QWidget* parent)
    : RangeSlider(ValueKind::Integer, orientation, parent) {}

RangeSlider::RangeSlider(ValueKind kind, QWidget* parent) : GenericRangeSlider(kind, parent) {
    _singleStep = 1;
    setStyleSheet(QString());
}

RangeSlider::RangeSlider(ValueKind kind, Qt::Orientation orientation, QWidget* parent)
    : GenericRangeSlider(kind, orientation, parent) {
    _singleStep = 1;
    setStyleSheet(QString());
}

void RangeSlider::setValue(const QList<int>& value) {
    // Each int is widened to double and forwarded to the base's list overload, so int lists and
    // double lists take one path.
    setValue(QList<double>(value.begin(), value.end()));
}

void RangeSlider::setValue(std::initializer_list<double> value) {
    setValue(QList<double>(value));
}

void RangeSlider::_emitValueChanged() {
    // Every handle in _value is converted with whole_value, so the signal's list has as many
    // entries as there are handles.
    Q_EMIT valueChanged(whole_values(_value));
}

void RangeSlider::_emitSliderMoved() {
    Q_EMIT sliderMoved(sliderPosition());
}

void RangeSlider::_emitRangeChanged() {
    Q_EMIT rangeChanged(whole_value(minimum()), whole_value(maximum()));
}

DoubleRangeSlider::DoubleRangeSlider(QWidget* parent) : RangeSlider(ValueKind::Real, parent) {
    // These replace the single step of 1 that RangeSlider's constructor has just set.
    _singleStep = 0.01;
    _pageStep = 0.1;
    setStyleSheet(QString());
}

DoubleRangeSlider::DoubleRangeSlider(Qt::Orientation orientation, QWidget* parent)
    : RangeSlider(ValueKind::Real, orientation, parent) {
    _singleStep = 0.01;
    _pageStep = 0.1;
    setStyleSheet(QString());
}

void DoubleRangeSlider::_emitValueChanged() {
    // This valueChanged hides RangeSlider's int-list signal of the same name and sends the real
    // values unconverted.
    Q_EMIT valueChanged(value());
}

void DoubleRangeSlider::_emitRangeChanged() {
    Q_EMIT rangeChanged(minimum(), maximum());
}
