// Pictures of the animated page stack for the documentation: a horizontal slide and a fade, each
// held at half its time. Runs only under an X server with VARIONNE_SCREENSHOT_DIR set;
// tools/take_screenshots.sh does it.
#include "support/core/time_limits.h"
#include "support/gui/screenshots.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimeLine>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// Builds one coloured page with no parent, which the stack takes over through addWidget in
// Window's constructor. The object name is also the style-sheet selector. The two kinds of page
// differ only in their controls: the video page gets an encoder box and a spin box showing 12, and
// the general page gets two check boxes and a slider at 60.
QWidget* make_page(const QString& title, const QString& colour, bool video) {
    auto* page = new QWidget;
    page->setObjectName(video ? QStringLiteral("videoPage") : QStringLiteral("generalPage"));
    // The id selector paints only the page itself. Labels and check boxes get white text on a
    // transparent background, so the page colour shows behind them.
    page->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; } QLabel, QCheckBox "
                                       "{ color: white; background: transparent; "
                                       "font-size: 15px; }")
                            .arg(page->objectName(), colour));
    // Lets the style draw the style-sheet background on this plain QWidget.
    page->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(28, 24, 28, 24);
    auto* heading = new QLabel(title);
    heading->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: bold;"));
    layout->addWidget(heading);
    if (video) {
        auto* codec = new QComboBox;
        codec->addItems({QStringLiteral("libx264"), QStringLiteral("libx265")});
        layout->addWidget(new QLabel(QStringLiteral("Encoder")));
        layout->addWidget(codec);
        auto* copies = new QSpinBox;
        copies->setValue(12);
        layout->addWidget(new QLabel(QStringLiteral("Copies")));
        layout->addWidget(copies);
    } else {
        layout->addWidget(new QCheckBox(QStringLiteral("Random crop")));
        layout->addWidget(new QCheckBox(QStringLiteral("Text overlay")));
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setValue(60);
        layout->addWidget(new QLabel(QStringLiteral("Noise")));
        layout->addWidget(slider);
    }
    // The stretch keeps the controls at the top and leaves the rest of the page in its colour.
    layout->addStretch();
    return page;
}

// A window with a 480 x 320 page stack of two pages and a button row under it.
struct Window {
    // Members are set up in declaration order, so window exists before the stack and both pages.
    // The stack and the pages start without a parent and join window's tree through the layout and
    // addWidget, so destroying window destroys them all.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    CustomStackedWidget* stack = new CustomStackedWidget;
    QWidget* general = make_page(QStringLiteral("General"), QStringLiteral("#2d5a9e"), false);
    QWidget* video = make_page(QStringLiteral("Video"), QStringLiteral("#b5651d"), true);

    Window() {
        window->setWindowTitle(QStringLiteral("Page stack"));
        window->setObjectName(QStringLiteral("demoWindow"));
        window->setStyleSheet(QStringLiteral("QWidget#demoWindow { background: #1e1e1e; }"));
        auto* layout = new QVBoxLayout(window.get());
        stack->setFixedSize(480, 320);
        stack->addWidget(general);
        stack->addWidget(video);
        layout->addWidget(stack);
        auto* buttons = new QHBoxLayout;
        // The buttons are connected to nothing and appear only in the picture.
        for (const char* text : {"Back", "Next"}) {
            auto* button = new QPushButton(QLatin1String(text));
            button->setStyleSheet(QStringLiteral("color: white; background: #3a3a3a; "
                                                 "padding: 6px 18px;"));
            buttons->addWidget(button);
        }
        layout->addLayout(buttons);
        window->move(60, 60);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get(), test_support::window_limit_ms());
        // After the window is exposed, 300 more milliseconds pass before a test starts a
        // transition.
        QTest::qWait(300);
    }
};

} // namespace

class TestPageStackScreenshots : public QObject {
    Q_OBJECT

    QString out;

    // Saves a picture of window under name into the screenshot folder, passing 400 as the last
    // argument. slide_midway calls save_screen_picture itself with 0 instead.
    void shoot(QWidget& window, const QString& name) {
        QVERIFY(test_support::save_screen_picture(window, out, name, 400));
    }

private Q_SLOTS:
    // With no folder configured, QSKIP here skips every test function of the class.
    void initTestCase() {
        out = test_support::screenshot_folder();
        if (out.isEmpty())
            QSKIP(test_support::no_screenshot_folder);
    }

    void slide_midway() {
        // Taken from the running slide, as a user sees it. A paused group is no stand-in: the
        // screen then kept the outgoing page at its old place while the page stood half a page
        // to the left.
        Window w;
        // Linear easing over 4000 ms puts the midpoint at 2000 ms. With a stack 480 pixels wide,
        // the outgoing page should then stand at x = -240, and the check below allows 20 pixels
        // either side.
        constexpr int time = 4000;
        w.stack->setTransitionDirection(Qt::Horizontal);
        w.stack->setTransitionEasingCurve(QEasingCurve::Linear);
        w.stack->setTransitionSpeed(time);
        w.stack->setSlideTransition(true);
        w.stack->slideToNextWidget();
        // The animation group is looked up as a child of the stack, after slideToNextWidget has
        // started it.
        auto* group = w.stack->findChild<QParallelAnimationGroup*>();
        QVERIFY(group);
        QTRY_VERIFY_WITH_TIMEOUT(group->currentTime() >= time / 2,
                                 test_support::time_limit_ms(2 * time));
        // The outgoing page stands half a page to the left, the incoming one beside it.
        QVERIFY(std::abs(w.general->x() + w.stack->width() / 2) < 20);
        QCOMPARE(w.video->x(), w.general->x() + w.stack->width());
        QVERIFY(test_support::save_screen_picture(
            *w.window, out, QStringLiteral("page_stack_slide_midway.png"), 0));
        // The picture must have been taken less than 200 ms past the midpoint. That is at most 5
        // percent of the 4000 ms slide, or about 24 of the 480 pixels of travel.
        QVERIFY(group->currentTime() < time / 2 + 200);
        // Waits for the stack to report the slide finished before the window goes out of scope.
        QTRY_VERIFY_WITH_TIMEOUT(!w.stack->widgetActive, test_support::time_limit_ms(2 * time));
    }

    void fade_midway() {
        Window w;
        w.stack->setFadeSpeed(1000);
        w.stack->setFadeTransition(true);
        w.stack->setCurrentWidget(w.video);
        FadeWidgetTransition* overlay = w.stack->fader_widget;
        QVERIFY(overlay);
        // Pausing the fade's time line and setting it to 500 of its 1000 ms holds the overlay at
        // half opacity. The comparison below checks this before the picture is taken.
        overlay->timeline->setPaused(true);
        overlay->timeline->setCurrentTime(500);
        QCOMPARE(overlay->pixmapOpacity, 0.5);
        shoot(*w.window, QStringLiteral("page_stack_fade_midway.png"));
    }
};

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPageStackScreenshots)
#include "test_page_stack_screenshots.moc"
