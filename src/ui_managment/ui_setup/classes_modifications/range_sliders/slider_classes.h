// The four sliders of a fixed number kind: whole-number and real one-handle sliders over the
// slider base, whole-number and real range sliders over the range slider.
#pragma once

#include "ui_managment/ui_setup/classes_modifications/range_sliders/generic_range_slider.h"
#include "ui_managment/ui_setup/classes_modifications/range_sliders/generic_slider.h"

#include <QList>

#include <initializer_list>

// A whole-number slider's number as an int (its range ends fit an int, so every value does);
// saturated, and 0 for a value that is not a number, so that no other number can overflow the
// conversion.
int whole_value(double value);
QList<int> whole_values(const QList<double>& values);

// Whole numbers (halves to the even neighbour), single step 1, page step 10.
class IntSlider : public GenericSlider {
    Q_OBJECT

public:
    explicit IntSlider(QWidget* parent = nullptr);
    explicit IntSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

Q_SIGNALS:
    void valueChanged(int value);
    void sliderMoved(int position);
    void rangeChanged(int min, int max);

protected:
    void _emitValueChanged() override;
    void _emitSliderMoved() override;
    void _emitRangeChanged() override;
};

// Real numbers, single step 0.01, page step 0.1.
class DoubleSlider : public GenericSlider {
    Q_OBJECT

public:
    explicit DoubleSlider(QWidget* parent = nullptr);
    explicit DoubleSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

Q_SIGNALS:
    void valueChanged(double value);
    void sliderMoved(double position);
    void rangeChanged(double min, double max);

protected:
    void _emitValueChanged() override;
    void _emitSliderMoved() override;
    void _emitRangeChanged() override;
};

// Whole-number handles (halves to the even neighbour), single step 1 (the least distance between
// neighbouring handles), page step 10. sliderMoved carries the positions as doubles.
class RangeSlider : public GenericRangeSlider {
    Q_OBJECT

public:
    explicit RangeSlider(QWidget* parent = nullptr);
    explicit RangeSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    using GenericRangeSlider::setValue;
    void setValue(const QList<int>& value);
    // So that a braced list such as {20, 80} picks one overload.
    void setValue(std::initializer_list<double> value);

Q_SIGNALS:
    void valueChanged(const QList<int>& value);
    void sliderMoved(const QList<double>& position);
    void rangeChanged(int min, int max);

protected:
    // For DoubleRangeSlider: the same slider with another value kind.
    RangeSlider(ValueKind kind, QWidget* parent);
    RangeSlider(ValueKind kind, Qt::Orientation orientation, QWidget* parent);

    void _emitValueChanged() override;
    void _emitSliderMoved() override;
    void _emitRangeChanged() override;
};

// Real handles, single step 0.01 (the least distance between neighbouring handles), page step
// 0.1. Its valueChanged and rangeChanged carry doubles; sliderMoved is RangeSlider's.
class DoubleRangeSlider : public RangeSlider {
    Q_OBJECT

public:
    explicit DoubleRangeSlider(QWidget* parent = nullptr);
    explicit DoubleRangeSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

Q_SIGNALS:
    void valueChanged(const QList<double>& value);
    void rangeChanged(double min, double max);

protected:
    void _emitValueChanged() override;
    void _emitRangeChanged() override;
};
