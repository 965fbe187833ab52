// The style sheets of the four picker themes and the small steps every form repeats.
#include "ui_managment/ui_functions/color_picker/picker_form_builder.h"

namespace picker_form {

namespace {

// The dark dialog sheet; the dark form with alpha sets its buttons' captions in bold.
const char* const DARK_DIALOG_HEAD = "QWidget{\n"
                                     "    background-color: none;\n"
                                     "}\n"
                                     "\n"
                                     "/*  LINE EDIT */\n"
                                     "QLineEdit{\n"
                                     "    color: rgb(221, 221, 221);\n"
                                     "    background-color: #303030;\n"
                                     "    border: 2px solid #303030;\n"
                                     "    border-radius: 5px;\n"
                                     "    selection-color: rgb(16, 16, 16);\n"
                                     "    selection-background-color: rgb(221, 51, 34);\n"
                                     "    font-family: Segoe UI;\n"
                                     "    font-size: 11pt;\n"
                                     "}\n"
                                     "QLineEdit::focus{\n"
                                     "    border-color: #aaaaaa;\n"
                                     "}\n"
                                     "\n"
                                     "/* PUSH BUTTON */\n"
                                     "QPushButton{\n"
                                     "    border: 2px solid #aaa;\n"
                                     "    border-radius: 5px;\n"
                                     "    font-family: Segoe UI;\n"
                                     "    font-size: 9pt;\n";
// Inserted between the head and the tail only for the dark form with alpha. The plain dark sheet
// goes straight from font-size to color, so its button captions keep the normal weight.
const char* const DARK_DIALOG_BOLD = "    font-weight: bold;\n";
// The head stops inside the open QPushButton block, so neither the head nor the tail is a complete
// sheet alone. Only the two concatenations below are ever applied.
const char* const DARK_DIALOG_TAIL = "    color: #ccc;\n"
                                     "    width: 100px;\n"
                                     "}\n"
                                     "QPushButton:hover{\n"
                                     "    border: 2px solid #aaa;\n"
                                     "    color: #222;\n"
                                     "    background-color: #aaa;\n"
                                     "}\n"
                                     "QPushButton:pressed{\n"
                                     "    border: 2px solid #aaa;\n"
                                     "    color: #222;\n"
                                     "    background-color: #aaa;\n"
                                     "}";

// DARK below points into this array's buffer through constData(). It is defined first in this
// translation unit, so it is initialised first and lives for the whole program, which keeps that
// pointer valid.
const QByteArray DARK_DIALOG = QByteArray(DARK_DIALOG_HEAD) + DARK_DIALOG_TAIL;
// The same sheet with the bold line spliced in before the tail's colour line.
const QByteArray DARK_ALPHA_DIALOG =
    QByteArray(DARK_DIALOG_HEAD) + DARK_DIALOG_BOLD + DARK_DIALOG_TAIL;

// One literal whose buttons are always bold. Both light forms apply it as it stands.
const char* const LIGHT_DIALOG = "QWidget{\n"
                                 "    background-color: none;\n"
                                 "}\n"
                                 "\n"
                                 "/*  LINE EDIT */\n"
                                 "QLineEdit{\n"
                                 "    color: #000;\n"
                                 "    background-color: #bbb;\n"
                                 "    border: 2px solid #bbb;\n"
                                 "    border-radius: 5px;\n"
                                 "    selection-color: rgb(16, 16, 16);\n"
                                 "    selection-background-color: rgb(221, 51, 34);\n"
                                 "    font-family: Segoe UI;\n"
                                 "    font-size: 11pt;\n"
                                 "}\n"
                                 "QLineEdit::focus{\n"
                                 "    border-color: #444;\n"
                                 "}\n"
                                 "\n"
                                 "/* PUSH BUTTON */\n"
                                 "QPushButton{\n"
                                 "    border: 2px solid #777;\n"
                                 "    border-radius: 5px;\n"
                                 "    font-family: Segoe UI;\n"
                                 "    font-size: 9pt;\n"
                                 "    font-weight: bold;\n"
                                 "    color: #333;\n"
                                 "    width: 100px;\n"
                                 "}\n"
                                 "QPushButton:hover{\n"
                                 "    border: 2px solid #777;\n"
                                 "    color: #111;\n"
                                 "    background-color: #777;\n"
                                 "}\n"
                                 "QPushButton:pressed{\n"
                                 "    border: 2px solid #aaa;\n"
                                 "    color: #222;\n"
                                 "    background-color: #aaa;\n"
                                 "}";

// The plain dark theme. Its field rows have no top margin, its swatches are 24 px high, labels are
// created before fields, and its only button is Ok. The designated initialisers must follow
// PickerLook's declaration order.
const PickerLook DARK{
    .dialog = DARK_DIALOG.constData(),
    .drop_shadow_frame = "QFrame{\nbackground-color: #202020;\nborder-radius: 10px;\n}",
    .title_bar = "background-color: rgb(48, 48, 48);",
    .window_title = "QLabel{\n    color: #fff;\n    font-family: Segoe UI;\n    font-size: 9pt;\n}",
    .exit_btn = "QPushButton{\n    border: none;\n    background-color: #aaaaaa;\n    "
                "border-radius: 8px\n}\nQPushButton:hover{\n    background-color: #666666;\n}",
    .content_bar = "QWidget{\nborder-radius: 5px\n}\n#color_view{\n    border-bottom-left-radius: "
                   "7px;\n    border-bottom-right-radius: 7px;\n}\n#black_overlay{\n    "
                   "border-bottom-left-radius: 6px;\n    border-bottom-right-radius: 6px;\n}",
    .black_overlay = "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
                     "stop:0 rgba(0, 0, 0, 0), stop:1 rgba(0, 0, 0, 255));\n\n\n",
    .hue_selector = "background-color: #aaa;\nborder-radius: 5px;",
    .editfields = "QLabel{\n    font-family: Segoe UI;\nfont-weight: bold;\n    font-size: 11pt;\n "
                  "   color: #aaaaaa;\n    border-radius: 5px;\n}\n",
    .button_bar = "QFrame{\nbackground-color: #1d1d1d;\npadding: 5px\n}\n",
    .fields_top_margin = 0,
    .swatch_height = 24,
    .field_before_label = false,
    .buttons = QDialogButtonBox::Ok,
};

// The plain light theme. It has a 10 px top margin above the swatches, 30 px swatches, fields
// created before their labels, and both Cancel and Ok.
const PickerLook LIGHT{
    .dialog = LIGHT_DIALOG,
    .drop_shadow_frame = "QFrame{\nbackground-color: #eee;\nborder-radius: 10px;\n}",
    .title_bar = "background-color: #bbb;",
    .window_title = "QLabel{\n    color: #444;\n    font-family: Segoe UI;\n    font-size: 9pt;\n}",
    .exit_btn = "QPushButton{\n    border: none;\n    background-color: #888;\n    border-radius: "
                "8px\n}\nQPushButton:hover{\n    background-color: #444;\n}",
    .content_bar = "border-radius: 4px",
    .black_overlay = "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
                     "stop:0 rgba(0, 0, 0, 0), stop:1 rgba(0, 0, 0, 255));\nborder-radius: "
                     "4px;\n\n",
    .hue_selector = "background-color: #222;\nborder-radius: 5px;",
    .editfields = "QLabel{\n    font-family: Segoe UI;\n    font-weight: bold;\n    font-size: "
                  "11pt;\n    color: #666;\n    border-radius: 5px;\n}\n",
    .button_bar = "QFrame{\nbackground-color: #ccc;\npadding: 5px\n}\n",
    .fields_top_margin = 10,
    .swatch_height = 30,
    .field_before_label = true,
    .buttons = QDialogButtonBox::Cancel | QDialogButtonBox::Ok,
};

// Takes the base look by value, so the theme passed in stays untouched, and replaces only the
// dialog sheet, the swatch height and the buttons. For example, DARK with DARK_ALPHA_DIALOG, 24
// and Cancel|Ok gives the dark alpha look, which differs from DARK only in bold captions and the
// extra Cancel.
PickerLook with(PickerLook look, const char* dialog, int swatch_height,
                QDialogButtonBox::StandardButtons buttons) {
    look.dialog = dialog;
    look.swatch_height = swatch_height;
    look.buttons = buttons;
    return look;
}

} // namespace

// The saturation and value square: a horizontal gradient from the hue at the right edge (stop 0 at
// x1:1) to white at the left. Like the other constants here, it is shared by all four themes and
// applied unchanged by build.
const char* const COLOR_VIEW_SHEET =
    "/* ALL CHANGES HERE WILL BE OVERWRITTEN */;\nbackground-color: qlineargradient(x1:1, x2:0, "
    "stop:0 hsl(0%,100%,50%), stop:1 rgba(255, 255, 255, 255));\n\n";
// The 12 px ring's outer white border. Its fill is none, so the square shows through.
const char* const SELECTOR_SHEET =
    "background-color:none;\nborder: 1px solid white;\nborder-radius: 5px;";
// The inner black border. Drawn 1 px inside the white one, it keeps the ring visible on both light
// and dark areas.
const char* const BLACK_RING_SHEET =
    "background-color: none;\nborder: 1px solid black;\nborder-radius: 5px;";
// The hue strip runs bottom to top (y1:1 to y2:0), from red through yellow, green, cyan, blue and
// magenta back to red, with a stop about every sixth of its height.
const char* const HUE_BG_SHEET =
    "background-color: qlineargradient(spread:pad, x1:0, y1:1, x2:0, y2:0, stop:0 rgba(255, 0, "
    "0, 255), stop:0.166 rgba(255, 255, 0, 255), stop:0.333 rgba(0, 255, 0, 255), stop:0.5 "
    "rgba(0, 255, 255, 255), stop:0.666 rgba(0, 0, 255, 255), stop:0.833 rgba(255, 0, 255, 255), "
    "stop:1 rgba(255, 0, 0, 255));\nborder-radius: 5px;";
// Transparent, so the press-catching frame above the strip hides nothing.
const char* const HUE_SHEET = "background-color: none;";
// The current-colour swatch starts white, matching the 255, 255, 255 and ffffff that translate
// writes into the fields.
const char* const COLOR_VIS_SHEET =
    "/* ALL CHANGES HERE WILL BE OVERWRITTEN */;\nbackground-color: rgb(255, 255, 255);\n";
// The last-colour swatch starts black.
const char* const LASTCOLOR_VIS_SHEET =
    "/* ALL CHANGES HERE WILL BE OVERWRITTEN */;\nbackground-color: rgb(0, 0, 0);";
const char* const LBL_HEX_SHEET = "font-size: 14pt;";
// The main window's blue action buttons wear the same look.
const char* const OK_BUTTON_SHEET =
    "QPushButton {\n\tfont-family: 'Roboto', sans-serif;\n    border-radius: 6px;\n    border: "
    "none;\n    color: #fff;\n    background: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 #4B91F7, stop:1 #367AF6);\n}\n\nQPushButton::hover {\nbackground: rgb(56, 160, "
    "255);\n}\nQPushButton:disabled {\nbackground: rgb(143, 182, 247)\n            }";

// Each look accessor returns a reference to a static object, valid for the rest of the program.
const PickerLook& dark_look() {
    return DARK;
}

// Built once, on the first call, as a function-local static. Its dialog pointer refers to
// DARK_ALPHA_DIALOG, which is defined earlier at namespace scope and outlives it.
const PickerLook& dark_alpha_look() {
    static const PickerLook look = with(DARK, DARK_ALPHA_DIALOG.constData(), 24,
                                        QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    return look;
}

const PickerLook& light_look() {
    return LIGHT;
}

// The alpha row takes its height from the swatches.
const PickerLook& light_alpha_look() {
    // Only the swatch height changes from LIGHT, 30 down to 24. The dialog sheet and the Cancel|Ok
    // buttons are passed back unchanged.
    static const PickerLook look = with(LIGHT, LIGHT_DIALOG, 24, LIGHT.buttons);
    return look;
}

void set_policy(QWidget* widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical) {
    // The stretch factors are set to 0 explicitly, so the widget's previous stretch is dropped
    // along with its old policy.
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    // Read from the policy being replaced before setSizePolicy overwrites it.
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

// Every frame the builder makes gets this styled, raised panel shape before its style sheet takes
// over the drawing.
void set_panel(QFrame* frame) {
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
}

// An empty icon when the picker's bundle is not registered: the button keeps its grey face.
QIcon exit_icon() {
    QIcon icon;
    // A resource path. If the picker's bundle is not registered, the pixmap is null and addPixmap
    // adds nothing.
    icon.addPixmap(QPixmap(QStringLiteral(":/img/exit.ico")), QIcon::Normal, QIcon::Off);
    return icon;
}

QString translated(const char* text) {
    // All picker texts are looked up under the "ColorPicker" context with no disambiguation. With
    // no matching translator installed, the text comes back unchanged.
    return QCoreApplication::translate("ColorPicker", text, nullptr);
}

// The new widgets are returned through the reference parameters, so the caller's form members are
// filled in directly. A null label_sheet leaves the label's style sheet untouched. Both widgets
// are parented to `parent` and placed in the same row, in the label and field roles.
void add_row(QWidget* parent, QFormLayout* layout, int row, bool field_first, QLabel*& label,
             const char* label_name, QLineEdit*& field, const char* field_name,
             const char* label_sheet) {
    // The lambdas capture by reference so that they write straight into the caller's label and
    // field pointers.
    auto make_label = [&] {
        label = new QLabel(parent);
        if (label_sheet) {
            label->setStyleSheet(QString::fromLatin1(label_sheet));
        }
        label->setObjectName(QString::fromLatin1(label_name));
        layout->setWidget(row, QFormLayout::LabelRole, label);
    };
    auto make_field = [&] {
        field = new QLineEdit(parent);
        field->setAlignment(Qt::AlignCenter);
        field->setObjectName(QString::fromLatin1(field_name));
        layout->setWidget(row, QFormLayout::FieldRole, field);
    };
    // The creation order fixes the order of the two widgets among their parent's children. The
    // placement in the row is the same either way, because each widget is set into its own role.
    if (field_first) {
        make_field();
        make_label();
    } else {
        make_label();
        make_field();
    }
}

} // namespace picker_form
