// Builds the dark picker tree with the alpha row, each row's label before its field.
#include "ui_managment/ui_functions/color_picker/ui_dark_alpha.h"

#include "ui_managment/ui_functions/color_picker/picker_form_builder.h"

namespace ui_dark_alpha {

void Ui_ColorPicker::setupUi(QWidget* ColorPicker) {
    picker_form::build(*this, ColorPicker, picker_form::dark_alpha_look());
}

void Ui_ColorPicker::retranslateUi(QWidget* ColorPicker) {
    picker_form::translate(*this, ColorPicker, picker_form::dark_alpha_look().field_before_label);
}

} // namespace ui_dark_alpha
