// Tests of the animated page stack: settings, index navigation, the slide and fade page change,
// and the fade overlay, on real widgets.
#include "support/core/time_limits.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QTest>
#include <QTimeLine>

#include <climits>
#include <memory>

// Lets Qt::Orientation be stored in a QVariant, which the direction data column needs.
Q_DECLARE_METATYPE(Qt::Orientation)

namespace {

// A shown stack of `count` coloured pages named page0, page1, ... on a frame of `size`.
struct StackFixture {
    // The fixture owns the stack; the pages become its children through addWidget and are deleted
    // with it.
    std::unique_ptr<CustomStackedWidget> stack = std::make_unique<CustomStackedWidget>();
    QList<QWidget*> pages;

    // Colours repeat through i % colours.size(), so page 3 of a default fixture is red again.
    explicit StackFixture(int count, QSize size = QSize(400, 300),
                          const QList<QColor>& colours = {Qt::red, Qt::blue, Qt::green}) {
        for (int i = 0; i < count; ++i) {
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("page%1").arg(i));
            page->setAutoFillBackground(true);
            QPalette palette = page->palette();
            palette.setColor(QPalette::Window, colours.value(i % colours.size()));
            page->setPalette(palette);
            stack->addWidget(page);
            pages << page;
        }
        stack->resize(size);
        stack->show();
        (void)QTest::qWaitForWindowExposed(stack.get(), test_support::window_limit_ms());
    }

    // CustomStackedWidget has an int member named currentWidget that hides the base method, so the
    // base class is named to get the page actually shown.
    QWidget* current() const { return stack->QStackedWidget::currentWidget(); }
    // The animation group exists only while a slide runs, so a null result means the stack is
    // idle.
    QParallelAnimationGroup* group() const { return stack->findChild<QParallelAnimationGroup*>(); }
    int overlays_on(QWidget* page) const {
        return int(page->findChildren<FadeWidgetTransition*>().size());
    }
    // findChildren searches recursively, so overlays on any page are counted.
    int all_overlays() const { return int(stack->findChildren<FadeWidgetTransition*>().size()); }
};

void switches(CustomStackedWidget& stack, bool slide, bool fade) {
    stack.setSlideTransition(slide);
    stack.setFadeTransition(fade);
}

QColor centre_colour(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Each colour channel must be within the tolerance; alpha is not compared.
bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// How long an animation that a test waits out may take to end.
const int slow = test_support::time_limit_ms(10000);

} // namespace

class TestPageStack : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Settings and index navigation.
    void new_stack_has_its_defaults();
    void value_setters_store_what_they_get();
    void on_off_setters_take_only_a_bool_data();
    void on_off_setters_take_only_a_bool();
    void next_and_previous_stop_at_the_ends();
    void index_wraps_into_the_pages_data();
    void index_wraps_into_the_pages();
    void empty_stack_has_nothing_to_show();
    void index_navigation_without_slide_shows_no_fade();

    // Slide and fade page change.
    void slide_moves_both_pages_data();
    void slide_moves_both_pages();
    void request_during_a_slide_is_dropped();
    void same_page_changes_nothing();
    void set_current_widget_follows_the_switches_data();
    void set_current_widget_follows_the_switches();
    void foreign_or_null_widget_changes_nothing_data();
    void foreign_or_null_widget_changes_nothing();
    void failed_slide_leaves_the_stack_idle();
    void slide_ends_cleanly_when_a_page_goes_data();
    void slide_ends_cleanly_when_a_page_goes();

    // Fade overlay.
    void overlay_covers_the_incoming_page_with_its_own_settings();
    void fade_blends_old_and_new_page_data();
    void fade_blends_old_and_new_page();
    void overshooting_curve_keeps_opacity_outside_0_to_1();
    void overlay_deletes_itself_after_the_fade();
    void many_fades_leave_no_overlay();
    void overlay_needs_both_pages();
};

// --- settings and index navigation ----------------------------------------------------------

void TestPageStack::new_stack_has_its_defaults() {
    // currentWidget and nextWidget are page indexes, not pointers, and fader_widget is a guarded
    // pointer that is null when no fade is in progress.
    QWidget parent;
    auto* stack = new CustomStackedWidget(&parent);
    QCOMPARE(stack->parentWidget(), &parent);
    QCOMPARE(stack->fadeTransition, false);
    QCOMPARE(stack->slideTransition, false);
    QCOMPARE(stack->transitionDirection, Qt::Vertical);
    QCOMPARE(stack->transitionTime, 500);
    QCOMPARE(stack->fadeTime, 500);
    QCOMPARE(stack->transitionEasingCurve, QEasingCurve::OutBack);
    QCOMPARE(stack->fadeEasingCurve, QEasingCurve::Linear);
    QCOMPARE(stack->currentWidget, 0);
    QCOMPARE(stack->nextWidget, 0);
    QCOMPARE(stack->_currentWidgetPosition, QPoint(0, 0));
    QCOMPARE(stack->widgetActive, false);
    QVERIFY(stack->fader_widget.isNull());
}

// Durations and curves are stored unchecked: a negative or zero time is kept as given.
void TestPageStack::value_setters_store_what_they_get() {
    CustomStackedWidget stack;
    stack.setTransitionSpeed(-5);
    stack.setFadeSpeed(0);
    stack.setTransitionDirection(Qt::Horizontal);
    stack.setTransitionEasingCurve(QEasingCurve::InBounce);
    stack.setFadeCurve(QEasingCurve::BezierSpline);
    QCOMPARE(stack.transitionTime, -5);
    QCOMPARE(stack.fadeTime, 0);
    QCOMPARE(stack.transitionDirection, Qt::Horizontal);
    QCOMPARE(stack.transitionEasingCurve, QEasingCurve::InBounce);
    QCOMPARE(stack.fadeEasingCurve, QEasingCurve::BezierSpline);
}

// Only a QVariant that holds a bool is accepted, by both setters; ints, strings and a null variant
// are refused even when they would convert to a bool.
void TestPageStack::on_off_setters_take_only_a_bool_data() {
    QTest::addColumn<bool>("fade");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    for (const bool fade : {true, false}) {
        const char* which = fade ? "fade" : "slide";
        QTest::addRow("%s true", which) << fade << QVariant(true) << true;
        QTest::addRow("%s false", which) << fade << QVariant(false) << true;
        QTest::addRow("%s int 1", which) << fade << QVariant(1) << false;
        QTest::addRow("%s int 0", which) << fade << QVariant(0) << false;
        QTest::addRow("%s string", which) << fade << QVariant(QStringLiteral("true")) << false;
        QTest::addRow("%s null", which) << fade << QVariant() << false;
    }
}

void TestPageStack::on_off_setters_take_only_a_bool() {
    QFETCH(bool, fade);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    CustomStackedWidget stack;
    // Start from the opposite of a bool value, so that a refused one visibly changes nothing.
    const bool before = !(accepted && value.toBool());
    stack.fadeTransition = stack.slideTransition = before;
    // References let the same checks run for whichever setter the row picks, and confirm the other
    // flag is untouched.
    bool& member = fade ? stack.fadeTransition : stack.slideTransition;
    const bool& other = fade ? stack.slideTransition : stack.fadeTransition;
    try {
        if (fade)
            stack.setFadeTransition(value);
        else
            stack.setSlideTransition(value);
        QVERIFY(accepted);
        QCOMPARE(member, value.toBool());
    } catch (const PageStackError& error) {
        QVERIFY(!accepted);
        QCOMPARE(error.message(), fade ? "setFadeTransition() only accepts boolean variables"
                                       : "setSlideTransition() only accepts boolean variables");
        // The error carries its message both on its own and as the only entry of its value list.
        QCOMPARE(error.values(), QStringList{error.message()});
        QCOMPARE(member, before);
    }
    QCOMPARE(other, before);
}

// Next and previous stop at the first and last page instead of wrapping; with slide off, the
// change takes effect at once.
void TestPageStack::next_and_previous_stop_at_the_ends() {
    StackFixture f(3);
    f.stack->slideToPreviousWidget();
    QCOMPARE(f.stack->currentIndex(), 0);
    f.stack->slideToNextWidget();
    QCOMPARE(f.stack->currentIndex(), 1);
    f.stack->slideToNextWidget();
    QCOMPARE(f.stack->currentIndex(), 2);
    f.stack->slideToNextWidget();
    QCOMPARE(f.stack->currentIndex(), 2);
    f.stack->slideToPreviousWidget();
    QCOMPARE(f.stack->currentIndex(), 1);
}

// Any index folds into 0..2 as a mathematical modulo of 3: -7 gives 2, INT_MAX (2147483647 = 3 *
// 715827882 + 1) gives 1, and INT_MIN leaves a C++ remainder of -2, plus 3 gives 1.
void TestPageStack::index_wraps_into_the_pages_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("shown");
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("3 = count") << 3 << 0;
    QTest::newRow("7") << 7 << 1;
    QTest::newRow("-1") << -1 << 2;
    QTest::newRow("-3") << -3 << 0;
    QTest::newRow("-7, below -count") << -7 << 2;
    QTest::newRow("INT_MAX") << INT_MAX << 1;
    QTest::newRow("INT_MIN") << INT_MIN << 1;
}

void TestPageStack::index_wraps_into_the_pages() {
    QFETCH(int, index);
    QFETCH(int, shown);
    // The same fold is expected whether the change is immediate or slides; a 20 ms slide keeps the
    // wait short.
    for (const bool slide : {false, true}) {
        StackFixture f(3);
        f.stack->setTransitionSpeed(20);
        f.stack->setSlideTransition(slide);
        f.stack->slideToWidgetIndex(index);
        QTRY_VERIFY_WITH_TIMEOUT(!f.stack->widgetActive, slow);
        QCOMPARE(f.stack->currentIndex(), shown);
    }
}

// On an empty stack next, previous and a null target do nothing, while any index throws, since no
// page exists to fold into; no animation group is ever made.
void TestPageStack::empty_stack_has_nothing_to_show() {
    CustomStackedWidget stack;
    stack.setSlideTransition(true);
    stack.setFadeTransition(true);
    stack.slideToNextWidget();
    stack.slideToPreviousWidget();
    stack.slideToWidget(nullptr); // -1 == -1: nothing to do
    QCOMPARE(stack.currentIndex(), -1);
    QCOMPARE(stack.widgetActive, false);
    QVERIFY_THROWS_EXCEPTION(PageStackError, stack.slideToWidgetIndex(0));
    QVERIFY_THROWS_EXCEPTION(PageStackError, stack.slideToWidgetIndex(-1));
    QCOMPARE(stack.currentIndex(), -1);
    QVERIFY(!stack.findChild<QParallelAnimationGroup*>());
}

// The fade switch has no effect on index navigation: with slide off, next and index changes switch
// at once and add no overlay.
void TestPageStack::index_navigation_without_slide_shows_no_fade() {
    StackFixture f(3);
    switches(*f.stack, false, true);
    f.stack->slideToNextWidget();
    QCOMPARE(f.stack->currentIndex(), 1);
    f.stack->slideToWidgetIndex(-1);
    QCOMPARE(f.stack->currentIndex(), 2);
    QCOMPARE(f.all_overlays(), 0);
}

// --- slide and fade page change ------------------------------------------------------------

void TestPageStack::slide_moves_both_pages_data() {
    QTest::addColumn<Qt::Orientation>("direction");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("through_set_current_widget");
    QTest::addColumn<QPoint>("incoming_start");
    QTest::addColumn<QPoint>("outgoing_end");
    QTest::newRow("horizontal forward")
        << Qt::Horizontal << 0 << 1 << false << QPoint(400, 0) << QPoint(-400, 0);
    QTest::newRow("horizontal backward")
        << Qt::Horizontal << 1 << 0 << false << QPoint(-400, 0) << QPoint(400, 0);
    QTest::newRow("vertical forward")
        << Qt::Vertical << 0 << 1 << false << QPoint(0, 300) << QPoint(0, -300);
    QTest::newRow("vertical backward")
        << Qt::Vertical << 1 << 0 << false << QPoint(0, -300) << QPoint(0, 300);
    QTest::newRow("2 to 0 is backward, by setCurrentWidget")
        << Qt::Horizontal << 2 << 0 << true << QPoint(-400, 0) << QPoint(400, 0);
    QTest::newRow("0 to 2 is forward, by setCurrentWidget")
        << Qt::Vertical << 0 << 2 << true << QPoint(0, 300) << QPoint(0, -300);
}

void TestPageStack::slide_moves_both_pages() {
    QFETCH(Qt::Orientation, direction);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, through_set_current_widget);
    QFETCH(QPoint, incoming_start);
    QFETCH(QPoint, outgoing_end);

    StackFixture f(3);
    // The offsets in the data assume exactly this frame.
    QCOMPARE(f.stack->frameRect(), QRect(0, 0, 400, 300));
    f.stack->setCurrentIndex(from);
    f.stack->setTransitionDirection(direction);
    f.stack->setTransitionSpeed(150);
    f.stack->setTransitionEasingCurve(QEasingCurve::InOutQuad);
    f.stack->setSlideTransition(true);
    QWidget* outgoing = f.pages[from];
    QWidget* incoming = f.pages[to];
    if (through_set_current_widget)
        f.stack->setCurrentWidget(incoming);
    else
        f.stack->slideToWidget(incoming);

    // The group deletes itself after the slide, so it is held through a QPointer.
    QPointer<QParallelAnimationGroup> group = f.group();
    QVERIFY(group);
    QCOMPARE(group->animationCount(), 2);
    const struct {
        QWidget* page;
        QPoint start, end;
    } expected[] = {{outgoing, QPoint(0, 0), outgoing_end},
                    {incoming, incoming_start, QPoint(0, 0)}};
    // Animation 0 moves the outgoing page and animation 1 the incoming one, both on the "pos"
    // property with the stack's speed and curve.
    for (int i = 0; i < 2; ++i) {
        auto* animation = qobject_cast<QPropertyAnimation*>(group->animationAt(i));
        QVERIFY(animation);
        QCOMPARE(animation->targetObject(), expected[i].page);
        QCOMPARE(animation->propertyName(), QByteArray("pos"));
        QCOMPARE(animation->startValue().toPoint(), expected[i].start);
        QCOMPARE(animation->endValue().toPoint(), expected[i].end);
        QCOMPARE(animation->duration(), 150);
        QCOMPARE(animation->easingCurve().type(), QEasingCurve::InOutQuad);
    }
    // While it slides, both pages show and the index is still the outgoing page's.
    QCOMPARE(f.stack->widgetActive, true);
    QCOMPARE(f.stack->currentWidget, from);
    QCOMPARE(f.stack->nextWidget, to);
    QCOMPARE(f.stack->currentIndex(), from);
    QVERIFY(outgoing->isVisible() && incoming->isVisible());
    QCOMPARE(incoming->pos(), incoming_start);

    // At the end the index moves to the incoming page, and the outgoing page is hidden and put
    // back at the origin.
    QTRY_VERIFY_WITH_TIMEOUT(!f.stack->widgetActive, slow);
    QCOMPARE(f.stack->currentIndex(), to);
    QVERIFY(incoming->isVisible());
    QCOMPARE(incoming->pos(), QPoint(0, 0));
    QVERIFY(!outgoing->isVisible());
    QCOMPARE(outgoing->pos(), QPoint(0, 0));
    // The finished group is deleted later by the event loop, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(group.isNull(), test_support::event_limit_ms());
}

// While a slide is running every new request is ignored, whatever its form; only one group exists
// and the target stays page 1.
void TestPageStack::request_during_a_slide_is_dropped() {
    StackFixture f(3);
    f.stack->setTransitionSpeed(150);
    f.stack->setSlideTransition(true);
    f.stack->slideToWidget(f.pages[1]);
    f.stack->slideToWidget(f.pages[2]);
    f.stack->slideToNextWidget(); // aims at page 1 again: still refused
    f.stack->slideToWidgetIndex(2);
    QCOMPARE(f.stack->findChildren<QParallelAnimationGroup*>().size(), 1);
    QCOMPARE(f.stack->nextWidget, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!f.stack->widgetActive, slow);
    QCOMPARE(f.stack->currentIndex(), 1);

    // Once idle, the stack accepts a slide again.
    f.stack->slideToWidget(f.pages[2]);
    QCOMPARE(f.stack->widgetActive, true);
    QTRY_VERIFY_WITH_TIMEOUT(!f.stack->widgetActive, slow);
    QCOMPARE(f.stack->currentIndex(), 2);
    QVERIFY(!f.pages[1]->isVisible());
}

// Asking for the page already shown makes no group, no overlay and no fader in any of the four
// switch settings.
void TestPageStack::same_page_changes_nothing() {
    StackFixture f(2);
    f.stack->setSlideTransition(true);
    f.stack->setFadeTransition(true);
    f.stack->slideToWidget(f.pages[0]);
    QCOMPARE(f.stack->widgetActive, false);
    QVERIFY(!f.group());
    QCOMPARE(f.all_overlays(), 0);
    for (const bool slide : {false, true}) {
        for (const bool fade : {false, true}) {
            switches(*f.stack, slide, fade);
            f.stack->setCurrentWidget(f.pages[0]);
            QCOMPARE(f.stack->currentIndex(), 0);
            QVERIFY(!f.group());
            QCOMPARE(f.all_overlays(), 0);
            QVERIFY(f.stack->fader_widget.isNull());
        }
    }
}

// With both switches on, two overlays are expected on the incoming page; without slide the index
// changes at once, with it only when the slide ends.
void TestPageStack::set_current_widget_follows_the_switches_data() {
    QTest::addColumn<bool>("slide");
    QTest::addColumn<bool>("fade");
    QTest::addColumn<int>("overlays");
    QTest::addColumn<bool>("index_at_once");
    QTest::newRow("plain switch") << false << false << 0 << true;
    QTest::newRow("slide") << true << false << 0 << false;
    QTest::newRow("fade") << false << true << 1 << true;
    QTest::newRow("slide and fade") << true << true << 2 << false;
}

void TestPageStack::set_current_widget_follows_the_switches() {
    QFETCH(bool, slide);
    QFETCH(bool, fade);
    QFETCH(int, overlays);
    QFETCH(bool, index_at_once);
    StackFixture f(3);
    f.stack->setTransitionSpeed(200);
    f.stack->setFadeSpeed(200);
    switches(*f.stack, slide, fade);

    f.stack->setCurrentWidget(f.pages[2]);
    QCOMPARE(f.overlays_on(f.pages[2]), overlays);
    QCOMPARE(f.all_overlays(), overlays);
    // A fader exists exactly when fade is on, and it sits on the incoming page.
    QCOMPARE(f.stack->fader_widget.isNull(), !fade);
    if (fade)
        QCOMPARE(f.stack->fader_widget->parentWidget(), f.pages[2]);
    QCOMPARE(bool(f.group()), slide);
    QCOMPARE(f.stack->currentIndex(), index_at_once ? 2 : 0);
    QTRY_COMPARE_WITH_TIMEOUT(f.stack->currentIndex(), 2, slow);
    QTRY_VERIFY_WITH_TIMEOUT(!f.stack->widgetActive, slow);
}

void TestPageStack::foreign_or_null_widget_changes_nothing_data() {
    QTest::addColumn<bool>("slide");
    QTest::addColumn<bool>("fade");
    QTest::addColumn<bool>("null");
    for (const bool null : {false, true}) {
        const char* what = null ? "null" : "foreign";
        QTest::addRow("%s, plain", what) << false << false << null;
        QTest::addRow("%s, slide", what) << true << false << null;
        QTest::addRow("%s, fade", what) << false << true << null;
        QTest::addRow("%s, both", what) << true << true << null;
    }
}

// setCurrentWidget with a page of another stack, or with null, must only print a warning:
// ignoreMessage makes the slot fail if that warning is missing.
void TestPageStack::foreign_or_null_widget_changes_nothing() {
    QFETCH(bool, slide);
    QFETCH(bool, fade);
    QFETCH(bool, null);
    StackFixture f(3);
    StackFixture other(1);
    switches(*f.stack, slide, fade);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not a page of"));
    f.stack->setCurrentWidget(null ? nullptr : other.pages[0]);
    // Before the mend a slide went to the last page (the fold of -1), and a fade threw.
    QCOMPARE(f.stack->currentIndex(), 0);
    QCOMPARE(f.stack->widgetActive, false);
    QVERIFY(!f.group());
    // The other stack's page gets no overlay either.
    QCOMPARE(f.all_overlays() + other.all_overlays(), 0);
    QVERIFY(f.stack->fader_widget.isNull());
}

// Unlike setCurrentWidget, slideToWidget throws for a page of another stack; it must throw before
// starting anything, so the stack stays idle and page 1 is not moved from the origin.
void TestPageStack::failed_slide_leaves_the_stack_idle() {
    StackFixture f(2);
    StackFixture other(1);
    f.stack->setTransitionSpeed(50);
    f.stack->setSlideTransition(true);
    f.stack->setFadeTransition(true);
    QVERIFY_THROWS_EXCEPTION(PageStackError, f.stack->slideToWidget(other.pages[0]));
    QCOMPARE(f.stack->widgetActive, false);
    QVERIFY(!f.group());
    QCOMPARE(f.all_overlays(), 0);
    QCOMPARE(f.pages[1]->pos(), QPoint(0, 0));

    // After the refusal, a valid slide is accepted.
    f.stack->slideToWidget(f.pages[1]);
    QCOMPARE(f.stack->widgetActive, true);
    QTRY_VERIFY_WITH_TIMEOUT(!f.stack->widgetActive, slow);
    QCOMPARE(f.stack->currentIndex(), 1);
}

void TestPageStack::slide_ends_cleanly_when_a_page_goes_data() {
    QTest::addColumn<bool>("outgoing_goes");
    QTest::addColumn<bool>("deleted"); // else only removed from the stack
    QTest::newRow("outgoing deleted") << true << true;
    QTest::newRow("outgoing removed") << true << false;
    QTest::newRow("incoming deleted") << false << true;
    QTest::newRow("incoming removed") << false << false;
}

void TestPageStack::slide_ends_cleanly_when_a_page_goes() {
    QFETCH(bool, outgoing_goes);
    QFETCH(bool, deleted);
    StackFixture f(3);
    f.stack->setTransitionSpeed(150);
    f.stack->setSlideTransition(true);
    f.stack->setFadeTransition(true);
    QWidget* outgoing = f.pages[0];
    QWidget* incoming = f.pages[1];
    f.stack->slideToWidget(incoming);
    // 30 ms into a 150 ms slide, both pages are still moving when one of them goes.
    QTest::qWait(30);

    QWidget* going = outgoing_goes ? outgoing : incoming;
    QWidget* staying = outgoing_goes ? incoming : outgoing;
    // removeWidget neither deletes the page nor changes its parent; the unique_ptr, declared after
    // the fixture and so destroyed before it, deletes it.
    std::unique_ptr<QWidget> removed;
    if (deleted) {
        delete going;
    } else {
        f.stack->removeWidget(going);
        removed.reset(going);
    }
    // The slide still ends and clears widgetActive even though one of its pages is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!f.stack->widgetActive, slow);
    // The page that stayed is the one shown, back at the frame's origin.
    QCOMPARE(f.current(), staying);
    QVERIFY(staying->isVisible());
    QCOMPARE(staying->pos(), QPoint(0, 0));
    // And the stack takes the next request.
    f.stack->slideToWidget(f.pages[2]);
    QTRY_VERIFY_WITH_TIMEOUT(!f.stack->widgetActive, slow);
    QCOMPARE(f.current(), f.pages[2]);
}

// --- fade overlay ----------------------------------------------------------------------------

void TestPageStack::overlay_covers_the_incoming_page_with_its_own_settings() {
    StackFixture f(2);
    f.stack->setFadeSpeed(400);
    f.stack->setFadeCurve(QEasingCurve::InOutSine);
    f.stack->setFadeTransition(true);
    f.stack->setCurrentWidget(f.pages[1]);

    // The overlay reads the stack's speed and curve when it is created.
    FadeWidgetTransition* overlay = f.stack->fader_widget;
    QVERIFY(overlay);
    QCOMPARE(overlay->parentWidget(), f.pages[1]);
    // The page had never been laid out (the stack sizes only its current page), yet the
    // overlay covers it as it is shown: the whole frame.
    QCOMPARE(f.pages[1]->geometry(), QRect(0, 0, 400, 300));
    QCOMPARE(overlay->geometry(), QRect(0, 0, 400, 300));
    QCOMPARE(overlay->oldPixmap.size(), QSize(400, 300));
    QVERIFY(overlay->isVisible());
    // The timeline is a child of the overlay, so it goes with it.
    QCOMPARE(overlay->timeline->parent(), overlay);
    QCOMPARE(overlay->timeline->duration(), 400);
    QCOMPARE(overlay->timeline->easingCurve().type(), QEasingCurve::InOutSine);
    QCOMPARE(overlay->timeline->state(), QTimeLine::Running);
    // Later settings are for later changes.
    f.stack->setFadeSpeed(2000);
    f.stack->setFadeCurve(QEasingCurve::OutBounce);
    QCOMPARE(overlay->timeline->duration(), 400);
    QCOMPARE(overlay->timeline->easingCurve().type(), QEasingCurve::InOutSine);
}

// Red fades to blue over 1000 ms on the default linear curve; the old picture's opacity is 1 -
// t/1000, so at 750 ms red is 255 * 0.25 = 63.75, about 64, and blue is 255 * 0.75 = 191.25, about
// 191.
void TestPageStack::fade_blends_old_and_new_page_data() {
    QTest::addColumn<int>("time");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("start: the old page") << 0 << QColor(255, 0, 0);
    QTest::newRow("halfway: half each") << 500 << QColor(128, 0, 127);
    QTest::newRow("three quarters") << 750 << QColor(64, 0, 191);
}

void TestPageStack::fade_blends_old_and_new_page() {
    QFETCH(int, time);
    QFETCH(QColor, expected);
    // Only red and blue, so the blend is between exactly two colours.
    StackFixture f(2, QSize(200, 150), {Qt::red, Qt::blue});
    f.stack->setFadeSpeed(1000);
    f.stack->setFadeTransition(true);
    f.stack->setCurrentWidget(f.pages[1]);
    FadeWidgetTransition* overlay = f.stack->fader_widget;
    QVERIFY(overlay);
    // Pausing freezes the timeline, so setting its current time fixes the opacity for the grab.
    overlay->timeline->setPaused(true);
    overlay->timeline->setCurrentTime(time);
    QCOMPARE(overlay->pixmapOpacity, 1.0 - time / 1000.0);
    const QColor seen = centre_colour(f.pages[1]);
    // A tolerance of 6 per channel absorbs rounding in the blend; the colour name is printed if
    // the check fails.
    QVERIFY2(near(seen, expected, 6), qPrintable(seen.name()));
}

// OutBack overshoots past 1 partway through; the opacity follows the value as it is, without
// clamping.
void TestPageStack::overshooting_curve_keeps_opacity_outside_0_to_1() {
    StackFixture f(2, QSize(100, 80));
    f.stack->setFadeSpeed(1000);
    f.stack->setFadeCurve(QEasingCurve::OutBack);
    f.stack->setFadeTransition(true);
    f.stack->setCurrentWidget(f.pages[1]);
    FadeWidgetTransition* overlay = f.stack->fader_widget;
    QVERIFY(overlay);
    overlay->timeline->setPaused(true);
    overlay->timeline->setCurrentTime(700);
    QVERIFY(overlay->timeline->currentValue() > 1.0);
    QCOMPARE(overlay->pixmapOpacity, 1.0 - overlay->timeline->currentValue());
    QVERIFY(overlay->pixmapOpacity < 0.0);
}

// After a 60 ms fade the overlay deletes itself, and the stack's guarded pointer becomes null with
// it.
void TestPageStack::overlay_deletes_itself_after_the_fade() {
    StackFixture f(2, QSize(100, 80));
    f.stack->setFadeSpeed(60);
    f.stack->setFadeTransition(true);
    f.stack->setCurrentWidget(f.pages[1]);
    QPointer<FadeWidgetTransition> overlay = f.stack->fader_widget.data();
    QVERIFY(overlay);
    QTRY_VERIFY_WITH_TIMEOUT(overlay.isNull(), slow);
    QVERIFY(f.stack->fader_widget.isNull());
    QCOMPARE(f.overlays_on(f.pages[1]), 0);
}

void TestPageStack::many_fades_leave_no_overlay() {
    StackFixture f(2, QSize(120, 90));
    f.stack->setFadeSpeed(20);
    f.stack->setFadeTransition(true);
    // 200 changes with 20 ms fades and a 1 ms wait every 20th change, so overlays pile up while
    // earlier fades are still running.
    for (int i = 0; i < 200; ++i) {
        f.stack->setCurrentWidget(f.pages[(i + 1) % 2]);
        if (i % 20 == 0)
            QTest::qWait(1);
    }
    QVERIFY(f.all_overlays() > 0);
    // Every overlay piled up this way still goes away once its fade ends.
    QTRY_COMPARE_WITH_TIMEOUT(f.all_overlays(), 0, slow);
}

// The overlay constructor throws if the stack or either page is null, and leaves no overlay
// behind.
void TestPageStack::overlay_needs_both_pages() {
    StackFixture f(2);
    QVERIFY_THROWS_EXCEPTION(PageStackError,
                             new FadeWidgetTransition(f.stack.get(), nullptr, f.pages[1]));
    QVERIFY_THROWS_EXCEPTION(PageStackError,
                             new FadeWidgetTransition(f.stack.get(), f.pages[0], nullptr));
    QVERIFY_THROWS_EXCEPTION(PageStackError,
                             new FadeWidgetTransition(nullptr, f.pages[0], f.pages[1]));
    QCOMPARE(f.all_overlays(), 0);
}

QTEST_MAIN(TestPageStack)
#include "test_page_stack.moc"
