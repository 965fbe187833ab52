// Styles for the slider tests: fixed slider geometry, and a log of every slider the style draws.
#pragma once

#include <QList>
#include <QProxyStyle>
#include <QStyleOptionSlider>

namespace test_support {

// Fusion with fixed slider rectangles, whatever the widget's size. Along the axis the groove
// runs from 0 to groove_length - 1 and the handle, handle_length long, is placed from the
// option's sliderPosition as the toolkit places it; across the axis the handle takes 0..19, the
// groove 6 pixels from groove_top (7..12 by default) and the tick marks 20..24. With the defaults
// one pixel is one value on 0..99.
class FixedSliderStyle : public QProxyStyle {
public:
    explicit FixedSliderStyle(int groove_length = 119, int handle_length = 20);

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* widget) const override;

    int groove_length;
    int handle_length;
    int groove_top = 7;
};

// FixedSliderStyle that keeps a copy of the option of every slider it is asked to draw, and
// draws it only while `draw` is set (off, a render shows the slider's own painting alone).
class RecordingSliderStyle : public FixedSliderStyle {
public:
    using FixedSliderStyle::FixedSliderStyle;

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* painter,
                            const QWidget* widget) const override;

    mutable QList<QStyleOptionSlider> drawn;
    bool draw = true;
};

} // namespace test_support
