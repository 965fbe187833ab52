// Styles for the slider tests: fixed slider geometry, and a log of every slider the style draws.
#include "support/gui/slider_styles.h"

#include <QStyleFactory>

namespace test_support {

// The Fusion style is created here and handed to QProxyStyle as its base; the three geometry
// fields are public, so a test may change them after construction.
FixedSliderStyle::FixedSliderStyle(int groove_length, int handle_length)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), groove_length(groove_length),
      handle_length(handle_length) {}

QRect FixedSliderStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt,
                                       SubControl sc, const QWidget* widget) const {
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(opt);
    // Any other complex control, or an option that is not a slider option, keeps Fusion's own
    // geometry.
    if (cc != CC_Slider || !slider)
        return QProxyStyle::subControlRect(cc, opt, sc, widget);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    // (start along the axis, length along it, start across it, thickness across it)
    const auto placed = [horizontal](int along, int length, int across, int thickness) {
        return horizontal ? QRect(along, across, length, thickness)
                          : QRect(across, along, thickness, length);
    };
    switch (sc) {
    case SC_SliderGroove:
        return placed(0, groove_length, groove_top, 6);
    case SC_SliderHandle: {
        // The handle's start is mapped onto 0..groove_length - handle_length, so it never runs
        // past the groove's end; with the defaults that span is 99, so on a 0..99 slider the value
        // 40 starts the handle at pixel 40 and it covers 40..59, and upsideDown mirrors this.
        const int start =
            sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                    groove_length - handle_length, slider->upsideDown);
        return placed(start, handle_length, 0, 20);
    }
    case SC_SliderTickmarks:
        return placed(0, groove_length, 20, 5);
    // Every other sub-control gets an empty rectangle, so none of them can be hit or painted.
    default:
        return QRect();
    }
}

void RecordingSliderStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt,
                                              QPainter* painter, const QWidget* widget) const {
    // A slider's option is logged before any drawing, so it is recorded even while draw is off.
    if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        cc == CC_Slider && slider)
        drawn.append(*slider);
    // With draw off, the style paints no complex control at all, not only sliders.
    if (draw)
        FixedSliderStyle::drawComplexControl(cc, opt, painter, widget);
}

} // namespace test_support
