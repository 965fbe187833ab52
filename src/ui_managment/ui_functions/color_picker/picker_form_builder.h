// The one building road of the four colour picker forms: they share their tree, sizes and
// order, and differ in their style sheets, a few sizes, the order of a row's label and field,
// and their buttons. Each form keeps its own members; this builds them by name.
#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "ui_managment/ui_functions/font_substitutes.h"

namespace picker_form {

// What sets one theme apart. The sheets are quoted exactly; those shared by all four forms are
// the constants below.
struct PickerLook {
    // Applied to the ColorPicker widget itself. Each later sheet up to button_bar goes to the
    // widget with the matching object name. The pointers are not copied, so they must stay valid
    // as long as a look is in use.
    const char* dialog;
    const char* drop_shadow_frame;
    const char* title_bar;
    const char* window_title;
    const char* exit_btn;
    const char* content_bar;
    const char* black_overlay;
    const char* hue_selector;
    const char* editfields;
    const char* button_bar;
    // The top content margin of formLayout, above the two swatches: 0 in the dark themes and 10 in
    // the light ones.
    int fields_top_margin;
    // The minimum height of both colour swatches: 24 px, except 30 in the plain light theme.
    int swatch_height;
    // The light forms create a row's field before its label (the hex and alpha rows).
    bool field_before_label;
    // The buttonBox's standard buttons. Forms that have an ok_button member need Ok among these,
    // because build reads that button back from the box.
    QDialogButtonBox::StandardButtons buttons;
};

// These four return references to static looks that live for the whole program, so build may keep
// reading from them.
const PickerLook& dark_look();
const PickerLook& dark_alpha_look();
const PickerLook& light_look();
const PickerLook& light_alpha_look();

// These sheets are defined in the .cpp and shared unchanged by every theme.
extern const char* const COLOR_VIEW_SHEET;
extern const char* const SELECTOR_SHEET;
extern const char* const BLACK_RING_SHEET;
extern const char* const HUE_BG_SHEET;
extern const char* const HUE_SHEET;
extern const char* const COLOR_VIS_SHEET;
extern const char* const LASTCOLOR_VIS_SHEET;
extern const char* const LBL_HEX_SHEET;
extern const char* const OK_BUTTON_SHEET;

// A size policy with no stretch that keeps the widget's height-for-width flag.
void set_policy(QWidget* widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical);
// Gives a frame the StyledPanel shape with a Raised shadow.
void set_panel(QFrame* frame);
// An icon holding the close pixmap from the picker's resource bundle.
QIcon exit_icon();
// Translates a picker text under the "ColorPicker" context.
QString translated(const char* text);

// A C++20 requires-expression: it is true only when Form has a member named lbl_alpha. It picks
// the alpha row and its row numbers at compile time.
template <class Form> constexpr bool has_alpha_row = requires(Form form) {
    form.lbl_alpha;
};
// True only when Form has an ok_button member, which build then fills in and styles.
template <class Form> constexpr bool has_ok_button = requires(Form form) {
    form.ok_button;
};

// Places one row of formLayout, its label and field created in the theme's order.
void add_row(QWidget* parent, QFormLayout* layout, int row, bool field_first, QLabel*& label,
             const char* label_name, QLineEdit*& field, const char* field_name,
             const char* label_sheet = nullptr);

// Builds the whole tree onto ColorPicker and fills every layout and widget member of f. Form must
// provide every member used here, plus retranslateUi, which is called at the end, so all widgets
// must exist before it runs. Every widget is parented into the tree, so ColorPicker owns all of
// it.
template <class Form> void build(Form& f, QWidget* ColorPicker, const PickerLook& look) {
    // The sheets below name Segoe UI: its stand-in must be known before a widget resolves it.
    font_substitutes::substitute_missing_fonts();
    ColorPicker->setObjectName(QStringLiteral("ColorPicker"));
    ColorPicker->resize(400, 300);
    set_policy(ColorPicker, QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Equal minimum and maximum sizes pin the window at 400 by 300.
    ColorPicker->setMinimumSize(400, 300);
    ColorPicker->setMaximumSize(400, 300);
    ColorPicker->setStyleSheet(QString::fromLatin1(look.dialog));

    f.verticalLayout = new QVBoxLayout(ColorPicker);
    // The 10 px margin leaves room around the rounded drop_shadow_frame inside the window.
    f.verticalLayout->setContentsMargins(10, 10, 10, 10);
    f.verticalLayout->setSpacing(0);
    f.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    f.drop_shadow_frame = new QFrame(ColorPicker);
    f.drop_shadow_frame->setStyleSheet(QString::fromLatin1(look.drop_shadow_frame));
    set_panel(f.drop_shadow_frame);
    f.drop_shadow_frame->setObjectName(QStringLiteral("drop_shadow_frame"));
    f.verticalLayout_3 = new QVBoxLayout(f.drop_shadow_frame);
    f.verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    f.verticalLayout_3->setSpacing(10);
    f.verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));

    // Title row: a spacer as wide as the close button keeps the title in the middle.
    f.title_bar = new QFrame(f.drop_shadow_frame);
    f.title_bar->setMinimumSize(0, 32);
    f.title_bar->setStyleSheet(QString::fromLatin1(look.title_bar));
    set_panel(f.title_bar);
    f.title_bar->setObjectName(QStringLiteral("title_bar"));
    f.horizontalLayout_2 = new QHBoxLayout(f.title_bar);
    f.horizontalLayout_2->setContentsMargins(10, 0, 10, 0);
    f.horizontalLayout_2->setSpacing(5);
    f.horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    f.horizontalLayout_2->addItem(new QSpacerItem(16, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    f.window_title = new QLabel(f.title_bar);
    set_policy(f.window_title, QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The largest size Qt allows (QWIDGETSIZE_MAX), so the title has no upper size limit.
    f.window_title->setMaximumSize(16777215, 16777215);
    f.window_title->setStyleSheet(QString::fromLatin1(look.window_title));
    f.window_title->setAlignment(Qt::AlignCenter);
    f.window_title->setObjectName(QStringLiteral("window_title"));
    f.horizontalLayout_2->addWidget(f.window_title);
    f.exit_btn = new QPushButton(f.title_bar);
    f.exit_btn->setMinimumSize(16, 16);
    f.exit_btn->setMaximumSize(16, 16);
    // With no focus, the tab chain never stops on the close button.
    f.exit_btn->setFocusPolicy(Qt::NoFocus);
    f.exit_btn->setStyleSheet(QString::fromLatin1(look.exit_btn));
    // The empty text leaves only the 12 px icon inside the 16 px button.
    f.exit_btn->setText(QString());
    f.exit_btn->setIcon(exit_icon());
    f.exit_btn->setIconSize(QSize(12, 12));
    f.exit_btn->setObjectName(QStringLiteral("exit_btn"));
    f.horizontalLayout_2->addWidget(f.exit_btn);
    f.verticalLayout_3->addWidget(f.title_bar);

    f.content_bar = new QFrame(f.drop_shadow_frame);
    f.content_bar->setLayoutDirection(Qt::LeftToRight);
    f.content_bar->setStyleSheet(QString::fromLatin1(look.content_bar));
    set_panel(f.content_bar);
    f.content_bar->setObjectName(QStringLiteral("content_bar"));
    f.horizontalLayout = new QHBoxLayout(f.content_bar);
    f.horizontalLayout->setContentsMargins(10, 0, 10, 0);
    f.horizontalLayout->setSpacing(10);
    f.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    // Saturation and value square; the ring is placed by hand, outside any layout.
    f.color_view = new QFrame(f.content_bar);
    f.color_view->setMinimumSize(200, 200);
    f.color_view->setMaximumSize(200, 200);
    f.color_view->setStyleSheet(QString::fromLatin1(COLOR_VIEW_SHEET));
    set_panel(f.color_view);
    f.color_view->setObjectName(QStringLiteral("color_view"));
    f.verticalLayout_2 = new QVBoxLayout(f.color_view);
    f.verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    f.verticalLayout_2->setSpacing(0);
    f.verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    f.black_overlay = new QFrame(f.color_view);
    f.black_overlay->setStyleSheet(QString::fromLatin1(look.black_overlay));
    set_panel(f.black_overlay);
    f.black_overlay->setObjectName(QStringLiteral("black_overlay"));
    f.selector = new QFrame(f.black_overlay);
    // The 12 px ring is placed so that its centre sits at x = 194 + 6 = 200, the right edge of the
    // 200 px square, where COLOR_VIEW_SHEET shows the pure hue. Its centre's y is 20 + 6 = 26.
    f.selector->setGeometry(194, 20, 12, 12);
    f.selector->setMinimumSize(12, 12);
    f.selector->setMaximumSize(12, 12);
    f.selector->setStyleSheet(QString::fromLatin1(SELECTOR_SHEET));
    set_panel(f.selector);
    f.selector->setObjectName(QStringLiteral("selector"));
    f.black_ring = new QLabel(f.selector);
    // Inset by 1 px on each side of the 12 px selector (1 + 10 + 1), so the black ring sits just
    // inside the white one.
    f.black_ring->setGeometry(1, 1, 10, 10);
    f.black_ring->setMinimumSize(10, 10);
    f.black_ring->setMaximumSize(10, 10);
    f.black_ring->setBaseSize(10, 10);
    f.black_ring->setStyleSheet(QString::fromLatin1(BLACK_RING_SHEET));
    f.black_ring->setText(QString());
    f.black_ring->setObjectName(QStringLiteral("black_ring"));
    f.verticalLayout_2->addWidget(f.black_overlay);
    f.horizontalLayout->addWidget(f.color_view);

    // Hue strip: created in this order so that `hue` lies above the gradient and its marker
    // and receives every press on them.
    f.frame_2 = new QFrame(f.content_bar);
    f.frame_2->setMinimumSize(40, 0);
    f.frame_2->setStyleSheet(QString());
    set_panel(f.frame_2);
    f.frame_2->setObjectName(QStringLiteral("frame_2"));
    f.hue_bg = new QFrame(f.frame_2);
    // Centred in the 40 px wide frame_2: x 10 to 30.
    f.hue_bg->setGeometry(10, 0, 20, 200);
    f.hue_bg->setMinimumSize(20, 200);
    f.hue_bg->setStyleSheet(QString::fromLatin1(HUE_BG_SHEET));
    set_panel(f.hue_bg);
    f.hue_bg->setObjectName(QStringLiteral("hue_bg"));
    f.hue_selector = new QLabel(f.frame_2);
    // It spans x 7 to 33, centred on the strip, and y 185 to 200, so it starts at the strip's
    // bottom edge, which is red.
    f.hue_selector->setGeometry(7, 185, 26, 15);
    f.hue_selector->setMinimumSize(26, 0);
    f.hue_selector->setStyleSheet(QString::fromLatin1(look.hue_selector));
    f.hue_selector->setText(QString());
    f.hue_selector->setObjectName(QStringLiteral("hue_selector"));
    f.hue = new QFrame(f.frame_2);
    // Covers the same 7 to 33 span as the marker and the full 200 px height, so it covers both.
    f.hue->setGeometry(7, 0, 26, 200);
    f.hue->setMinimumSize(20, 200);
    f.hue->setStyleSheet(QString::fromLatin1(HUE_SHEET));
    set_panel(f.hue);
    f.hue->setObjectName(QStringLiteral("hue"));
    f.horizontalLayout->addWidget(f.frame_2);

    // Field column: the two swatches, then R, G, B, (A,) #.
    f.editfields = new QFrame(f.content_bar);
    f.editfields->setMinimumSize(110, 200);
    f.editfields->setMaximumSize(120, 200);
    f.editfields->setStyleSheet(QString::fromLatin1(look.editfields));
    set_panel(f.editfields);
    f.editfields->setObjectName(QStringLiteral("editfields"));
    f.formLayout = new QFormLayout(f.editfields);
    // Only the top margin varies by theme. The bottom margin is 1 px.
    f.formLayout->setContentsMargins(15, look.fields_top_margin, 15, 1);
    f.formLayout->setSpacing(5);
    f.formLayout->setObjectName(QStringLiteral("formLayout"));
    f.color_vis = new QLabel(f.editfields);
    f.color_vis->setMinimumSize(0, look.swatch_height);
    f.color_vis->setStyleSheet(QString::fromLatin1(COLOR_VIS_SHEET));
    f.color_vis->setText(QString());
    f.color_vis->setObjectName(QStringLiteral("color_vis"));
    // Both swatches sit in the field role of rows 0 and 1 and have no label.
    f.formLayout->setWidget(0, QFormLayout::FieldRole, f.color_vis);
    f.lastcolor_vis = new QLabel(f.editfields);
    f.lastcolor_vis->setMinimumSize(0, look.swatch_height);
    f.lastcolor_vis->setStyleSheet(QString::fromLatin1(LASTCOLOR_VIS_SHEET));
    f.lastcolor_vis->setText(QString());
    f.lastcolor_vis->setObjectName(QStringLiteral("lastcolor_vis"));
    f.formLayout->setWidget(1, QFormLayout::FieldRole, f.lastcolor_vis);
    add_row(f.editfields, f.formLayout, 2, false, f.lbl_red, "lbl_red", f.red, "red");
    f.red->setClearButtonEnabled(false);
    add_row(f.editfields, f.formLayout, 3, false, f.lbl_green, "lbl_green", f.green, "green");
    add_row(f.editfields, f.formLayout, 4, false, f.lbl_blue, "lbl_blue", f.blue, "blue");
    // With alpha, the hex row moves down to 6 so that alpha can take row 5. Without alpha, hex is
    // row 5, right after blue at 4.
    constexpr int hex_row = has_alpha_row<Form> ? 6 : 5;
    add_row(f.editfields, f.formLayout, hex_row, look.field_before_label, f.lbl_hex, "lbl_hex",
            f.hex, "hex", LBL_HEX_SHEET);
    if constexpr (has_alpha_row<Form>) {
        // Created after the hex row although it stands above it: the focus moves from the hex
        // field to the alpha field.
        add_row(f.editfields, f.formLayout, 5, look.field_before_label, f.lbl_alpha, "lbl_alpha",
                f.alpha, "alpha");
    }
    f.horizontalLayout->addWidget(f.editfields);
    f.verticalLayout_3->addWidget(f.content_bar);

    f.button_bar = new QFrame(f.drop_shadow_frame);
    set_policy(f.button_bar, QSizePolicy::Preferred, QSizePolicy::Expanding);
    f.button_bar->setStyleSheet(QString::fromLatin1(look.button_bar));
    set_panel(f.button_bar);
    f.button_bar->setObjectName(QStringLiteral("button_bar"));
    f.horizontalLayout_3 = new QHBoxLayout(f.button_bar);
    // The 100 px side margins squeeze the centred buttons into the middle of the bar.
    f.horizontalLayout_3->setContentsMargins(100, 0, 100, 0);
    f.horizontalLayout_3->setSpacing(10);
    f.horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    f.buttonBox = new QDialogButtonBox(f.button_bar);
    f.buttonBox->setStandardButtons(look.buttons);
    f.buttonBox->setCenterButtons(true);
    f.buttonBox->setObjectName(QStringLiteral("buttonBox"));
    if constexpr (has_ok_button<Form>) {
        // This is the box's own Ok button, created by setStandardButtons just above. If
        // look.buttons lacked Ok, button() would return null. Every look shown here includes Ok.
        f.ok_button = f.buttonBox->button(QDialogButtonBox::Ok);
        f.ok_button->setObjectName(QStringLiteral("ok_button"));
        f.ok_button->setEnabled(true);
        f.ok_button->setGeometry(60, 150, 50, 20);
        set_policy(f.ok_button, QSizePolicy::Preferred, QSizePolicy::Fixed);
        f.ok_button->setMinimumSize(50, 20);
        // A default font narrowed to the Roboto family at 9 pt.
        QFont font;
        font.setFamilies({QStringLiteral("Roboto")});
        font.setPointSize(9);
        f.ok_button->setFont(font);
        f.ok_button->setCursor(QCursor(Qt::PointingHandCursor));
        f.ok_button->setStyleSheet(QString::fromLatin1(OK_BUTTON_SHEET));
    }
    f.horizontalLayout_3->addWidget(f.buttonBox);
    f.verticalLayout_3->addWidget(f.button_bar);
    f.verticalLayout->addWidget(f.drop_shadow_frame);

    // Links each label to its field, so the label's mnemonic focuses the field.
    f.lbl_red->setBuddy(f.red);
    f.lbl_green->setBuddy(f.green);
    f.lbl_blue->setBuddy(f.blue);
    f.lbl_hex->setBuddy(f.hex);
    if constexpr (has_alpha_row<Form>) {
        f.lbl_alpha->setBuddy(f.alpha);
    }

    // Called through the form, so the texts follow the theme's field-or-label order.
    f.retranslateUi(ColorPicker);
    // Connects ColorPicker's slots by the object names set above, so renaming an object breaks any
    // slot named after it.
    QMetaObject::connectSlotsByName(ColorPicker);
    // Only red to green to blue is set explicitly. The hex and alpha fields keep the order in
    // which they were created.
    QWidget::setTabOrder(f.red, f.green);
    QWidget::setTabOrder(f.green, f.blue);
}

// The texts, in the theme's order: a row whose field is created first gets its text first.
template <class Form> void translate(Form& f, QWidget* ColorPicker, bool field_before_label) {
    // Writes one row's two texts, in the same order in which build created that row's widgets.
    auto row = [&](QLabel* label, const char* label_text, QLineEdit* field,
                   const char* field_text) {
        if (field_before_label) {
            field->setText(translated(field_text));
            label->setText(translated(label_text));
        } else {
            label->setText(translated(label_text));
            field->setText(translated(field_text));
        }
    };
    ColorPicker->setWindowTitle(translated("Form"));
    f.window_title->setText(translated("<strong>COLOR</strong> PICKER"));
    f.lbl_red->setText(translated("R"));
    // The three 255 values and "ffffff" describe the white that the colour swatch starts with.
    f.red->setText(translated("255"));
    f.lbl_green->setText(translated("G"));
    f.green->setText(translated("255"));
    f.lbl_blue->setText(translated("B"));
    f.blue->setText(translated("255"));
    row(f.lbl_hex, "#", f.hex, "ffffff");
    if constexpr (has_alpha_row<Form>) {
        // The alpha field starts at 100.
        row(f.lbl_alpha, "A", f.alpha, "100");
    }
}

} // namespace picker_form
