// Builds the light picker tree with the alpha row, each row's field before its label.
#include "ui_managment/ui_functions/color_picker/ui_light_alpha.h"

#include "ui_managment/ui_functions/color_picker/picker_form_builder.h"

namespace ui_light_alpha {

void Ui_ColorPicker::setupUi(QWidget* ColorPicker) {
    picker_form::build(*this, ColorPicker, picker_form::light_alpha_look());
}

void Ui_ColorPicker::retranslateUi(QWidget* ColorPicker) {
    picker_form::translate(*this, ColorPicker, picker_form::light_alpha_look().field_before_label);
}

} // namespace ui_light_alpha
