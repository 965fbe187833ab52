#include "ui_managment/ui_setup/splash_screen/ui_splash_screen.h"

#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "resources_rc.h"
#include "ui_managment/ui_functions/font_substitutes.h"

namespace {

// The radius equals half the frame's 240 pixels, which makes the frame a full circle; the
// picture is drawn once, unscaled, from its top-left corner.
const char* const circle_style = "QFrame {\n"
                                 "\tbackground-color: rgb(27, 27, 28);\n"
                                 "\tbackground-repeat: no-repeat;\n"
                                 "\tbackground-image: url(:/resources/splashscreen240240.png);\n"
                                 "\tcolor:#f8f8f2;\n"
                                 "\tborder-radius: 120px;\n"
                                 "\t/*font: 9pt \"Segoe UI\";*/\n"
                                 "}";

// The loading label is fixed at 100 by 24 pixels, so a 12px radius is half its height and rounds
// both ends fully.
const char* const loading_style = "QLabel{\n"
                                  "\tcolor: #f3f3f3;\n"
                                  "\n"
                                  "\tborder-radius: 12px\t\n"
                                  "}";

// Only the family list is set, so size and weight stay at the defaults of a default-constructed
// QFont.
QFont family_only(const QString& family) {
    QFont font;
    font.setFamilies({family});
    return font;
}

} // namespace

void Ui_SplashScreen::setupUi(QMainWindow* SplashScreen) {
    // The circle's picture comes from the bundle, which must be there before the first form.
    resources_rc::qInitResources();
    // So are the stand-ins of the families below where they are missing.
    font_substitutes::substitute_missing_fonts();

    // A name the caller already gave the window is kept; only an unnamed window is named here.
    if (SplashScreen->objectName().isEmpty())
        SplashScreen->setObjectName("SplashScreen");
    // Equal minimum and maximum sizes fix the window at 300 by 300. The 10-pixel margins here and
    // the 20-pixel margins in verticalLayout_2 leave 300 - 2*10 - 2*20 = 240 pixels for circle_bg,
    // the size that the 120px radius in circle_style assumes.
    SplashScreen->resize(300, 300);
    SplashScreen->setMinimumSize(QSize(300, 300));
    SplashScreen->setMaximumSize(QSize(300, 300));

    centralwidget = new QWidget(SplashScreen);
    centralwidget->setObjectName("centralwidget");
    verticalLayout = new QVBoxLayout(centralwidget);
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setContentsMargins(10, 10, 10, 10);

    container = new QFrame(centralwidget);
    container->setObjectName("container");
    container->setFrameShape(QFrame::NoFrame);
    container->setFrameShadow(QFrame::Raised);
    verticalLayout_2 = new QVBoxLayout(container);
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setContentsMargins(20, 20, 20, 20);

    circle_bg = new QFrame(container);
    circle_bg->setObjectName("circle_bg");
    circle_bg->setAutoFillBackground(false);
    circle_bg->setStyleSheet(QString::fromUtf8(circle_style));
    circle_bg->setFrameShape(QFrame::NoFrame);
    circle_bg->setFrameShadow(QFrame::Raised);
    verticalLayout_3 = new QVBoxLayout(circle_bg);
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setObjectName("verticalLayout_3");
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);

    texts = new QFrame(circle_bg);
    texts->setObjectName("texts");
    // 16777215 is Qt's widget size maximum, so the width is unlimited while the height is capped
    // at 224, below the circle's 240.
    texts->setMaximumSize(QSize(16777215, 224));
    texts->setStyleSheet(QString::fromUtf8("background: None;"));
    texts->setFrameShape(QFrame::StyledPanel);
    texts->setFrameShadow(QFrame::Raised);
    verticalLayout_4 = new QVBoxLayout(texts);
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->setObjectName("verticalLayout_4");
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);

    gridLayout = new QGridLayout();
    gridLayout->setObjectName("gridLayout");
    // This spacer in column 0 and horizontalSpacer_2 in column 3 of row 4 both expand and share
    // the spare width, which centres the loading label in columns 1 and 2.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout->addItem(horizontalSpacer, 4, 0, 1, 1);

    title = new QLabel(texts);
    title->setObjectName("title");
    title->setMinimumSize(QSize(0, 30));
    title->setFont(family_only(QStringLiteral("Roboto")));
    title->setAlignment(Qt::AlignCenter);
    // The title spans rows 0 and 1 and columns 1 and 2; retranslateUi sets its text to empty.
    gridLayout->addWidget(title, 0, 1, 2, 2);

    loading = new QLabel(texts);
    loading->setObjectName("loading");
    loading->setMinimumSize(QSize(100, 24));
    loading->setMaximumSize(QSize(100, 24));
    loading->setFont(family_only(QStringLiteral("Segoe UI")));
    loading->setStyleSheet(QString::fromUtf8(loading_style));
    loading->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(loading, 4, 1, 1, 2);

    empty = new QFrame(texts);
    empty->setObjectName("empty");
    empty->setMinimumSize(QSize(0, 80));
    empty->setFrameShape(QFrame::NoFrame);
    empty->setFrameShadow(QFrame::Raised);
    horizontalLayout = new QHBoxLayout(empty);
    horizontalLayout->setObjectName("horizontalLayout");
    // The empty frame takes at least 80 pixels in row 2, which pushes the 26-pixel frame in row 3
    // and the loading label in row 4 toward the bottom of the circle.
    gridLayout->addWidget(empty, 2, 1, 1, 2);

    frame = new QFrame(texts);
    frame->setObjectName("frame");
    frame->setMinimumSize(QSize(100, 26));
    frame->setMaximumSize(QSize(100, 26));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    // This frame's fixed 100-pixel width matches the loading label below it, and it is centred
    // horizontally across columns 1 and 2.
    gridLayout->addWidget(frame, 3, 1, 1, 2, Qt::AlignHCenter);

    horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout->addItem(horizontalSpacer_2, 4, 3, 1, 1);

    // Each addWidget and addLayout call places a finished inner part into its outer layout, from
    // the grid outward to the container.
    verticalLayout_4->addLayout(gridLayout);
    verticalLayout_3->addWidget(texts);
    verticalLayout_2->addWidget(circle_bg);
    verticalLayout->addWidget(container);

    // The window takes ownership of centralwidget, and through it of every widget created above.
    SplashScreen->setCentralWidget(centralwidget);
    retranslateUi(SplashScreen);
    // Connects any slots on the window named after a child's object name and signal; the object
    // names set above are what it matches.
    QMetaObject::connectSlotsByName(SplashScreen);
}

// Can be called again to reapply the texts. The window title and the loading text go through
// translate with the "SplashScreen" context, and the title stays empty.
void Ui_SplashScreen::retranslateUi(QMainWindow* SplashScreen) {
    SplashScreen->setWindowTitle(
        QCoreApplication::translate("SplashScreen", "Loading...", nullptr));
    title->setText(QString());
    // The literal is the source text; a translation loaded for the "SplashScreen" context replaces
    // it.
    loading->setText(QCoreApplication::translate("SplashScreen", "Загрузка", nullptr));
}
