// Whole-number and real sliders over GenericSlider for the slider tests, with the model's
// protected parts opened up.
#pragma once

#include "ui_managment/ui_setup/classes_modifications/range_sliders/generic_slider.h"

#include <QStringList>

namespace test_support {

class OpenSlider : public GenericSlider {
public:
    using GenericSlider::GenericSlider;

    // Every sliderChange call: "range", "orientation", "steps" or "value".
    QStringList changes;
    // Off, paintEvent leaves the handle pass out.
    bool draw_handle = true;

    using GenericSlider::_clickOffset;
    using GenericSlider::_control_fraction;
    using GenericSlider::_hoverControl;
    using GenericSlider::_hoverRect;
    using GenericSlider::_offset_accum;
    using GenericSlider::_pixelPosToRangeValue;
    using GenericSlider::_position;
    using GenericSlider::_pressedControl;
    using GenericSlider::_scrollByDelta;
    using GenericSlider::_styleOption;
    using GenericSlider::_to_qinteger_space;
    using GenericSlider::_value;

protected:
    void sliderChange(SliderChange change) override;
    void _draw_handle(QStylePainter& painter, QStyleOptionSlider& opt) override;
};

// Signals in ints, as a whole-number slider class has them.
class IntTestSlider : public OpenSlider {
    Q_OBJECT

public:
    explicit IntTestSlider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr)
        : OpenSlider(ValueKind::Integer, orientation, parent) {}

Q_SIGNALS:
    void valueChanged(int value);
    void sliderMoved(int position);
    void rangeChanged(int min, int max);

protected:
    void _emitValueChanged() override { Q_EMIT valueChanged(int(value())); }
    void _emitSliderMoved() override { Q_EMIT sliderMoved(int(sliderPosition())); }
    void _emitRangeChanged() override { Q_EMIT rangeChanged(int(minimum()), int(maximum())); }
};

// Signals in doubles; the base's steps (1 and 10) are kept.
class RealTestSlider : public OpenSlider {
    Q_OBJECT

public:
    explicit RealTestSlider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr)
        : OpenSlider(ValueKind::Real, orientation, parent) {}

Q_SIGNALS:
    void valueChanged(double value);
    void sliderMoved(double position);
    void rangeChanged(double min, double max);

protected:
    void _emitValueChanged() override { Q_EMIT valueChanged(value()); }
    void _emitSliderMoved() override { Q_EMIT sliderMoved(sliderPosition()); }
    void _emitRangeChanged() override { Q_EMIT rangeChanged(minimum(), maximum()); }
};

} // namespace test_support
