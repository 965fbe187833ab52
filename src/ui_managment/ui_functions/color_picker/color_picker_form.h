// What the colour picker dialog drives of its form, whichever of the four themes it wears.
#pragma once

class QDialogButtonBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The four picker forms share these widgets under the same object names; the layouts, the row
// labels and the dark form's ok_button stay in each form. The pointers are non-owning: every
// widget belongs to the dialog through the widget tree that setupUi builds.
class ColorPickerForm {
public:
    virtual ~ColorPickerForm() = default;
    ColorPickerForm(const ColorPickerForm&) = delete;
    ColorPickerForm& operator=(const ColorPickerForm&) = delete;

    virtual void setupUi(QWidget* ColorPicker) = 0;
    virtual void retranslateUi(QWidget* ColorPicker) = 0;

    QFrame* drop_shadow_frame = nullptr;
    QFrame* title_bar = nullptr;
    QLabel* window_title = nullptr;
    QPushButton* exit_btn = nullptr;
    QFrame* color_view = nullptr;
    QFrame* black_overlay = nullptr;
    QFrame* selector = nullptr;
    QLabel* hue_selector = nullptr;
    QFrame* hue = nullptr;
    QLabel* color_vis = nullptr;
    QLabel* lastcolor_vis = nullptr;
    QLineEdit* red = nullptr;
    QLineEdit* green = nullptr;
    QLineEdit* blue = nullptr;
    QLineEdit* hex = nullptr;
    // Null in the forms without the alpha row.
    QLineEdit* alpha = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

protected:
    ColorPickerForm() = default;
};
