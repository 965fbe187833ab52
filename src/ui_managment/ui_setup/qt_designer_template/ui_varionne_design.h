// The comparison window's form: every widget, layout, style sheet, icon and text of the main
// window.
#pragma once

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <QWidget>

#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"
#include "ui_managment/video_side.h"

// The members are non-owning: every widget belongs to the window through the widget tree,
// every layout and spacer to the widget or layout that holds it. The code that drives the
// window reaches each widget through the member named like its object name.
class Ui_MainWindow {
public:
    // Window frame and header bar.
    QWidget* centralwidget = nullptr;
    QVBoxLayout* verticalLayout_21 = nullptr;
    QFrame* headerFrame = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QHBoxLayout* horizontalLayout_7 = nullptr;
    QLabel* headerAppLogo = nullptr;
    QHBoxLayout* rightUpperButtonsResizingButtonsLayout = nullptr;
    QSpacerItem* horizontalSpacer_4 = nullptr;
    QPushButton* headerMinimizeToTaskbarButton = nullptr;
    QPushButton* headerChangeWindowSize = nullptr;
    QPushButton* headerExitButton = nullptr;
    QStackedWidget* mainStackedWidget = nullptr;
    QWidget* allFunctionalityPage = nullptr;
    QVBoxLayout* verticalLayout_18 = nullptr;
    QFrame* frame = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;

    // Left video panel (the original video).
    QFrame* frame_5 = nullptr;
    QVBoxLayout* verticalLayout_57 = nullptr;
    QStackedWidget* videoPreviewLeftStackedWidget = nullptr;
    QWidget* videoPreviewPageInLeftWidget = nullptr;
    QVBoxLayout* verticalLayout_61 = nullptr;
    QFrame* frame_11 = nullptr;
    QVBoxLayout* verticalLayout_65 = nullptr;
    QVideoWidget* videoPreviewLeft = nullptr;
    QWidget* importVideoPreviewPageInLeftWidget = nullptr;
    QGridLayout* gridLayout_6 = nullptr;
    QFrame* frame_9 = nullptr;
    QVBoxLayout* verticalLayout_26 = nullptr;
    QPushButton* importVideoLeftButton = nullptr;

    // Left player bar.
    QFrame* frame_13 = nullptr;
    QVBoxLayout* verticalLayout_66 = nullptr;
    QSlider* videoDurationLeftSlider = nullptr;
    QHBoxLayout* horizontalLayout_76 = nullptr;
    QLabel* currentTimeLeftTextLable = nullptr;
    QSpacerItem* horizontalSpacer_59 = nullptr;
    QHBoxLayout* horizontalLayout_78 = nullptr;
    QPushButton* tenSecondsBackLeftButton = nullptr;
    QPushButton* playLeftButton = nullptr;
    QPushButton* tenSecondsForwardLeftButton = nullptr;
    QHBoxLayout* horizontalLayout_79 = nullptr;
    QPushButton* soundLeftLabel = nullptr;
    QSlider* currentVolumeLeftHorizontalSlider = nullptr;
    QSpacerItem* horizontalSpacer_25 = nullptr;
    InstantTooltipLabel* label_59 = nullptr;
    QPushButton* changeVideoLeftButton = nullptr;
    QSpacerItem* horizontalSpacer_58 = nullptr;
    QLabel* videoTotalDurationLeftTextLable = nullptr;

    // Right video panel (the changed copy).
    QFrame* frame_4 = nullptr;
    QVBoxLayout* verticalLayout_20 = nullptr;
    QStackedWidget* videoPreviewRightStackedWidget = nullptr;
    QWidget* videoPreviewPageInRightWidget = nullptr;
    QVBoxLayout* verticalLayout_17 = nullptr;
    QFrame* frame_2 = nullptr;
    QVBoxLayout* verticalLayout_19 = nullptr;
    QVideoWidget* videoPreviewRight = nullptr;
    QWidget* importVideoPreviewPageInRightWidget = nullptr;
    QGridLayout* gridLayout_5 = nullptr;
    QFrame* frame_8 = nullptr;
    QVBoxLayout* verticalLayout_24 = nullptr;
    QPushButton* importVideoRightButton = nullptr;

    // Right player bar.
    QFrame* frame_10 = nullptr;
    QVBoxLayout* verticalLayout_27 = nullptr;
    QSlider* videoDurationRightSlider = nullptr;
    QHBoxLayout* horizontalLayout_27 = nullptr;
    QLabel* currentTimeRightTextLable = nullptr;
    QSpacerItem* horizontalSpacer_60 = nullptr;
    QHBoxLayout* horizontalLayout_29 = nullptr;
    QPushButton* tenSecondsBackRightButton = nullptr;
    QPushButton* playRightButton = nullptr;
    QPushButton* tenSecondsForwardRightButton = nullptr;
    QHBoxLayout* horizontalLayout_30 = nullptr;
    QPushButton* soundRightLabel = nullptr;
    QSlider* currentVolumeRightHorizontalSlider = nullptr;
    QSpacerItem* horizontalSpacer_24 = nullptr;
    InstantTooltipLabel* label_58 = nullptr;
    QPushButton* changeVideoRightButton = nullptr;
    QSpacerItem* horizontalSpacer_23 = nullptr;
    QLabel* videoTotalDurationRightTextLable = nullptr;

    // Compare row.
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QSpacerItem* horizontalSpacer_3 = nullptr;
    InstantTooltipLabel* label_62 = nullptr;
    QPushButton* compareTwoVideosButton = nullptr;
    QSpacerItem* horizontalSpacer_5 = nullptr;

    // Result frame.
    QFrame* bottomFrame = nullptr;
    QVBoxLayout* verticalLayout_22 = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QLabel* comparsionProgressLabel = nullptr;
    CustomProgressBar* comparsionProgressBar = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    InstantTooltipLabel* label_60 = nullptr;
    QLabel* similarityRateLabel = nullptr;
    QLabel* similarityRateResultLabel = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    InstantTooltipLabel* label_61 = nullptr;
    QLabel* similarityConclusionLabel = nullptr;
    QLabel* similarityConclusionResultLabel = nullptr;
    QSpacerItem* horizontalSpacer_2 = nullptr;

    // Referral row.
    QFrame* adBottomFrame = nullptr;
    QHBoxLayout* horizontalLayout_22 = nullptr;
    QPushButton* fake_lable = nullptr;
    QPushButton* SorlennReferralPushButton = nullptr;

    // Builds the whole form onto the window and sets its texts; both preview stacks are left on
    // their video page and the result frame is visible.
    void setupUi(QMainWindow* MainWindow);
    // Sets the window title and every text and tooltip of the form.
    void retranslateUi(QMainWindow* MainWindow);
};
