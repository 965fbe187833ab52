// Builds the comparison window's widget tree in the order that fixes its layout and focus chain.
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

#include "resources_rc.h"
#include "ui_managment/ui_functions/font_substitutes.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QMetaObject>
#include <QPixmap>
#include <QSizePolicy>

namespace {

// Set on the main window, so this tooltip rule cascades to the tooltip of every widget inside it,
// including the info marks, which have no sheet rule of their own.
const char* const WINDOW_STYLE = "QToolTip {\n"
                                 "    border: 1px solid #121212;\n"
                                 "    color: #f3f3f3;\n"
                                 "    background-color: #2e2e2e;\n"
                                 "}\n";

// Fills each blue button with a vertical gradient from the lighter top stop to the darker bottom
// one, and gives it a flat colour on hover. The import buttons use this sheet alone because they
// are never disabled here.
const char* const BLUE_ACTION_BUTTON_STYLE =
    "QPushButton {\n"
    "    font-family: 'Roboto', sans-serif;\n"
    "    border-radius: 6px;\n"
    "    border: none;\n"
    "    color: #fff;\n"
    "    background: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 #4B91F7, stop:1 "
    "#367AF6);\n"
    "}\n"
    "QPushButton::hover {\n"
    "    background: rgb(56, 160, 255);\n"
    "}\n";

// The change and compare buttons start disabled; a flat pale blue tells the user why they
// do not react yet.
const char* const DISABLED_BUTTON_RULE = "QPushButton:disabled {\n"
                                         "    background: rgb(143, 182, 247);\n"
                                         "}\n";

// Joins the base button sheet and the disabled rule into one sheet, base first. The change-video
// and compare buttons, which start disabled, use it.
QString blue_action_button_with_disabled_style() {
    return QString::fromLatin1(BLUE_ACTION_BUTTON_STYLE) +
           QString::fromLatin1(DISABLED_BUTTON_RULE);
}

// Shared by the time labels, the progress and result captions, and the result texts, so they all
// draw in the same light grey on the dark panels.
const char* const LIGHT_LABEL_STYLE = "QLabel {\n    color: rgb(243, 243, 243);\n}\n";

// Only the hover colour differs: red on the close button marks the one that ends the program.
const char* const HEADER_BUTTON_TEMPLATE_STYLE = "QPushButton {\n"
                                                 "    border-radius: 1px;\n"
                                                 "    background-color: transparent;\n"
                                                 "    color: #DFDEDF;\n"
                                                 "}\n"
                                                 "QPushButton:hover {\n"
                                                 "    background: %1;\n"
                                                 "}\n";

// Substituted for %1 in the header button template on the minimize and resize buttons.
const char* const HEADER_BUTTON_HOVER = "rgb(55, 55, 55)";
// Substituted for %1 only on the exit button.
const char* const HEADER_EXIT_BUTTON_HOVER = "rgb(255, 14, 14)";

// The %1 becomes the panel's own object name, so the border and radius land on that one frame. A
// bare QFrame selector would also frame the video, import and player-bar frames nested inside it,
// since they are QFrames too.
const char* const PANEL_TEMPLATE_STYLE = "QFrame#%1 {\n"
                                         "    background-color: rgb(27, 27, 28);\n"
                                         "    border-radius: 8px;\n"
                                         "    border: 1px solid rgb(46, 46, 46);\n"
                                         "}\n";

// Selector-less on purpose: the stack's pages and frames draw nothing of their own, so the
// panel's colour shows around the video and the import button.
const char* const PREVIEW_STACK_STYLE = "border: transparent;\nbackground: transparent;\n";

// Keyed by object name like the panel rule, so the controls inside the bar keep their own sheets.
const char* const PLAYER_BAR_TEMPLATE_STYLE = "#%1 {\n"
                                              "    background-color: rgb(27, 27, 28);\n"
                                              "    border: none;\n"
                                              "}\n";

// Position and volume sliders differ only in the colour left of the handle.
const char* const SLIDER_TEMPLATE_STYLE = "QSlider::groove:horizontal {\n"
                                          "    height: 5px;\n"
                                          "    background: #555;\n"
                                          "    border-radius: 15px;\n"
                                          "}\n"
                                          "QSlider::sub-page:horizontal {\n"
                                          "    height: 5px;\n"
                                          "    background: %1;\n"
                                          "    border-radius: 10px;\n"
                                          "}\n"
                                          "QSlider::handle:horizontal {\n"
                                          "    width: 9px;\n"
                                          "    height: 9px;\n"
                                          "    border-radius: 4px;\n"
                                          "    background: #f3f3f3;\n"
                                          "    margin: -2px 0;\n"
                                          "}\n";

// Left-of-handle colour for the position slider; it fills %1 in the slider template.
const char* const POSITION_SUB_PAGE = "rgb(52, 103, 169)";
// Left-of-handle colour for the volume slider.
const char* const VOLUME_SUB_PAGE = "rgb(200, 200, 200)";

// "border: none" hands the whole button to the style sheet: with only a background colour,
// Fusion still draws its own bevel, and over this window that bevel comes out as a black square.
const char* const PLAYER_BUTTON_STYLE = "QPushButton {\n"
                                        "    background-color: transparent;\n"
                                        "    border: none;\n"
                                        "}\n"
                                        "QPushButton:hover {\n"
                                        "    background: rgb(87, 87, 87);\n"
                                        "    border-radius: 3px;\n"
                                        "}\n";

// No hover rule: the sound icon is a picture, not a control. No border, as above.
const char* const SOUND_BUTTON_STYLE =
    "QPushButton {\n    background-color: transparent;\n    border: none;\n}\n";

// The selector names the object given to the result frame in setupUi; renaming that object without
// changing this sheet leaves the frame unstyled.
const char* const RESULT_FRAME_STYLE = "#bottomFrame {\n"
                                       "    background-color: rgb(27, 27, 28);\n"
                                       "    border-radius: 8px;\n"
                                       "    border: 1px solid rgb(46, 46, 46);\n"
                                       "}\n";

// Strips padding, margin and border so the referral row sits as plain text on the window's
// background.
const char* const REFERRAL_FRAME_STYLE =
    "background-color: transparent;\npadding: 0px;\nmargin: 0px;\nborder: 0px;\n";

// Grey for the lead-in half of the referral sentence; otherwise the same box rules as the frame.
const char* const REFERRAL_LEAD_IN_STYLE =
    "background-color: transparent;\ncolor: rgb(120, 120, 120);\npadding: 0px;\nmargin: 0px;\n"
    "border: 0px;\n";

// Link-blue for the clickable half of the referral sentence.
const char* const REFERRAL_LINK_STYLE =
    "background-color: transparent;\ncolor: rgb(72, 142, 247);\npadding: 0px;\nmargin: 0px;\n"
    "border: 0px;\n";

// Resource paths like these resolve only after the resource bundle is registered at the top of
// setupUi.
const char* const INFO_MARK_IMAGE = ":/resources/svg_icons/info-pictavo.svg";
// Used on both the import buttons and the change-video buttons.
const char* const PLUS_ICON = ":/resources/svg_icons/plus-circle.svg";

// Object names are ASCII identifiers, so Latin-1 conversion keeps them unchanged.
QString name_of(const char* object_name) {
    return QString::fromLatin1(object_name);
}

// arg() fills the lowest-numbered placeholder, and each template has only %1. For example,
// PANEL_TEMPLATE_STYLE with "frame_5" gives a sheet that starts "QFrame#frame_5 {".
QString styled_for(const char* template_style, const char* value) {
    return QString::fromLatin1(template_style).arg(QString::fromLatin1(value));
}

// Stretch 0 both ways; the widget's own height-for-width flag is kept.
void set_size_policy(QWidget* widget, QSizePolicy::Policy horizontal,
                     QSizePolicy::Policy vertical) {
    // Builds a fresh policy with zero stretch in both directions. The widget's height-for-width
    // flag is read before the old policy is replaced, so that flag survives.
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

// Registers the file for the normal, off state with an empty size, so the one file serves whatever
// icon size a button asks for.
QIcon resource_icon(const char* path) {
    QIcon icon;
    icon.addFile(QString::fromLatin1(path), QSize(), QIcon::Normal, QIcon::Off);
    return icon;
}

// Each spacer wants 40×20 but expands horizontally. A pair of them on both ends of a row splits
// the leftover width and centres what lies between.
QSpacerItem* make_spacer() {
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// An 11-point font in the family the blue button sheet names, so the font and the sheet agree.
QFont blue_button_font() {
    QFont font;
    font.setFamilies({QStringLiteral("Roboto")});
    font.setPointSize(11);
    return font;
}

// A default font that differs only in its underline flag; the referral link is underlined and the
// lead-in is not.
QFont underline_font(bool underlined) {
    QFont font;
    font.setUnderline(underlined);
    return font;
}

// A non-null parent takes ownership of the new widget. Pages are made with nullptr and are owned
// only once a stacked widget adds them.
template <typename Widget> Widget* make_widget(QWidget* parent, const char* object_name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name_of(object_name));
    return widget;
}

// Passing a widget to the layout's constructor installs the layout as that widget's top-level
// layout. A widget takes only one, so each container gets exactly one make_layout call.
template <typename Layout, typename Parent>
Layout* make_layout(Parent* parent, const char* object_name) {
    auto* layout = new Layout(parent);
    layout->setObjectName(name_of(object_name));
    return layout;
}

// An unparented layout becomes owned when a parent layout adds it with addLayout. The widgets
// placed in it must already be created with the right parent widget, as the callers do.
template <typename Layout> Layout* make_loose_layout(const char* object_name) {
    auto* layout = new Layout();
    layout->setObjectName(name_of(object_name));
    return layout;
}

// Every frame here gets the same shape and shadow; the sheets then decide what is actually drawn.
void set_styled_panel(QFrame* frame) {
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
}

// A small info icon whose help text shows the moment the pointer enters it.
InstantTooltipLabel* make_info_mark(QWidget* parent, const char* object_name) {
    // Width and height are capped at 15, and scaled contents squeezes the picture into that box.
    // The label takes no text interaction, so clicks on it select nothing.
    auto* mark = make_widget<InstantTooltipLabel>(parent, object_name);
    mark->setMinimumSize(QSize(0, 0));
    mark->setMaximumSize(QSize(15, 15));
    mark->setCursor(QCursor(Qt::WhatsThisCursor));
    mark->setPixmap(QPixmap(QString::fromLatin1(INFO_MARK_IMAGE)));
    mark->setScaledContents(true);
    mark->setTextInteractionFlags(Qt::NoTextInteraction);
    return mark;
}

// A fixed policy holds the button at its size hint, and the minimum raises that to at least 35×25.
// This gives the three window buttons one shared footprint.
QPushButton* make_header_button(QWidget* parent, const char* object_name,
                                const char* hover_background, const char* icon) {
    auto* button = make_widget<QPushButton>(parent, object_name);
    set_size_policy(button, QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumSize(QSize(35, 25));
    button->setStyleSheet(styled_for(HEADER_BUTTON_TEMPLATE_STYLE, hover_background));
    button->setIcon(resource_icon(icon));
    return button;
}

// The blue buttons that start an action: import, change video, compare.
QPushButton* make_blue_button(QWidget* parent, const char* object_name, QSize minimum_size,
                              const QString& style) {
    auto* button = make_widget<QPushButton>(parent, object_name);
    set_size_policy(button, QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumSize(minimum_size);
    button->setFont(blue_button_font());
    button->setCursor(QCursor(Qt::PointingHandCursor));
    button->setAcceptDrops(false);
    button->setStyleSheet(style);
    return button;
}

// The value range is 0 to 100 and a single step is 10, so each arrow-key press moves a tenth of
// the range. The sheet's rules match only horizontal sliders, which is why the orientation is set
// here.
QSlider* make_slider(QWidget* parent, const char* object_name, QSizePolicy::Policy horizontal,
                     const char* sub_page_background) {
    auto* slider = make_widget<QSlider>(parent, object_name);
    set_size_policy(slider, horizontal, QSizePolicy::Fixed);
    slider->setCursor(QCursor(Qt::PointingHandCursor));
    slider->setStyleSheet(styled_for(SLIDER_TEMPLATE_STYLE, sub_page_background));
    slider->setMaximum(100);
    slider->setSingleStep(10);
    slider->setOrientation(Qt::Horizontal);
    return slider;
}

// Resets to the default font, so the time labels do not inherit a font from their parent chain.
QLabel* make_time_label(QWidget* parent, const char* object_name) {
    auto* label = make_widget<QLabel>(parent, object_name);
    label->setFont(QFont());
    label->setStyleSheet(QString::fromLatin1(LIGHT_LABEL_STYLE));
    return label;
}

// The icon box is square, icon_side on each side: 20 for the skip buttons and 16 for play. The
// 30×30 minimum leaves room for the hover background around the icon.
QPushButton* make_player_button(QWidget* parent, const char* object_name, const char* icon,
                                int icon_side) {
    auto* button = make_widget<QPushButton>(parent, object_name);
    set_size_policy(button, QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setMinimumSize(QSize(30, 30));
    button->setCursor(QCursor(Qt::PointingHandCursor));
    button->setStyleSheet(QString::fromLatin1(PLAYER_BUTTON_STYLE));
    button->setIcon(resource_icon(icon));
    button->setIconSize(QSize(icon_side, icon_side));
    return button;
}

// The arrow cursor, together with the sheet's missing hover rule, keeps the sound icon from
// looking clickable.
QPushButton* make_sound_button(QWidget* parent, const char* object_name) {
    auto* button = make_widget<QPushButton>(parent, object_name);
    set_size_policy(button, QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setCursor(QCursor(Qt::ArrowCursor));
    button->setStyleSheet(QString::fromLatin1(SOUND_BUTTON_STYLE));
    button->setIcon(resource_icon(":/resources/svg_icons/sound.svg"));
    return button;
}

// Starts disabled and shows the same plus icon as the import button; the disabled rule supplies
// its pale look until it is enabled.
QPushButton* make_change_video_button(QWidget* parent, const char* object_name) {
    auto* button = make_blue_button(parent, object_name, QSize(25, 25),
                                    blue_action_button_with_disabled_style());
    button->setEnabled(false);
    button->setIcon(resource_icon(PLUS_ICON));
    return button;
}

// A label in the light text colour, with no size or wrap rules of its own.
QLabel* make_light_label(QWidget* parent, const char* object_name) {
    auto* label = make_widget<QLabel>(parent, object_name);
    label->setStyleSheet(QString::fromLatin1(LIGHT_LABEL_STYLE));
    return label;
}

// An 800-pixel minimum width plus word wrap lets a long verdict break onto more lines rather than
// widen the window past that.
QLabel* make_result_label(QWidget* parent, const char* object_name) {
    auto* label = make_light_label(parent, object_name);
    label->setMinimumSize(QSize(800, 0));
    label->setWordWrap(true);
    return label;
}

// The two halves of the referral sentence are flat push buttons that read as text.
QPushButton* make_referral_button(QWidget* parent, const char* object_name, bool underlined,
                                  Qt::CursorShape cursor, const char* style) {
    auto* button = make_widget<QPushButton>(parent, object_name);
    set_size_policy(button, QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFont(underline_font(underlined));
    button->setCursor(QCursor(cursor));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setContextMenuPolicy(Qt::NoContextMenu);
    button->setLayoutDirection(Qt::LeftToRight);
    button->setStyleSheet(QString::fromLatin1(style));
    return button;
}

// The parts of a video panel, each as the form's member of the left panel and of the right
// one. A member is named like the object it holds, so the member names are the object names.
template <typename T> struct PanelPart {
    T* Ui_MainWindow::*left;
    T* Ui_MainWindow::*right;
    const char* left_name;
    const char* right_name;
};

// #left turns the member name into its string. For example, VARIONNE_PANEL_PART(frame_5, frame_4)
// expands to {&Ui_MainWindow::frame_5, &Ui_MainWindow::frame_4, "frame_5", "frame_4"}, so an
// object name cannot drift from its member's name.
#define VARIONNE_PANEL_PART(left, right)                                                           \
    { &Ui_MainWindow::left, &Ui_MainWindow::right, #left, #right }

// In building order.
struct VideoPanelParts {
    PanelPart<QFrame> panel;
    PanelPart<QVBoxLayout> panel_layout;
    PanelPart<QStackedWidget> preview_stack;
    PanelPart<QWidget> preview_page;
    PanelPart<QVBoxLayout> preview_page_layout;
    PanelPart<QFrame> video_frame;
    PanelPart<QVBoxLayout> video_frame_layout;
    PanelPart<QVideoWidget> video;
    PanelPart<QWidget> import_page;
    PanelPart<QGridLayout> import_page_layout;
    PanelPart<QFrame> import_frame;
    PanelPart<QVBoxLayout> import_frame_layout;
    PanelPart<QPushButton> import_button;
    PanelPart<QFrame> player_bar;
    PanelPart<QVBoxLayout> player_bar_layout;
    PanelPart<QSlider> position_slider;
    PanelPart<QHBoxLayout> controls_row;
    PanelPart<QLabel> current_time;
    PanelPart<QSpacerItem> after_current_time;
    PanelPart<QHBoxLayout> skip_buttons;
    PanelPart<QPushButton> back_button;
    PanelPart<QPushButton> play_button;
    PanelPart<QPushButton> forward_button;
    PanelPart<QHBoxLayout> volume_row;
    PanelPart<QPushButton> sound_button;
    PanelPart<QSlider> volume_slider;
    PanelPart<QSpacerItem> after_volume;
    PanelPart<InstantTooltipLabel> change_help;
    PanelPart<QPushButton> change_button;
    PanelPart<QSpacerItem> before_total_duration;
    PanelPart<QLabel> total_duration;
};

// The left member comes first in every entry; the right one second.
const VideoPanelParts VIDEO_PANEL{
    VARIONNE_PANEL_PART(frame_5, frame_4),
    VARIONNE_PANEL_PART(verticalLayout_57, verticalLayout_20),
    VARIONNE_PANEL_PART(videoPreviewLeftStackedWidget, videoPreviewRightStackedWidget),
    VARIONNE_PANEL_PART(videoPreviewPageInLeftWidget, videoPreviewPageInRightWidget),
    VARIONNE_PANEL_PART(verticalLayout_61, verticalLayout_17),
    VARIONNE_PANEL_PART(frame_11, frame_2),
    VARIONNE_PANEL_PART(verticalLayout_65, verticalLayout_19),
    VARIONNE_PANEL_PART(videoPreviewLeft, videoPreviewRight),
    VARIONNE_PANEL_PART(importVideoPreviewPageInLeftWidget, importVideoPreviewPageInRightWidget),
    VARIONNE_PANEL_PART(gridLayout_6, gridLayout_5),
    VARIONNE_PANEL_PART(frame_9, frame_8),
    VARIONNE_PANEL_PART(verticalLayout_26, verticalLayout_24),
    VARIONNE_PANEL_PART(importVideoLeftButton, importVideoRightButton),
    VARIONNE_PANEL_PART(frame_13, frame_10),
    VARIONNE_PANEL_PART(verticalLayout_66, verticalLayout_27),
    VARIONNE_PANEL_PART(videoDurationLeftSlider, videoDurationRightSlider),
    VARIONNE_PANEL_PART(horizontalLayout_76, horizontalLayout_27),
    VARIONNE_PANEL_PART(currentTimeLeftTextLable, currentTimeRightTextLable),
    VARIONNE_PANEL_PART(horizontalSpacer_59, horizontalSpacer_60),
    VARIONNE_PANEL_PART(horizontalLayout_78, horizontalLayout_29),
    VARIONNE_PANEL_PART(tenSecondsBackLeftButton, tenSecondsBackRightButton),
    VARIONNE_PANEL_PART(playLeftButton, playRightButton),
    VARIONNE_PANEL_PART(tenSecondsForwardLeftButton, tenSecondsForwardRightButton),
    VARIONNE_PANEL_PART(horizontalLayout_79, horizontalLayout_30),
    VARIONNE_PANEL_PART(soundLeftLabel, soundRightLabel),
    VARIONNE_PANEL_PART(currentVolumeLeftHorizontalSlider, currentVolumeRightHorizontalSlider),
    VARIONNE_PANEL_PART(horizontalSpacer_25, horizontalSpacer_24),
    VARIONNE_PANEL_PART(label_59, label_58),
    VARIONNE_PANEL_PART(changeVideoLeftButton, changeVideoRightButton),
    VARIONNE_PANEL_PART(horizontalSpacer_58, horizontalSpacer_23),
    VARIONNE_PANEL_PART(videoTotalDurationLeftTextLable, videoTotalDurationRightTextLable),
};

#undef VARIONNE_PANEL_PART

// One side's view of the parts: the form's member and the object name of each.
class PanelSide {
public:
    // Any side other than left selects the right-hand members.
    PanelSide(Ui_MainWindow& ui, VideoSide side) : ui_(ui), left_(side == VideoSide::left) {}

    // Returns a reference to the form's own pointer member. An assignment through it therefore
    // sets the Ui_MainWindow field itself, not a copy.
    template <typename T> T*& operator[](const PanelPart<T>& part) const {
        return ui_.*(left_ ? part.left : part.right);
    }
    // The string recorded by the macro, which equals the chosen member's name.
    template <typename T> const char* name(const PanelPart<T>& part) const {
        return left_ ? part.left_name : part.right_name;
    }

private:
    // The form whose members this view reads and writes; it must outlive the view.
    Ui_MainWindow& ui_;
    // Fixed at construction, so both operator[] and name answer for the same side.
    bool left_;
};

// Builds one video panel into `parent`: the preview stack with its video page and its import
// page, and the player bar under it. Both panels are built alike, each under its own names.
QFrame* build_video_panel(Ui_MainWindow& ui, VideoSide side, QFrame* parent) {
    // Each reference below aliases a form member. The assignments that follow fill the form's
    // fields, which setupUi and retranslate_video_panel later dereference; binding copies instead
    // would leave those fields null.
    const VideoPanelParts& part = VIDEO_PANEL;
    const PanelSide names(ui, side);
    QFrame*& panel = names[part.panel];
    QVBoxLayout*& panel_layout = names[part.panel_layout];
    QStackedWidget*& preview_stack = names[part.preview_stack];
    QWidget*& preview_page = names[part.preview_page];
    QVBoxLayout*& preview_page_layout = names[part.preview_page_layout];
    QFrame*& video_frame = names[part.video_frame];
    QVBoxLayout*& video_frame_layout = names[part.video_frame_layout];
    QVideoWidget*& video = names[part.video];
    QWidget*& import_page = names[part.import_page];
    QGridLayout*& import_page_layout = names[part.import_page_layout];
    QFrame*& import_frame = names[part.import_frame];
    QVBoxLayout*& import_frame_layout = names[part.import_frame_layout];
    QPushButton*& import_button = names[part.import_button];
    QFrame*& player_bar = names[part.player_bar];
    QVBoxLayout*& player_bar_layout = names[part.player_bar_layout];
    QSlider*& position_slider = names[part.position_slider];
    QHBoxLayout*& controls_row = names[part.controls_row];
    QLabel*& current_time = names[part.current_time];
    QSpacerItem*& after_current_time = names[part.after_current_time];
    QHBoxLayout*& skip_buttons = names[part.skip_buttons];
    QPushButton*& back_button = names[part.back_button];
    QPushButton*& play_button = names[part.play_button];
    QPushButton*& forward_button = names[part.forward_button];
    QHBoxLayout*& volume_row = names[part.volume_row];
    QPushButton*& sound_button = names[part.sound_button];
    QSlider*& volume_slider = names[part.volume_slider];
    QSpacerItem*& after_volume = names[part.after_volume];
    InstantTooltipLabel*& change_help = names[part.change_help];
    QPushButton*& change_button = names[part.change_button];
    QSpacerItem*& before_total_duration = names[part.before_total_duration];
    QLabel*& total_duration = names[part.total_duration];

    // The panel is parented to the caller's frame; the caller adds the returned panel to the
    // frame's layout.
    panel = make_widget<QFrame>(parent, names.name(part.panel));
    set_size_policy(panel, QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The panel's sheet selects it by its own object name, so the rounded border stops at this
    // frame.
    panel->setStyleSheet(styled_for(PANEL_TEMPLATE_STYLE, names.name(part.panel)));
    set_styled_panel(panel);
    panel_layout = make_layout<QVBoxLayout>(panel, names.name(part.panel_layout));
    panel_layout->setSpacing(3);
    // The bottom margin is 3 against 9 on the other sides, which keeps the player bar close to the
    // panel's lower edge.
    panel_layout->setContentsMargins(9, 9, 9, 3);

    // The stack is owned by the panel; its two pages are added below in order, so index 0 is the
    // video page and index 1 the import page.
    preview_stack = make_widget<QStackedWidget>(panel, names.name(part.preview_stack));
    set_size_policy(preview_stack, QSizePolicy::Preferred, QSizePolicy::Preferred);
    preview_stack->setStyleSheet(QString::fromLatin1(PREVIEW_STACK_STYLE));

    // Made without a parent; addWidget on the stack takes ownership further down.
    preview_page = make_widget<QWidget>(nullptr, names.name(part.preview_page));
    set_size_policy(preview_page, QSizePolicy::Expanding, QSizePolicy::Expanding);
    preview_page_layout =
        make_layout<QVBoxLayout>(preview_page, names.name(part.preview_page_layout));
    preview_page_layout->setSpacing(0);
    preview_page_layout->setContentsMargins(0, 0, 0, 0);
    video_frame = make_widget<QFrame>(preview_page, names.name(part.video_frame));
    set_size_policy(video_frame, QSizePolicy::Preferred, QSizePolicy::Preferred);
    set_styled_panel(video_frame);
    // A zero line width keeps the styled-panel frame from drawing any line around the video.
    video_frame->setLineWidth(0);
    video_frame_layout = make_layout<QVBoxLayout>(video_frame, names.name(part.video_frame_layout));
    video_frame_layout->setSpacing(0);
    video_frame_layout->setContentsMargins(0, 0, 0, 0);
    // The video widget is the display surface the media player draws into.
    video = make_widget<QVideoWidget>(video_frame, names.name(part.video));
    video->setEnabled(true);
    set_size_policy(video, QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A 480×270 floor keeps the preview at 16:9 and at least that size, however the window is
    // shrunk.
    video->setMinimumSize(QSize(480, 270));
    // The video takes no keyboard focus, so tabbing skips it and key presses go to the player
    // controls.
    video->setFocusPolicy(Qt::NoFocus);
    // Centres the video across the width of its frame.
    video_frame_layout->addWidget(video, 0, Qt::AlignHCenter);
    preview_page_layout->addWidget(video_frame);
    preview_stack->addWidget(preview_page);

    // Also parentless until the stack adds it as the second page.
    import_page = make_widget<QWidget>(nullptr, names.name(part.import_page));
    set_size_policy(import_page, QSizePolicy::Expanding, QSizePolicy::Expanding);
    import_page_layout = make_layout<QGridLayout>(import_page, names.name(part.import_page_layout));
    import_page_layout->setContentsMargins(0, 0, 0, 0);
    import_frame = make_widget<QFrame>(import_page, names.name(part.import_frame));
    set_styled_panel(import_frame);
    import_frame_layout =
        make_layout<QVBoxLayout>(import_frame, names.name(part.import_frame_layout));
    import_frame_layout->setContentsMargins(0, 0, 0, 0);
    import_button = make_blue_button(import_frame, names.name(part.import_button), QSize(300, 35),
                                     QString::fromLatin1(BLUE_ACTION_BUTTON_STYLE));
    import_button->setIcon(resource_icon(PLUS_ICON));
    import_frame_layout->addWidget(import_button, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    // Fills cell 0,0 of a grid that has only that one cell, so the import frame covers the whole
    // page.
    import_page_layout->addWidget(import_frame, 0, 0, 1, 1);
    preview_stack->addWidget(import_page);
    // The stack goes above the player bar, which is added last to the same panel layout.
    panel_layout->addWidget(preview_stack);

    // The player bar under the preview.
    player_bar = make_widget<QFrame>(panel, names.name(part.player_bar));
    // The bar is keyed by its own name, so it takes the panel colour without a border of its own.
    player_bar->setStyleSheet(styled_for(PLAYER_BAR_TEMPLATE_STYLE, names.name(part.player_bar)));
    set_styled_panel(player_bar);
    player_bar_layout = make_layout<QVBoxLayout>(player_bar, names.name(part.player_bar_layout));
    player_bar_layout->setSpacing(3);
    player_bar_layout->setContentsMargins(0, 0, 0, 0);
    position_slider = make_slider(player_bar, names.name(part.position_slider),
                                  QSizePolicy::Preferred, POSITION_SUB_PAGE);
    // The position slider sits on the bar's bottom edge, above the controls row.
    player_bar_layout->addWidget(position_slider, 0, Qt::AlignBottom);

    // Left to right, the row holds: current time, a spacer, the skip buttons, the volume group, a
    // spacer, the help mark, the change button, a spacer, and the total time. Its three spacers
    // share the free width.
    controls_row = make_loose_layout<QHBoxLayout>(names.name(part.controls_row));
    controls_row->setSpacing(6);
    current_time = make_time_label(player_bar, names.name(part.current_time));
    controls_row->addWidget(current_time, 0, Qt::AlignLeft | Qt::AlignTop);
    after_current_time = make_spacer();
    controls_row->addItem(after_current_time);

    // Back, play and forward are kept in one sub-layout so they stay 3 pixels apart, whatever the
    // spacers do.
    skip_buttons = make_loose_layout<QHBoxLayout>(names.name(part.skip_buttons));
    skip_buttons->setSpacing(3);
    back_button = make_player_button(player_bar, names.name(part.back_button),
                                     ":/resources/svg_icons/10_sec_back.svg", 20);
    skip_buttons->addWidget(back_button);
    play_button = make_player_button(player_bar, names.name(part.play_button),
                                     ":/resources/svg_icons/play_button.svg", 16);
    // Holds the play button left to right, whatever the window's direction.
    play_button->setLayoutDirection(Qt::LeftToRight);
    skip_buttons->addWidget(play_button);
    forward_button = make_player_button(player_bar, names.name(part.forward_button),
                                        ":/resources/svg_icons/10_sec_forward.svg", 20);
    skip_buttons->addWidget(forward_button);
    controls_row->addLayout(skip_buttons);

    volume_row = make_loose_layout<QHBoxLayout>(names.name(part.volume_row));
    // Zero spacing places the slider right against the sound icon.
    volume_row->setSpacing(0);
    sound_button = make_sound_button(player_bar, names.name(part.sound_button));
    volume_row->addWidget(sound_button);
    volume_slider = make_slider(player_bar, names.name(part.volume_slider), QSizePolicy::Fixed,
                                VOLUME_SUB_PAGE);
    // Clears any minimum width so the fixed-policy volume slider sits at its own size hint.
    volume_slider->setMinimumSize(QSize(0, 0));
    volume_slider->setInvertedAppearance(false);
    volume_row->addWidget(volume_slider);
    controls_row->addLayout(volume_row);
    after_volume = make_spacer();
    controls_row->addItem(after_volume);

    // The help mark sits just left of the change button that its tooltip describes.
    change_help = make_info_mark(player_bar, names.name(part.change_help));
    controls_row->addWidget(change_help);
    change_button = make_change_video_button(player_bar, names.name(part.change_button));
    controls_row->addWidget(change_button);
    before_total_duration = make_spacer();
    controls_row->addItem(before_total_duration);
    total_duration = make_time_label(player_bar, names.name(part.total_duration));
    // The total duration is pinned right and top, mirroring the current time on the left.
    controls_row->addWidget(total_duration, 0, Qt::AlignRight | Qt::AlignTop);
    player_bar_layout->addLayout(controls_row);
    // Bottom alignment keeps the bar at the panel's foot when the preview stack leaves spare
    // height.
    panel_layout->addWidget(player_bar, 0, Qt::AlignBottom);
    return panel;
}

// Every text is looked up under the "MainWindow" context with no disambiguation. Without an
// installed translation, the source text comes back unchanged.
QString tr_main(const char* source_text) {
    return QCoreApplication::translate("MainWindow", source_text, nullptr);
}

// The texts and tooltips of one video panel; only the import button's text differs per side.
void retranslate_video_panel(Ui_MainWindow& ui, VideoSide side, const char* import_text) {
    // Rich text, so the tooltip renders as a formatted paragraph, not as literal tags.
    const char* const change_video_help =
        "<html><head/><body><p>Кнопка справа позволяет Вам выбрать другое видео для проверки.</p>"
        "</body></html>";
    const VideoPanelParts& part = VIDEO_PANEL;
    const PanelSide names(ui, side);
    // The one text that differs per side: the caller passes the original-video or changed-video
    // prompt.
    names[part.import_button]->setText(tr_main(import_text));
    // Both time labels start at zero hours, minutes and seconds.
    names[part.current_time]->setText(tr_main("00:00:00"));
    names[part.back_button]->setToolTip(tr_main("Перемотать видео на 10 секунд назад"));
    names[part.play_button]->setText(QString());
    names[part.forward_button]->setToolTip(tr_main("Перемотать видео на 10 секунд вперед"));
    names[part.forward_button]->setText(QString());
    names[part.sound_button]->setText(QString());
    // Tooltip only; the mark shows its picture and no text.
    names[part.change_help]->setToolTip(tr_main(change_video_help));
    names[part.change_help]->setText(QString());
    names[part.change_button]->setText(QString());
    names[part.total_duration]->setText(tr_main("00:00:00"));
}

} // namespace

// Builds top-down: header, main stack with both panels and the compare row, result frame, and
// referral row, each added to verticalLayout_21 in that order. Then it fills the texts, picks the
// first pages, and connects slots by name.
void Ui_MainWindow::setupUi(QMainWindow* MainWindow) {
    // Every icon and picture below comes from the bundle, so it must be registered first.
    resources_rc::qInitResources();
    // So are the stand-ins of the families the sheets and fonts below name, where missing.
    font_substitutes::substitute_missing_fonts();

    // Keeps any name the window already has; the selectors and slot names below rely only on the
    // children's names.
    if (MainWindow->objectName().isEmpty())
        MainWindow->setObjectName(QStringLiteral("MainWindow"));
    // The starting window size; the panels' minimums can make the layout push it larger.
    MainWindow->resize(1036, 609);
    set_size_policy(MainWindow, QSizePolicy::Preferred, QSizePolicy::Preferred);
    MainWindow->setContextMenuPolicy(Qt::DefaultContextMenu);
    MainWindow->setWindowIcon(resource_icon(":/resources/icons/Varionne.ico"));
    MainWindow->setWindowOpacity(1.0);
    MainWindow->setToolTipDuration(1);
    MainWindow->setAutoFillBackground(false);
    MainWindow->setStyleSheet(QString::fromLatin1(WINDOW_STYLE));
    // Widgets that inherit the window's locale format numbers and dates by this locale.
    MainWindow->setLocale(QLocale(QLocale::Russian, QLocale::Ukraine));

    // The window is translucent, so this rounded dark rectangle is its visible outline.
    centralwidget = make_widget<QWidget>(MainWindow, "centralwidget");
    // The sheet selects by object name, so the dark rounded fill stays on this widget and does not
    // spread to its children.
    centralwidget->setStyleSheet(QStringLiteral(
        "#centralwidget {\n    border-radius: 15px;\n    background-color: rgb(18, 18, 18);\n}\n"));
    // The window's single column; the order of addWidget calls below is the order from top to
    // bottom.
    verticalLayout_21 = make_layout<QVBoxLayout>(centralwidget, "verticalLayout_21");
    verticalLayout_21->setSpacing(6);
    verticalLayout_21->setContentsMargins(9, 3, 9, 9);

    // Header bar: logo on the left, window buttons on the right. The main window drags itself
    // by presses inside this frame.
    headerFrame = make_widget<QFrame>(centralwidget, "headerFrame");
    // The header is fixed in height and only as wide as the layout allows.
    set_size_policy(headerFrame, QSizePolicy::Minimum, QSizePolicy::Fixed);
    headerFrame->setLayoutDirection(Qt::LeftToRight);
    headerFrame->setStyleSheet(QStringLiteral(
        "QFrame {\n    background-color: transparent;\n    border-radius: 8px;\n}\n"));
    set_styled_panel(headerFrame);
    horizontalLayout_6 = make_layout<QHBoxLayout>(headerFrame, "horizontalLayout_6");
    horizontalLayout_6->setSpacing(6);
    horizontalLayout_6->setContentsMargins(9, 3, 3, 3);
    // A sub-layout that holds only the logo, on the header's left.
    horizontalLayout_7 = make_loose_layout<QHBoxLayout>("horizontalLayout_7");
    horizontalLayout_7->setSpacing(15);
    headerAppLogo = make_widget<QLabel>(headerFrame, "headerAppLogo");
    // The logo never grows past 36×36; scaled contents fits the picture into that box.
    set_size_policy(headerAppLogo, QSizePolicy::Maximum, QSizePolicy::Maximum);
    headerAppLogo->setMaximumSize(QSize(36, 36));
    headerAppLogo->setTextFormat(Qt::RichText);
    headerAppLogo->setPixmap(QPixmap(QStringLiteral(":/resources/svg_icons/Varionne.svg")));
    headerAppLogo->setScaledContents(true);
    headerAppLogo->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    headerAppLogo->setWordWrap(false);
    horizontalLayout_7->addWidget(headerAppLogo);
    horizontalLayout_6->addLayout(horizontalLayout_7);

    // The leading expanding spacer pushes the three window buttons to the header's right end.
    rightUpperButtonsResizingButtonsLayout =
        make_loose_layout<QHBoxLayout>("rightUpperButtonsResizingButtonsLayout");
    horizontalSpacer_4 = make_spacer();
    rightUpperButtonsResizingButtonsLayout->addItem(horizontalSpacer_4);
    headerMinimizeToTaskbarButton =
        make_header_button(headerFrame, "headerMinimizeToTaskbarButton", HEADER_BUTTON_HOVER,
                           ":/resources/svg_icons/minimize-window-pictavo.svg");
    rightUpperButtonsResizingButtonsLayout->addWidget(headerMinimizeToTaskbarButton);
    headerChangeWindowSize =
        make_header_button(headerFrame, "headerChangeWindowSize", HEADER_BUTTON_HOVER,
                           ":/resources/svg_icons/maximize-pictavo.svg");
    rightUpperButtonsResizingButtonsLayout->addWidget(headerChangeWindowSize);
    // Only this button gets the red hover value; the other two share the grey one.
    headerExitButton = make_header_button(headerFrame, "headerExitButton", HEADER_EXIT_BUTTON_HOVER,
                                          ":/resources/svg_icons/cross-pictavo.svg");
    rightUpperButtonsResizingButtonsLayout->addWidget(headerExitButton);
    horizontalLayout_6->addLayout(rightUpperButtonsResizingButtonsLayout);
    verticalLayout_21->addWidget(headerFrame);

    // Main stack with its single page that holds the two video panels and the compare row.
    mainStackedWidget = make_widget<QStackedWidget>(centralwidget, "mainStackedWidget");
    mainStackedWidget->setStyleSheet(
        QStringLiteral("#mainStackedWidget {\n    background-color: rgb(27, 27, 28);\n"
                       "    border-radius: 8px;\n    border: 1px solid rgb(46, 46, 46);\n}\n"));
    // Parentless until the stack adds it.
    allFunctionalityPage = make_widget<QWidget>(nullptr, "allFunctionalityPage");
    verticalLayout_18 = make_layout<QVBoxLayout>(allFunctionalityPage, "verticalLayout_18");
    verticalLayout_18->setSpacing(10);
    verticalLayout_18->setContentsMargins(5, 10, 5, 10);
    // A borderless, transparent holder whose horizontal layout puts the two panels side by side.
    frame = make_widget<QFrame>(allFunctionalityPage, "frame");
    frame->setAcceptDrops(false);
    frame->setAutoFillBackground(false);
    frame->setStyleSheet(QStringLiteral(
        "QFrame#frame {\n    background-color: transparent;\n    border: none;\n}\n"));
    set_styled_panel(frame);
    horizontalLayout_3 = make_layout<QHBoxLayout>(frame, "horizontalLayout_3");
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);

    // The two video panels: the original on the left, the changed copy on the right.
    horizontalLayout_3->addWidget(build_video_panel(*this, VideoSide::left, frame));
    horizontalLayout_3->addWidget(build_video_panel(*this, VideoSide::right, frame));
    verticalLayout_18->addWidget(frame);

    // Compare row, centred under the two panels.
    horizontalLayout_5 = make_loose_layout<QHBoxLayout>("horizontalLayout_5");
    horizontalSpacer_3 = make_spacer();
    horizontalLayout_5->addItem(horizontalSpacer_3);
    label_62 = make_info_mark(allFunctionalityPage, "label_62");
    horizontalLayout_5->addWidget(label_62);
    compareTwoVideosButton =
        make_blue_button(allFunctionalityPage, "compareTwoVideosButton", QSize(200, 35),
                         blue_action_button_with_disabled_style());
    // Starts disabled; the disabled rule in its sheet draws it pale until it is enabled.
    compareTwoVideosButton->setEnabled(false);
    horizontalLayout_5->addWidget(compareTwoVideosButton);
    horizontalSpacer_5 = make_spacer();
    horizontalLayout_5->addItem(horizontalSpacer_5);
    verticalLayout_18->addLayout(horizontalLayout_5);

    mainStackedWidget->addWidget(allFunctionalityPage);
    verticalLayout_21->addWidget(mainStackedWidget);

    // Result frame: progress, similarity rate and verdict rows.
    bottomFrame = make_widget<QFrame>(centralwidget, "bottomFrame");
    bottomFrame->setStyleSheet(QString::fromLatin1(RESULT_FRAME_STYLE));
    set_styled_panel(bottomFrame);
    verticalLayout_22 = make_layout<QVBoxLayout>(bottomFrame, "verticalLayout_22");
    // A left margin of -1 leaves the style's default; the frame gets 10 pixels above and below and
    // none on the right.
    verticalLayout_22->setContentsMargins(-1, 10, 0, 10);

    // Progress row: caption, then the bar.
    horizontalLayout_4 = make_loose_layout<QHBoxLayout>("horizontalLayout_4");
    comparsionProgressLabel = make_light_label(bottomFrame, "comparsionProgressLabel");
    horizontalLayout_4->addWidget(comparsionProgressLabel);
    comparsionProgressBar = make_widget<CustomProgressBar>(bottomFrame, "comparsionProgressBar");
    // Replaces the bar's own minimum: as wide as the row allows, never under 400 pixels.
    comparsionProgressBar->setMinimumSize(QSize(400, 0));
    horizontalLayout_4->addWidget(comparsionProgressBar);
    verticalLayout_22->addLayout(horizontalLayout_4);

    // Rate row: help mark, caption, result text, and a trailing spacer that keeps them to the
    // left.
    horizontalLayout = make_loose_layout<QHBoxLayout>("horizontalLayout");
    label_60 = make_info_mark(bottomFrame, "label_60");
    horizontalLayout->addWidget(label_60);
    similarityRateLabel = make_light_label(bottomFrame, "similarityRateLabel");
    horizontalLayout->addWidget(similarityRateLabel);
    similarityRateResultLabel = make_result_label(bottomFrame, "similarityRateResultLabel");
    horizontalLayout->addWidget(similarityRateResultLabel);
    horizontalSpacer = make_spacer();
    horizontalLayout->addItem(horizontalSpacer);
    verticalLayout_22->addLayout(horizontalLayout);

    // Verdict row, laid out like the rate row.
    horizontalLayout_2 = make_loose_layout<QHBoxLayout>("horizontalLayout_2");
    label_61 = make_info_mark(bottomFrame, "label_61");
    horizontalLayout_2->addWidget(label_61);
    similarityConclusionLabel = make_light_label(bottomFrame, "similarityConclusionLabel");
    horizontalLayout_2->addWidget(similarityConclusionLabel);
    similarityConclusionResultLabel =
        make_result_label(bottomFrame, "similarityConclusionResultLabel");
    horizontalLayout_2->addWidget(similarityConclusionResultLabel);
    horizontalSpacer_2 = make_spacer();
    horizontalLayout_2->addItem(horizontalSpacer_2);
    verticalLayout_22->addLayout(horizontalLayout_2);
    verticalLayout_21->addWidget(bottomFrame);

    // Referral row: a grey lead-in and a link-coloured button, centred at the bottom.
    adBottomFrame = make_widget<QFrame>(centralwidget, "adBottomFrame");
    set_size_policy(adBottomFrame, QSizePolicy::Fixed, QSizePolicy::Fixed);
    adBottomFrame->setStyleSheet(QString::fromLatin1(REFERRAL_FRAME_STYLE));
    set_styled_panel(adBottomFrame);
    horizontalLayout_22 = make_layout<QHBoxLayout>(adBottomFrame, "horizontalLayout_22");
    horizontalLayout_22->setSpacing(3);
    horizontalLayout_22->setContentsMargins(0, 0, 0, 0);
    // The lead-in is a push button, not underlined, with an arrow cursor. Only the second half
    // shows the pointing hand of a link.
    fake_lable = make_referral_button(adBottomFrame, "fake_lable", false, Qt::ArrowCursor,
                                      REFERRAL_LEAD_IN_STYLE);
    horizontalLayout_22->addWidget(fake_lable);
    SorlennReferralPushButton =
        make_referral_button(adBottomFrame, "SorlennReferralPushButton", true,
                             Qt::PointingHandCursor, REFERRAL_LINK_STYLE);
    horizontalLayout_22->addWidget(SorlennReferralPushButton);
    // Horizontal centring works because the frame's fixed policy stops it filling the row.
    verticalLayout_21->addWidget(adBottomFrame, 0, Qt::AlignHCenter);

    // The main window takes ownership of the central widget and, through it, of everything built
    // above.
    MainWindow->setCentralWidget(centralwidget);

    // Runs after every member is built, since retranslateUi dereferences each of them.
    retranslateUi(MainWindow);

    // Index 0 is the first page added to each stack: the only page here, and the video page on
    // both panels.
    mainStackedWidget->setCurrentIndex(0);
    videoPreviewLeftStackedWidget->setCurrentIndex(0);
    videoPreviewRightStackedWidget->setCurrentIndex(0);

    // Connects each child's signals to the window's slots named after the child's object name and
    // the signal, so renaming an object silently cuts its connection.
    QMetaObject::connectSlotsByName(MainWindow);
}

// Sets every visible string and tooltip, so calling it again re-applies all texts in the current
// translation.
void Ui_MainWindow::retranslateUi(QMainWindow* MainWindow) {
    // Shared by both result labels, which read the same until a comparison has run.
    const char* const not_started_yet =
        "Сравнение не запускалось. Загрузите два видео, а затем нажмите \"Сравнить два видео\"";

    MainWindow->setWindowTitle(tr_main("Varionne"));
    headerAppLogo->setText(QString());
    headerMinimizeToTaskbarButton->setText(QString());
    headerChangeWindowSize->setText(QString());
    headerExitButton->setText(QString());

    // Each side gets its own import prompt; all other panel texts match.
    retranslate_video_panel(*this, VideoSide::left, "Загрузить оригинальное видео");
    retranslate_video_panel(*this, VideoSide::right, "Загрузить уникализированное видео");

    // The compare help, in rich text with two paragraphs.
    label_62->setToolTip(tr_main(
        "<html><head/><body><p>Кнопка справа запускает процесс сравнения двух загруженных "
        "видео.</p>"
        "<p>Если эта кнопка неактивна - пожалуйста сначала укажите оба ролика в программе.</p>"
        "</body></html>"));
    label_62->setText(QString());
    compareTwoVideosButton->setText(tr_main("Сравнить два видео"));
    comparsionProgressLabel->setText(tr_main("Прогресс проверки:"));
    // The longest tooltip; its HTML spans bold the emphasised phrases, and &quot; entities give
    // the quotation marks.
    label_60->setToolTip(tr_main(
        "<html><head/><body><p>Использует компьютерное зрение (computer vision) для оценки "
        "насколько "
        "два видео похожи друг на друга. Чем выше процент - тем хуже уникализировано видео. Чем "
        "ниже "
        "процент - тем лучше.</p>"
        "<p>Два идентичных ролика будут иметь 100% схожести. Два полностью разных видео - 10%.</p>"
        "<p>Автоматически использует механизм &quot;<span style=\" "
        "font-weight:700;\">Индексирования "
        "видео</span>&quot; как наиболее распространенный при проверке роликов в социальных сетях "
        "Instagram\\TikTok\\YouTube.</p>"
        "<p>Чтобы <span style=\" font-weight:700;\">проверить надежность </span>механизма - "
        "загрузите два видео, которые максимально отличаются и посмотрите, сможет ли программа "
        "верно "
        "указать, что ролики не похожи друг на друга.</p>"
        "</body></html>"));
    label_60->setText(QString());
    similarityRateLabel->setText(tr_main("Оценка схожести:"));
    // The rate and verdict results start with the same not-started message.
    similarityRateResultLabel->setText(tr_main(not_started_yet));
    label_61->setToolTip(tr_main(
        "<html><head/><body><p>Показывае какое заключение можно сделать исходя из результатов "
        "проверки.</p></body></html>"));
    label_61->setText(QString());
    similarityConclusionLabel->setText(tr_main("Вывод:"));
    similarityConclusionResultLabel->setText(tr_main(not_started_yet));
    // The two halves read as one sentence because the referral frame lays them 3 pixels apart with
    // no padding.
    fake_lable->setText(tr_main("Нужно много уникальных видео? Попробуйте наше"));
    SorlennReferralPushButton->setText(tr_main("приложение для уникализации видео"));
}
