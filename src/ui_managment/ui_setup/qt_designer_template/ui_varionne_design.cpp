// Builds the comparison window's widget tree in the order that fixes its layout and focus chain.
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

#include "resources_rc.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QMetaObject>
#include <QPixmap>
#include <QSizePolicy>

namespace {

const char* const WINDOW_STYLE = "QToolTip {\n"
                                 "    border: 1px solid #121212;\n"
                                 "    color: #f3f3f3;\n"
                                 "    background-color: #2e2e2e;\n"
                                 "}\n";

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

QString blue_action_button_with_disabled_style() {
    return QString::fromLatin1(BLUE_ACTION_BUTTON_STYLE) +
           QString::fromLatin1(DISABLED_BUTTON_RULE);
}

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

const char* const HEADER_BUTTON_HOVER = "rgb(55, 55, 55)";
const char* const HEADER_EXIT_BUTTON_HOVER = "rgb(255, 14, 14)";

const char* const PANEL_TEMPLATE_STYLE = "QFrame#%1 {\n"
                                         "    background-color: rgb(27, 27, 28);\n"
                                         "    border-radius: 8px;\n"
                                         "    border: 1px solid rgb(46, 46, 46);\n"
                                         "}\n";

// Selector-less on purpose: the stack's pages and frames draw nothing of their own, so the
// panel's colour shows around the video and the import button.
const char* const PREVIEW_STACK_STYLE = "border: transparent;\nbackground: transparent;\n";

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

const char* const POSITION_SUB_PAGE = "rgb(52, 103, 169)";
const char* const VOLUME_SUB_PAGE = "rgb(200, 200, 200)";

const char* const PLAYER_BUTTON_STYLE = "QPushButton {\n"
                                        "    background-color: transparent;\n"
                                        "}\n"
                                        "QPushButton:hover {\n"
                                        "    background: rgb(87, 87, 87);\n"
                                        "    border-radius: 3px;\n"
                                        "}\n";

// No hover rule: the sound icon is a picture, not a control.
const char* const SOUND_BUTTON_STYLE = "QPushButton {\n    background-color: transparent;\n}\n";

const char* const RESULT_FRAME_STYLE = "#bottomFrame {\n"
                                       "    background-color: rgb(27, 27, 28);\n"
                                       "    border-radius: 8px;\n"
                                       "    border: 1px solid rgb(46, 46, 46);\n"
                                       "}\n";

const char* const REFERRAL_FRAME_STYLE =
    "background-color: transparent;\npadding: 0px;\nmargin: 0px;\nborder: 0px;\n";

const char* const REFERRAL_LEAD_IN_STYLE =
    "background-color: transparent;\ncolor: rgb(120, 120, 120);\npadding: 0px;\nmargin: 0px;\n"
    "border: 0px;\n";

const char* const REFERRAL_LINK_STYLE =
    "background-color: transparent;\ncolor: rgb(72, 142, 247);\npadding: 0px;\nmargin: 0px;\n"
    "border: 0px;\n";

const char* const INFO_MARK_IMAGE = ":/resources/svg_icons/info-pictavo.svg";
const char* const PLUS_ICON = ":/resources/svg_icons/plus-circle.svg";

QString name_of(const char* object_name) {
    return QString::fromLatin1(object_name);
}

QString styled_for(const char* template_style, const char* value) {
    return QString::fromLatin1(template_style).arg(QString::fromLatin1(value));
}

// Stretch 0 both ways; the widget's own height-for-width flag is kept.
void set_size_policy(QWidget* widget, QSizePolicy::Policy horizontal,
                     QSizePolicy::Policy vertical) {
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

QIcon resource_icon(const char* path) {
    QIcon icon;
    icon.addFile(QString::fromLatin1(path), QSize(), QIcon::Normal, QIcon::Off);
    return icon;
}

QSpacerItem* make_spacer() {
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QFont blue_button_font() {
    QFont font;
    font.setFamilies({QStringLiteral("Roboto")});
    font.setPointSize(11);
    return font;
}

QFont underline_font(bool underlined) {
    QFont font;
    font.setUnderline(underlined);
    return font;
}

template <typename Widget> Widget* make_widget(QWidget* parent, const char* object_name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name_of(object_name));
    return widget;
}

template <typename Layout, typename Parent>
Layout* make_layout(Parent* parent, const char* object_name) {
    auto* layout = new Layout(parent);
    layout->setObjectName(name_of(object_name));
    return layout;
}

template <typename Layout> Layout* make_loose_layout(const char* object_name) {
    auto* layout = new Layout();
    layout->setObjectName(name_of(object_name));
    return layout;
}

void set_styled_panel(QFrame* frame) {
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
}

// A small info icon whose help text shows the moment the pointer enters it.
InstantTooltipLabel* make_info_mark(QWidget* parent, const char* object_name) {
    auto* mark = make_widget<InstantTooltipLabel>(parent, object_name);
    mark->setMinimumSize(QSize(0, 0));
    mark->setMaximumSize(QSize(15, 15));
    mark->setCursor(QCursor(Qt::WhatsThisCursor));
    mark->setPixmap(QPixmap(QString::fromLatin1(INFO_MARK_IMAGE)));
    mark->setScaledContents(true);
    mark->setTextInteractionFlags(Qt::NoTextInteraction);
    return mark;
}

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

QLabel* make_time_label(QWidget* parent, const char* object_name) {
    auto* label = make_widget<QLabel>(parent, object_name);
    label->setFont(QFont());
    label->setStyleSheet(QString::fromLatin1(LIGHT_LABEL_STYLE));
    return label;
}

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

QPushButton* make_sound_button(QWidget* parent, const char* object_name) {
    auto* button = make_widget<QPushButton>(parent, object_name);
    set_size_policy(button, QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setCursor(QCursor(Qt::ArrowCursor));
    button->setStyleSheet(QString::fromLatin1(SOUND_BUTTON_STYLE));
    button->setIcon(resource_icon(":/resources/svg_icons/sound.svg"));
    return button;
}

QPushButton* make_change_video_button(QWidget* parent, const char* object_name) {
    auto* button = make_blue_button(parent, object_name, QSize(25, 25),
                                    blue_action_button_with_disabled_style());
    button->setEnabled(false);
    button->setIcon(resource_icon(PLUS_ICON));
    return button;
}

QLabel* make_light_label(QWidget* parent, const char* object_name) {
    auto* label = make_widget<QLabel>(parent, object_name);
    label->setStyleSheet(QString::fromLatin1(LIGHT_LABEL_STYLE));
    return label;
}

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

QString tr_main(const char* source_text) {
    return QCoreApplication::translate("MainWindow", source_text, nullptr);
}

} // namespace

void Ui_MainWindow::setupUi(QMainWindow* MainWindow) {
    // Every icon and picture below comes from the bundle, so it must be registered first.
    resources_rc::qInitResources();

    if (MainWindow->objectName().isEmpty())
        MainWindow->setObjectName(QStringLiteral("MainWindow"));
    MainWindow->resize(1036, 609);
    set_size_policy(MainWindow, QSizePolicy::Preferred, QSizePolicy::Preferred);
    MainWindow->setContextMenuPolicy(Qt::DefaultContextMenu);
    MainWindow->setWindowIcon(resource_icon(":/resources/icons/Varionne.ico"));
    MainWindow->setWindowOpacity(1.0);
    MainWindow->setToolTipDuration(1);
    MainWindow->setAutoFillBackground(false);
    MainWindow->setStyleSheet(QString::fromLatin1(WINDOW_STYLE));
    MainWindow->setLocale(QLocale(QLocale::Russian, QLocale::Ukraine));

    // The window is translucent, so this rounded dark rectangle is its visible outline.
    centralwidget = make_widget<QWidget>(MainWindow, "centralwidget");
    centralwidget->setStyleSheet(QStringLiteral(
        "#centralwidget {\n    border-radius: 15px;\n    background-color: rgb(18, 18, 18);\n}\n"));
    verticalLayout_21 = make_layout<QVBoxLayout>(centralwidget, "verticalLayout_21");
    verticalLayout_21->setSpacing(6);
    verticalLayout_21->setContentsMargins(9, 3, 9, 9);

    // Header bar: logo on the left, window buttons on the right. The main window drags itself
    // by presses inside this frame.
    headerFrame = make_widget<QFrame>(centralwidget, "headerFrame");
    set_size_policy(headerFrame, QSizePolicy::Minimum, QSizePolicy::Fixed);
    headerFrame->setLayoutDirection(Qt::LeftToRight);
    headerFrame->setStyleSheet(QStringLiteral(
        "QFrame {\n    background-color: transparent;\n    border-radius: 8px;\n}\n"));
    set_styled_panel(headerFrame);
    horizontalLayout_6 = make_layout<QHBoxLayout>(headerFrame, "horizontalLayout_6");
    horizontalLayout_6->setSpacing(6);
    horizontalLayout_6->setContentsMargins(9, 3, 3, 3);
    horizontalLayout_7 = make_loose_layout<QHBoxLayout>("horizontalLayout_7");
    horizontalLayout_7->setSpacing(15);
    headerAppLogo = make_widget<QLabel>(headerFrame, "headerAppLogo");
    set_size_policy(headerAppLogo, QSizePolicy::Maximum, QSizePolicy::Maximum);
    headerAppLogo->setMaximumSize(QSize(36, 36));
    headerAppLogo->setTextFormat(Qt::RichText);
    headerAppLogo->setPixmap(QPixmap(QStringLiteral(":/resources/svg_icons/Varionne.svg")));
    headerAppLogo->setScaledContents(true);
    headerAppLogo->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    headerAppLogo->setWordWrap(false);
    horizontalLayout_7->addWidget(headerAppLogo);
    horizontalLayout_6->addLayout(horizontalLayout_7);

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
    allFunctionalityPage = make_widget<QWidget>(nullptr, "allFunctionalityPage");
    verticalLayout_18 = make_layout<QVBoxLayout>(allFunctionalityPage, "verticalLayout_18");
    verticalLayout_18->setSpacing(10);
    verticalLayout_18->setContentsMargins(5, 10, 5, 10);
    frame = make_widget<QFrame>(allFunctionalityPage, "frame");
    frame->setAcceptDrops(false);
    frame->setAutoFillBackground(false);
    frame->setStyleSheet(QStringLiteral(
        "QFrame#frame {\n    background-color: transparent;\n    border: none;\n}\n"));
    set_styled_panel(frame);
    horizontalLayout_3 = make_layout<QHBoxLayout>(frame, "horizontalLayout_3");
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);

    // Left panel: the original video.
    frame_5 = make_widget<QFrame>(frame, "frame_5");
    set_size_policy(frame_5, QSizePolicy::Expanding, QSizePolicy::Preferred);
    frame_5->setStyleSheet(styled_for(PANEL_TEMPLATE_STYLE, "frame_5"));
    set_styled_panel(frame_5);
    verticalLayout_57 = make_layout<QVBoxLayout>(frame_5, "verticalLayout_57");
    verticalLayout_57->setSpacing(3);
    verticalLayout_57->setContentsMargins(9, 9, 9, 3);

    videoPreviewLeftStackedWidget =
        make_widget<QStackedWidget>(frame_5, "videoPreviewLeftStackedWidget");
    set_size_policy(videoPreviewLeftStackedWidget, QSizePolicy::Preferred, QSizePolicy::Preferred);
    videoPreviewLeftStackedWidget->setStyleSheet(QString::fromLatin1(PREVIEW_STACK_STYLE));

    videoPreviewPageInLeftWidget = make_widget<QWidget>(nullptr, "videoPreviewPageInLeftWidget");
    set_size_policy(videoPreviewPageInLeftWidget, QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout_61 = make_layout<QVBoxLayout>(videoPreviewPageInLeftWidget, "verticalLayout_61");
    verticalLayout_61->setSpacing(0);
    verticalLayout_61->setContentsMargins(0, 0, 0, 0);
    frame_11 = make_widget<QFrame>(videoPreviewPageInLeftWidget, "frame_11");
    set_size_policy(frame_11, QSizePolicy::Preferred, QSizePolicy::Preferred);
    set_styled_panel(frame_11);
    frame_11->setLineWidth(0);
    verticalLayout_65 = make_layout<QVBoxLayout>(frame_11, "verticalLayout_65");
    verticalLayout_65->setSpacing(0);
    verticalLayout_65->setContentsMargins(0, 0, 0, 0);
    videoPreviewLeft = make_widget<QVideoWidget>(frame_11, "videoPreviewLeft");
    videoPreviewLeft->setEnabled(true);
    set_size_policy(videoPreviewLeft, QSizePolicy::Preferred, QSizePolicy::Preferred);
    videoPreviewLeft->setMinimumSize(QSize(480, 270));
    videoPreviewLeft->setFocusPolicy(Qt::NoFocus);
    verticalLayout_65->addWidget(videoPreviewLeft, 0, Qt::AlignHCenter);
    verticalLayout_61->addWidget(frame_11);
    videoPreviewLeftStackedWidget->addWidget(videoPreviewPageInLeftWidget);

    importVideoPreviewPageInLeftWidget =
        make_widget<QWidget>(nullptr, "importVideoPreviewPageInLeftWidget");
    set_size_policy(importVideoPreviewPageInLeftWidget, QSizePolicy::Expanding,
                    QSizePolicy::Expanding);
    gridLayout_6 = make_layout<QGridLayout>(importVideoPreviewPageInLeftWidget, "gridLayout_6");
    gridLayout_6->setContentsMargins(0, 0, 0, 0);
    frame_9 = make_widget<QFrame>(importVideoPreviewPageInLeftWidget, "frame_9");
    set_styled_panel(frame_9);
    verticalLayout_26 = make_layout<QVBoxLayout>(frame_9, "verticalLayout_26");
    verticalLayout_26->setContentsMargins(0, 0, 0, 0);
    importVideoLeftButton = make_blue_button(frame_9, "importVideoLeftButton", QSize(300, 35),
                                             QString::fromLatin1(BLUE_ACTION_BUTTON_STYLE));
    importVideoLeftButton->setIcon(resource_icon(PLUS_ICON));
    verticalLayout_26->addWidget(importVideoLeftButton, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    gridLayout_6->addWidget(frame_9, 0, 0, 1, 1);
    videoPreviewLeftStackedWidget->addWidget(importVideoPreviewPageInLeftWidget);
    verticalLayout_57->addWidget(videoPreviewLeftStackedWidget);

    // Left player bar.
    frame_13 = make_widget<QFrame>(frame_5, "frame_13");
    frame_13->setStyleSheet(styled_for(PLAYER_BAR_TEMPLATE_STYLE, "frame_13"));
    set_styled_panel(frame_13);
    verticalLayout_66 = make_layout<QVBoxLayout>(frame_13, "verticalLayout_66");
    verticalLayout_66->setSpacing(3);
    verticalLayout_66->setContentsMargins(0, 0, 0, 0);
    videoDurationLeftSlider =
        make_slider(frame_13, "videoDurationLeftSlider", QSizePolicy::Preferred, POSITION_SUB_PAGE);
    verticalLayout_66->addWidget(videoDurationLeftSlider, 0, Qt::AlignBottom);

    horizontalLayout_76 = make_loose_layout<QHBoxLayout>("horizontalLayout_76");
    horizontalLayout_76->setSpacing(6);
    currentTimeLeftTextLable = make_time_label(frame_13, "currentTimeLeftTextLable");
    horizontalLayout_76->addWidget(currentTimeLeftTextLable, 0, Qt::AlignLeft | Qt::AlignTop);
    horizontalSpacer_59 = make_spacer();
    horizontalLayout_76->addItem(horizontalSpacer_59);

    horizontalLayout_78 = make_loose_layout<QHBoxLayout>("horizontalLayout_78");
    horizontalLayout_78->setSpacing(3);
    tenSecondsBackLeftButton = make_player_button(frame_13, "tenSecondsBackLeftButton",
                                                  ":/resources/svg_icons/10_sec_back.svg", 20);
    horizontalLayout_78->addWidget(tenSecondsBackLeftButton);
    playLeftButton =
        make_player_button(frame_13, "playLeftButton", ":/resources/svg_icons/play_button.svg", 16);
    playLeftButton->setLayoutDirection(Qt::LeftToRight);
    horizontalLayout_78->addWidget(playLeftButton);
    tenSecondsForwardLeftButton = make_player_button(
        frame_13, "tenSecondsForwardLeftButton", ":/resources/svg_icons/10_sec_forward.svg", 20);
    horizontalLayout_78->addWidget(tenSecondsForwardLeftButton);
    horizontalLayout_76->addLayout(horizontalLayout_78);

    horizontalLayout_79 = make_loose_layout<QHBoxLayout>("horizontalLayout_79");
    horizontalLayout_79->setSpacing(0);
    soundLeftLabel = make_sound_button(frame_13, "soundLeftLabel");
    horizontalLayout_79->addWidget(soundLeftLabel);
    currentVolumeLeftHorizontalSlider = make_slider(frame_13, "currentVolumeLeftHorizontalSlider",
                                                    QSizePolicy::Fixed, VOLUME_SUB_PAGE);
    currentVolumeLeftHorizontalSlider->setMinimumSize(QSize(0, 0));
    currentVolumeLeftHorizontalSlider->setInvertedAppearance(false);
    horizontalLayout_79->addWidget(currentVolumeLeftHorizontalSlider);
    horizontalLayout_76->addLayout(horizontalLayout_79);
    horizontalSpacer_25 = make_spacer();
    horizontalLayout_76->addItem(horizontalSpacer_25);

    label_59 = make_info_mark(frame_13, "label_59");
    horizontalLayout_76->addWidget(label_59);
    changeVideoLeftButton = make_change_video_button(frame_13, "changeVideoLeftButton");
    horizontalLayout_76->addWidget(changeVideoLeftButton);
    horizontalSpacer_58 = make_spacer();
    horizontalLayout_76->addItem(horizontalSpacer_58);
    videoTotalDurationLeftTextLable = make_time_label(frame_13, "videoTotalDurationLeftTextLable");
    horizontalLayout_76->addWidget(videoTotalDurationLeftTextLable, 0,
                                   Qt::AlignRight | Qt::AlignTop);
    verticalLayout_66->addLayout(horizontalLayout_76);
    verticalLayout_57->addWidget(frame_13, 0, Qt::AlignBottom);
    horizontalLayout_3->addWidget(frame_5);

    // Right panel: the changed copy, built value for value like the left one.
    frame_4 = make_widget<QFrame>(frame, "frame_4");
    set_size_policy(frame_4, QSizePolicy::Expanding, QSizePolicy::Preferred);
    frame_4->setStyleSheet(styled_for(PANEL_TEMPLATE_STYLE, "frame_4"));
    set_styled_panel(frame_4);
    verticalLayout_20 = make_layout<QVBoxLayout>(frame_4, "verticalLayout_20");
    verticalLayout_20->setSpacing(3);
    verticalLayout_20->setContentsMargins(9, 9, 9, 3);

    videoPreviewRightStackedWidget =
        make_widget<QStackedWidget>(frame_4, "videoPreviewRightStackedWidget");
    set_size_policy(videoPreviewRightStackedWidget, QSizePolicy::Preferred, QSizePolicy::Preferred);
    videoPreviewRightStackedWidget->setStyleSheet(QString::fromLatin1(PREVIEW_STACK_STYLE));

    videoPreviewPageInRightWidget = make_widget<QWidget>(nullptr, "videoPreviewPageInRightWidget");
    set_size_policy(videoPreviewPageInRightWidget, QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout_17 =
        make_layout<QVBoxLayout>(videoPreviewPageInRightWidget, "verticalLayout_17");
    verticalLayout_17->setSpacing(0);
    verticalLayout_17->setContentsMargins(0, 0, 0, 0);
    frame_2 = make_widget<QFrame>(videoPreviewPageInRightWidget, "frame_2");
    set_size_policy(frame_2, QSizePolicy::Preferred, QSizePolicy::Preferred);
    set_styled_panel(frame_2);
    frame_2->setLineWidth(0);
    verticalLayout_19 = make_layout<QVBoxLayout>(frame_2, "verticalLayout_19");
    verticalLayout_19->setSpacing(0);
    verticalLayout_19->setContentsMargins(0, 0, 0, 0);
    videoPreviewRight = make_widget<QVideoWidget>(frame_2, "videoPreviewRight");
    videoPreviewRight->setEnabled(true);
    set_size_policy(videoPreviewRight, QSizePolicy::Preferred, QSizePolicy::Preferred);
    videoPreviewRight->setMinimumSize(QSize(480, 270));
    videoPreviewRight->setFocusPolicy(Qt::NoFocus);
    verticalLayout_19->addWidget(videoPreviewRight, 0, Qt::AlignHCenter);
    verticalLayout_17->addWidget(frame_2);
    videoPreviewRightStackedWidget->addWidget(videoPreviewPageInRightWidget);

    importVideoPreviewPageInRightWidget =
        make_widget<QWidget>(nullptr, "importVideoPreviewPageInRightWidget");
    set_size_policy(importVideoPreviewPageInRightWidget, QSizePolicy::Expanding,
                    QSizePolicy::Expanding);
    gridLayout_5 = make_layout<QGridLayout>(importVideoPreviewPageInRightWidget, "gridLayout_5");
    gridLayout_5->setContentsMargins(0, 0, 0, 0);
    frame_8 = make_widget<QFrame>(importVideoPreviewPageInRightWidget, "frame_8");
    set_styled_panel(frame_8);
    verticalLayout_24 = make_layout<QVBoxLayout>(frame_8, "verticalLayout_24");
    verticalLayout_24->setContentsMargins(0, 0, 0, 0);
    importVideoRightButton = make_blue_button(frame_8, "importVideoRightButton", QSize(300, 35),
                                              QString::fromLatin1(BLUE_ACTION_BUTTON_STYLE));
    importVideoRightButton->setIcon(resource_icon(PLUS_ICON));
    verticalLayout_24->addWidget(importVideoRightButton, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    gridLayout_5->addWidget(frame_8, 0, 0, 1, 1);
    videoPreviewRightStackedWidget->addWidget(importVideoPreviewPageInRightWidget);
    verticalLayout_20->addWidget(videoPreviewRightStackedWidget);

    // Right player bar.
    frame_10 = make_widget<QFrame>(frame_4, "frame_10");
    frame_10->setStyleSheet(styled_for(PLAYER_BAR_TEMPLATE_STYLE, "frame_10"));
    set_styled_panel(frame_10);
    verticalLayout_27 = make_layout<QVBoxLayout>(frame_10, "verticalLayout_27");
    verticalLayout_27->setSpacing(3);
    verticalLayout_27->setContentsMargins(0, 0, 0, 0);
    videoDurationRightSlider = make_slider(frame_10, "videoDurationRightSlider",
                                           QSizePolicy::Preferred, POSITION_SUB_PAGE);
    verticalLayout_27->addWidget(videoDurationRightSlider, 0, Qt::AlignBottom);

    horizontalLayout_27 = make_loose_layout<QHBoxLayout>("horizontalLayout_27");
    horizontalLayout_27->setSpacing(6);
    currentTimeRightTextLable = make_time_label(frame_10, "currentTimeRightTextLable");
    horizontalLayout_27->addWidget(currentTimeRightTextLable, 0, Qt::AlignLeft | Qt::AlignTop);
    horizontalSpacer_60 = make_spacer();
    horizontalLayout_27->addItem(horizontalSpacer_60);

    horizontalLayout_29 = make_loose_layout<QHBoxLayout>("horizontalLayout_29");
    horizontalLayout_29->setSpacing(3);
    tenSecondsBackRightButton = make_player_button(frame_10, "tenSecondsBackRightButton",
                                                   ":/resources/svg_icons/10_sec_back.svg", 20);
    horizontalLayout_29->addWidget(tenSecondsBackRightButton);
    playRightButton = make_player_button(frame_10, "playRightButton",
                                         ":/resources/svg_icons/play_button.svg", 16);
    playRightButton->setLayoutDirection(Qt::LeftToRight);
    horizontalLayout_29->addWidget(playRightButton);
    tenSecondsForwardRightButton = make_player_button(
        frame_10, "tenSecondsForwardRightButton", ":/resources/svg_icons/10_sec_forward.svg", 20);
    horizontalLayout_29->addWidget(tenSecondsForwardRightButton);
    horizontalLayout_27->addLayout(horizontalLayout_29);

    horizontalLayout_30 = make_loose_layout<QHBoxLayout>("horizontalLayout_30");
    horizontalLayout_30->setSpacing(0);
    soundRightLabel = make_sound_button(frame_10, "soundRightLabel");
    horizontalLayout_30->addWidget(soundRightLabel);
    currentVolumeRightHorizontalSlider = make_slider(frame_10, "currentVolumeRightHorizontalSlider",
                                                     QSizePolicy::Fixed, VOLUME_SUB_PAGE);
    currentVolumeRightHorizontalSlider->setMinimumSize(QSize(0, 0));
    currentVolumeRightHorizontalSlider->setInvertedAppearance(false);
    horizontalLayout_30->addWidget(currentVolumeRightHorizontalSlider);
    horizontalLayout_27->addLayout(horizontalLayout_30);
    horizontalSpacer_24 = make_spacer();
    horizontalLayout_27->addItem(horizontalSpacer_24);

    label_58 = make_info_mark(frame_10, "label_58");
    horizontalLayout_27->addWidget(label_58);
    changeVideoRightButton = make_change_video_button(frame_10, "changeVideoRightButton");
    horizontalLayout_27->addWidget(changeVideoRightButton);
    horizontalSpacer_23 = make_spacer();
    horizontalLayout_27->addItem(horizontalSpacer_23);
    videoTotalDurationRightTextLable =
        make_time_label(frame_10, "videoTotalDurationRightTextLable");
    horizontalLayout_27->addWidget(videoTotalDurationRightTextLable, 0,
                                   Qt::AlignRight | Qt::AlignTop);
    verticalLayout_27->addLayout(horizontalLayout_27);
    verticalLayout_20->addWidget(frame_10, 0, Qt::AlignBottom);
    horizontalLayout_3->addWidget(frame_4);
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
    verticalLayout_22->setContentsMargins(-1, 10, 0, 10);

    horizontalLayout_4 = make_loose_layout<QHBoxLayout>("horizontalLayout_4");
    comparsionProgressLabel = make_light_label(bottomFrame, "comparsionProgressLabel");
    horizontalLayout_4->addWidget(comparsionProgressLabel);
    comparsionProgressBar = make_widget<CustomProgressBar>(bottomFrame, "comparsionProgressBar");
    // Replaces the bar's own minimum: as wide as the row allows, never under 400 pixels.
    comparsionProgressBar->setMinimumSize(QSize(400, 0));
    horizontalLayout_4->addWidget(comparsionProgressBar);
    verticalLayout_22->addLayout(horizontalLayout_4);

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
    fake_lable = make_referral_button(adBottomFrame, "fake_lable", false, Qt::ArrowCursor,
                                      REFERRAL_LEAD_IN_STYLE);
    horizontalLayout_22->addWidget(fake_lable);
    SorlennReferralPushButton =
        make_referral_button(adBottomFrame, "SorlennReferralPushButton", true,
                             Qt::PointingHandCursor, REFERRAL_LINK_STYLE);
    horizontalLayout_22->addWidget(SorlennReferralPushButton);
    verticalLayout_21->addWidget(adBottomFrame, 0, Qt::AlignHCenter);

    MainWindow->setCentralWidget(centralwidget);

    retranslateUi(MainWindow);

    mainStackedWidget->setCurrentIndex(0);
    videoPreviewLeftStackedWidget->setCurrentIndex(0);
    videoPreviewRightStackedWidget->setCurrentIndex(0);

    QMetaObject::connectSlotsByName(MainWindow);
}

void Ui_MainWindow::retranslateUi(QMainWindow* MainWindow) {
    const char* const change_video_help =
        "<html><head/><body><p>Кнопка справа позволяет Вам выбрать другое видео для проверки.</p>"
        "</body></html>";
    const char* const not_started_yet =
        "Сравнение не запускалось. Загрузите два видео, а затем нажмите \"Сравнить два видео\"";

    MainWindow->setWindowTitle(tr_main("Varionne"));
    headerAppLogo->setText(QString());
    headerMinimizeToTaskbarButton->setText(QString());
    headerChangeWindowSize->setText(QString());
    headerExitButton->setText(QString());

    importVideoLeftButton->setText(tr_main("Загрузить оригинальное видео"));
    currentTimeLeftTextLable->setText(tr_main("00:00:00"));
    tenSecondsBackLeftButton->setToolTip(tr_main("Перемотать видео на 10 секунд назад"));
    playLeftButton->setText(QString());
    tenSecondsForwardLeftButton->setToolTip(tr_main("Перемотать видео на 10 секунд вперед"));
    tenSecondsForwardLeftButton->setText(QString());
    soundLeftLabel->setText(QString());
    label_59->setToolTip(tr_main(change_video_help));
    label_59->setText(QString());
    changeVideoLeftButton->setText(QString());
    videoTotalDurationLeftTextLable->setText(tr_main("00:00:00"));

    importVideoRightButton->setText(tr_main("Загрузить уникализированное видео"));
    currentTimeRightTextLable->setText(tr_main("00:00:00"));
    tenSecondsBackRightButton->setToolTip(tr_main("Перемотать видео на 10 секунд назад"));
    playRightButton->setText(QString());
    tenSecondsForwardRightButton->setToolTip(tr_main("Перемотать видео на 10 секунд вперед"));
    tenSecondsForwardRightButton->setText(QString());
    soundRightLabel->setText(QString());
    label_58->setToolTip(tr_main(change_video_help));
    label_58->setText(QString());
    changeVideoRightButton->setText(QString());
    videoTotalDurationRightTextLable->setText(tr_main("00:00:00"));

    label_62->setToolTip(tr_main(
        "<html><head/><body><p>Кнопка справа запускает процесс сравнения двух загруженных "
        "видео.</p>"
        "<p>Если эта кнопка неактивна - пожалуйста сначала укажите оба ролика в программе.</p>"
        "</body></html>"));
    label_62->setText(QString());
    compareTwoVideosButton->setText(tr_main("Сравнить два видео"));
    comparsionProgressLabel->setText(tr_main("Прогресс проверки:"));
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
    similarityRateResultLabel->setText(tr_main(not_started_yet));
    label_61->setToolTip(tr_main(
        "<html><head/><body><p>Показывае какое заключение можно сделать исходя из результатов "
        "проверки.</p></body></html>"));
    label_61->setText(QString());
    similarityConclusionLabel->setText(tr_main("Вывод:"));
    similarityConclusionResultLabel->setText(tr_main(not_started_yet));
    fake_lable->setText(tr_main("Нужно много уникальных видео? Попробуйте наше"));
    SorlennReferralPushButton->setText(tr_main("приложение для уникализации видео"));
}
