// The splash window's form: a fixed 300 by 300 window holding the dark 240-pixel circle.
#pragma once

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// Built once onto the splash window; the widgets belong to the window, the form only points
// at them.
class Ui_SplashScreen {
public:
    QWidget* centralwidget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QFrame* container = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QFrame* circle_bg = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QFrame* texts = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QLabel* title = nullptr;
    QLabel* loading = nullptr;
    QFrame* empty = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QFrame* frame = nullptr;
    QSpacerItem* horizontalSpacer_2 = nullptr;

    void setupUi(QMainWindow* SplashScreen);
    void retranslateUi(QMainWindow* SplashScreen);
};
