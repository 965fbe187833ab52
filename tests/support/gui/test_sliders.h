// Sliders for the slider tests with their protected parts opened up: whole-number and real
// sliders over GenericSlider, the range sliders, and the labelled sliders.
#pragma once

#include "ui_managment/ui_setup/classes_modifications/range_sliders/generic_slider.h"
#include "ui_managment/ui_setup/classes_modifications/range_sliders/labeled_sliders.h"
#include "ui_managment/ui_setup/classes_modifications/range_sliders/slider_classes.h"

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

namespace test_support {

// A range slider (RangeSlider or DoubleRangeSlider) with its protected parts opened up. It has no
// Q_OBJECT of its own, so its style sheet rules carry Base's class name.
template <class Base> class OpenRange : public Base {
public:
    using Base::Base;

    using Base::_barRect;
    using Base::_clickOffset;
    using Base::_getControlAtPos;
    using Base::_hoverControl;
    using Base::_hoverIndex;
    using Base::_offsetAllPositions;
    using Base::_optSliderPositions;
    using Base::_pixelPosToRangeValue;
    using Base::_position;
    using Base::_pressedControl;
    using Base::_pressedIndex;
    using Base::_sldPosAtPress;
    using Base::_spreadAllPositions;
    using Base::_style;
    using Base::_styleOption;
    using Base::_updateHoverControl;
    using Base::_value;
};

using OpenRangeSlider = OpenRange<RangeSlider>;
using OpenDoubleRangeSlider = OpenRange<DoubleRangeSlider>;

// A labelled range slider (LabeledRangeSlider, LabeledDoubleRangeSlider or a preset) with its
// labels and inner slider opened up.
template <class Base> class OpenLabeledRange : public Base {
public:
    using Base::Base;

    using Base::_edge_label_mode;
    using Base::_handle_labels;
    using Base::_max_label;
    using Base::_min_label;
    using Base::_slider;
};

// A labelled one-handle slider (LabeledSlider or LabeledDoubleSlider) opened up.
template <class Base> class OpenLabeledSingle : public Base {
public:
    using Base::Base;

    using Base::_label;
    using Base::_setValue;
    using Base::_slider;
};

} // namespace test_support
