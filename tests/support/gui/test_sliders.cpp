// Whole-number and real sliders over GenericSlider for the slider tests.
#include "support/gui/test_sliders.h"

namespace test_support {

void OpenSlider::sliderChange(SliderChange change) {
    static const char* const names[] = {"range", "orientation", "steps", "value"};
    changes.append(QString::fromLatin1(names[change]));
    GenericSlider::sliderChange(change);
}

void OpenSlider::_draw_handle(QStylePainter& painter, QStyleOptionSlider& opt) {
    if (draw_handle)
        GenericSlider::_draw_handle(painter, opt);
}

} // namespace test_support
