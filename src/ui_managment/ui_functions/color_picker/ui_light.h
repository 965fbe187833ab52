// The colour picker's light form: the picker window without the alpha row, with Ok and Cancel.
#pragma once

#include "ui_managment/ui_functions/color_picker/color_picker_form.h"

class QFormLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace ui_light {

// Builds the whole picker tree onto the widget given to setupUi; the widgets the dialog drives
// are the base's members, the rest of the tree is here, each member named like its object.
class Ui_ColorPicker : public ColorPickerForm {
public:
    void setupUi(QWidget* ColorPicker) override;
    void retranslateUi(QWidget* ColorPicker) override;

    QVBoxLayout* verticalLayout = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QFrame* content_bar = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* black_ring = nullptr;
    QFrame* frame_2 = nullptr;
    QFrame* hue_bg = nullptr;
    QFrame* editfields = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* lbl_red = nullptr;
    QLabel* lbl_green = nullptr;
    QLabel* lbl_blue = nullptr;
    QLabel* lbl_hex = nullptr;
    QFrame* button_bar = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
};

} // namespace ui_light
