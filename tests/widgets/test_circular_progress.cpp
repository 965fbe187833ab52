// Tests of the round progress indicator: arc span, ring, text, animation and shadow.
#include "support/gui/widgets.h"
#include "ui_managment/ui_setup/classes_modifications/circular_progress.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QPropertyAnimation>
#include <QTest>

#include <cmath>

using test_support::bounding_box;
using test_support::near_colour;
using test_support::render_widget;

namespace {

// A point on the arc's centre line of a 270 x 270 widget with the default pen: the arc box
// is (5, 5, 260, 260), so the centre line has radius 130 around (135, 135). `clockwise`
// is measured in degrees clockwise from the bottom, where the arc starts.
QColor arc_pixel(const QImage& image, double clockwise) {
    // Converts to Qt's angle convention, counter-clockwise from 3 o'clock, by starting at -90°
    // (the bottom) and going the other way; for clockwise 0 this gives (135, 265), and for 90 it
    // gives (5, 135) on the left edge.
    const double qt_angle = (-90.0 - clockwise) * M_PI / 180.0;
    const int x = int(std::lround(135.0 + 130.0 * std::cos(qt_angle)));
    // Screen y grows downwards, so the sine is subtracted.
    const int y = int(std::lround(135.0 - 130.0 * std::sin(qt_angle)));
    return image.pixelColor(x, y);
}

// Both gradient ends pass: #4B91F7 has blue 247 and red 75, and #367AF6 has blue 246 and red 54.
// The ring (#1b1b1c) and the text (#DFDEDF, blue equal to red) fail, so arc pixels are never
// confused with them.
bool is_gradient_blue(QColor c) {
    return c.alpha() > 200 && c.blue() > 200 && c.blue() - c.red() > 120;
}

bool is_ring(QColor c) {
    // The tight tolerance keeps the blue arc and the light text from counting as ring.
    return c.alpha() > 200 && near_colour(c, QColor("#1b1b1c"), 6);
}

bool is_text(QColor c) {
    // Requiring red over 150 rules out the ring and the gradient, whose red is under 80. The wider
    // tolerance of 40 lets part-covered pixels at the glyph edges still count.
    return c.alpha() > 200 && c.red() > 150 && near_colour(c, QColor("#DFDEDF"), 40);
}

std::unique_ptr<CircularProgress> make_widget(CircularProgress::Options options = {}) {
    auto widget = std::make_unique<CircularProgress>(options);
    // The size must be 270 x 270, because arc_pixel and the fixed probe points assume this
    // geometry.
    widget->resize(270, 270);
    return widget;
}

} // namespace

class TestCircularProgress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaults_are_kept_as_members();
    // Each _data slot fills the table for the slot with the same name minus the suffix. QtTest
    // runs the slots in the order they are declared.
    void arc_covers_its_span_and_no_more_data();
    void arc_covers_its_span_and_no_more();
    void ring_lies_under_the_arc_and_can_be_turned_off();
    void text_shows_whole_units_data();
    void text_shows_whole_units();
    void splash_configuration_draws_the_arc_alone();
    void zero_max_value_draws_nothing();
    void set_value_animates_from_the_value_on_screen();
    void add_shadow_installs_the_latest_effect();
};

void TestCircularProgress::defaults_are_kept_as_members() {
    CircularProgress widget;
    QCOMPARE(widget.parent(), nullptr);
    QCOMPARE(widget.value(), 0);
    QCOMPARE(widget.progress_width, 10);
    QVERIFY(widget.progress_rounded_cap);
    QCOMPARE(widget.max_value, 10000);
    QVERIFY(widget.enable_text);
    QCOMPARE(widget.font_family, QStringLiteral("Segoe UI"));
    QCOMPARE(widget.font_size, 25);
    QCOMPARE(widget.suffix, QStringLiteral("%"));
    QCOMPARE(widget.text_color, QStringLiteral("#DFDEDF"));
    QVERIFY(widget.enable_bg);
    QCOMPARE(widget.bg_color, QStringLiteral("#1b1b1c"));
    QCOMPARE(widget.start_color, QStringLiteral("#4B91F7"));
    QCOMPARE(widget.end_color, QStringLiteral("#367AF6"));
    // The animation drives the "value" property of the widget itself, so a running animation
    // changes what value() returns.
    QCOMPARE(widget.animation->targetObject(), &widget);
    QCOMPARE(widget.animation->propertyName(), QByteArray("value"));
    QCOMPARE(widget.animation->duration(), 250);
    QCOMPARE(widget.animation->easingCurve().type(), QEasingCurve::Linear);
    QVERIFY(widget.shadow.isNull());

    // The constructor's value is stored as given, in hundredths.
    CircularProgress given({.value = 50});
    // The property reads the same stored number as value().
    QCOMPARE(given.value(), 50);
    QCOMPARE(given.property("value").toInt(), 50);
}

void TestCircularProgress::arc_covers_its_span_and_no_more_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("rounded");
    QTest::addColumn<QList<double>>("covered");
    QTest::addColumn<QList<double>>("uncovered");

    // Angles clockwise from the bottom; the uncovered ones keep clear of the round caps.
    QTest::newRow("quarter runs up the left side")
        << 2500 << true << QList<double>{3, 45, 85} << QList<double>{100, 180, 270, 350};
    QTest::newRow("half reaches the top")
        << 5000 << true << QList<double>{10, 90, 175} << QList<double>{190, 270, 350};
    // Half the pen width, 5 px at radius 130, is about 2.2°, so 183° lies past the span by more
    // than any cap could reach.
    QTest::newRow("square caps stop at the span")
        << 5000 << false << QList<double>{10, 178} << QList<double>{183, 270};
    QTest::newRow("full circle") << 10000 << true << QList<double>{0, 90, 180, 270, 359}
                                 << QList<double>{};
    // 15000 is one and a half turns; it draws the full circle and nothing fails.
    QTest::newRow("more than a turn is not clamped")
        << 15000 << true << QList<double>{0, 90, 180, 270, 359} << QList<double>{};
    QTest::newRow("zero") << 0 << true << QList<double>{} << QList<double>{10, 90, 180, 270, 350};
    // -500 is 5% of a turn, 18° counter-clockwise, so -15° lies on the arc and 330° (-30°) lies
    // past it.
    QTest::newRow("negative runs counter-clockwise")
        << -500 << true << QList<double>{-3, -15} << QList<double>{10, 90, 180, 270, 330};
}

void TestCircularProgress::arc_covers_its_span_and_no_more() {
    QFETCH(int, value);
    QFETCH(bool, rounded);
    QFETCH(QList<double>, covered);
    QFETCH(QList<double>, uncovered);

    // The ring and the text are turned off so that only arc pixels can be opaque.
    auto widget = make_widget({.is_rounded = rounded, .enable_text = false, .enable_bg = false});
    widget->value(value);
    const QImage image = render_widget(*widget);
    for (double angle : covered)
        QVERIFY2(is_gradient_blue(arc_pixel(image, angle)), qPrintable(QString::number(angle)));
    for (double angle : uncovered)
        QVERIFY2(arc_pixel(image, angle).alpha() == 0, qPrintable(QString::number(angle)));

    // The pen is 10 wide around radius 130: nothing well inside it or out in the corners.
    QCOMPARE(image.pixelColor(135, 135).alpha(), 0);
    // (135, 250) is 115 from the centre, inside the band from 125 to 135. (20, 250) is about 163
    // away, outside it.
    QCOMPARE(image.pixelColor(135, 250).alpha(), 0);
    QCOMPARE(image.pixelColor(20, 250).alpha(), 0);
}

void TestCircularProgress::ring_lies_under_the_arc_and_can_be_turned_off() {
    auto widget = make_widget({.enable_text = false});
    // A quarter arc leaves 120° to 350° free, so those angles show the ring on its own.
    widget->value(2500);
    QImage image = render_widget(*widget);
    QVERIFY(is_gradient_blue(arc_pixel(image, 45)));
    for (double angle : {120.0, 180.0, 270.0, 350.0})
        QVERIFY2(is_ring(arc_pixel(image, angle)), qPrintable(QString::number(angle)));

    // The flag is read when the widget paints, so changing it and rendering again is enough.
    widget->enable_bg = false;
    image = render_widget(*widget);
    QCOMPARE(arc_pixel(image, 180).alpha(), 0);
}

void TestCircularProgress::text_shows_whole_units_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");

    // The shown number is value / 100 with the fraction dropped toward zero: 3750 gives 37, 9999
    // gives 99 and -500 gives -5.
    QTest::newRow("fraction dropped") << 3750 << "%"
                                      << "37%";
    QTest::newRow("never rounded up") << 9999 << "%"
                                      << "99%";
    QTest::newRow("full") << 10000 << "%"
                          << "100%";
    QTest::newRow("past full") << 15000 << "%"
                               << "150%";
    QTest::newRow("negative") << -500 << "%"
                              << "-5%";
    QTest::newRow("below one unit") << 50 << "%"
                                    << "0%";
    QTest::newRow("own suffix") << 4200 << " pts"
                                << "42 pts";
}

void TestCircularProgress::text_shows_whole_units() {
    QFETCH(int, value);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);

    auto widget = make_widget({.suffix = suffix, .enable_bg = false});
    widget->value(value);
    const QImage image = render_widget(*widget);
    // The search is kept inside the ring. Arc pixels that still fall in this box are rejected by
    // is_text's colour test.
    const QRect inner(30, 30, 210, 210);
    const QRect text = bounding_box(image, is_text, inner);
    QVERIFY(!text.isNull());

    // The drawn text has the extent of the expected string and is centred in the widget.
    const QRect ink = QFontMetrics(QFont("Segoe UI", 25), widget.get()).tightBoundingRect(expected);
    // The ink width is measured with the default font, Segoe UI at 25. The 4 px slack allows for
    // anti-aliased edges.
    QVERIFY2(std::abs(text.width() - ink.width()) <= 4,
             qPrintable(QStringLiteral("%1 vs %2").arg(text.width()).arg(ink.width())));
    QVERIFY(std::abs(text.center().x() - 135) <= 3);
    QVERIFY(std::abs(text.center().y() - 135) <= 6);

    // Only the text is switched off, so the same widget shows that nothing light is left.
    widget->enable_text = false;
    QVERIFY(bounding_box(render_widget(*widget), is_text, inner).isNull());
}

void TestCircularProgress::splash_configuration_draws_the_arc_alone() {
    auto widget = make_widget({.enable_text = false, .enable_bg = false});
    // font_size has no visible effect here, because the text is off.
    widget->font_size = 20;
    widget->value(5000);
    const QImage image = render_widget(*widget);
    QVERIFY(is_gradient_blue(arc_pixel(image, 90)));
    // The ring is searched for over the whole image, not just along the centre line.
    QVERIFY(bounding_box(image, is_ring).isNull());
    QVERIFY(bounding_box(image, is_text, QRect(30, 30, 210, 210)).isNull());
}

void TestCircularProgress::zero_max_value_draws_nothing() {
    // The ring and the text are both on by default, yet with max_value 0 no pixel at all may be
    // opaque.
    auto widget = make_widget({.max_value = 0});
    widget->value(5000);
    const QImage image = render_widget(*widget);
    QVERIFY(bounding_box(image, [](QColor c) { return c.alpha() != 0; }).isNull());
}

void TestCircularProgress::set_value_animates_from_the_value_on_screen() {
    CircularProgress widget;
    QPropertyAnimation* animation = widget.animation;

    // set_value takes whole units and animates to hundredths: 50 becomes 5000, starting from the
    // current value of 0.
    widget.set_value(50);
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    QCOMPARE(animation->startValue().toInt(), 0);
    QCOMPARE(animation->endValue().toInt(), 5000);

    // Halfway through the linear change the value on screen is halfway.
    animation->pause();
    // Pausing stops the clock, so a chosen time sets the value exactly: 125 of 250 ms on the
    // linear curve gives 2500.
    animation->setCurrentTime(125);
    QCOMPARE(widget.value(), 2500);

    // A new change starts where the running one stands, so the arc does not jump.
    widget.set_value(100);
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    // The new start is the value on screen, not the old end value of 5000.
    QCOMPARE(animation->startValue().toInt(), 2500);
    QCOMPARE(animation->endValue().toInt(), 10000);
    // Restarting alone does not move the value; it only changes as time advances.
    QCOMPARE(widget.value(), 2500);
    // Jumping to the full duration finishes the animation, which leaves the end value in place.
    animation->setCurrentTime(animation->duration());
    QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
    QCOMPARE(widget.value(), 10000);

    widget.set_value(-5);
    // Negative units are not clamped: -5 becomes -500.
    QCOMPARE(animation->endValue().toInt(), -500);
    animation->setCurrentTime(animation->duration());
    QCOMPARE(widget.value(), -500);

    // Writing the property is immediate and bypasses the animation.
    widget.setProperty("value", 1234);
    QCOMPARE(widget.value(), 1234);
}

void TestCircularProgress::add_shadow_installs_the_latest_effect() {
    CircularProgress widget;
    // Turning the shadow off when none is installed creates no effect.
    widget.add_shadow(false);
    QVERIFY(widget.shadow.isNull());
    QCOMPARE(widget.graphicsEffect(), nullptr);

    // The last four arguments give the colour. The blur radius of 15 and the offset of (5, 5) come
    // from add_shadow itself.
    widget.add_shadow(true, 0, 0, 0, 120);
    QPointer<QGraphicsDropShadowEffect> first = widget.shadow;
    QVERIFY(first);
    QCOMPARE(widget.graphicsEffect(), first.data());
    QCOMPARE(first->parent(), &widget);
    QCOMPARE(first->blurRadius(), 15.0);
    QCOMPARE(first->offset(), QPointF(5, 5));
    QCOMPARE(first->color(), QColor(0, 0, 0, 120));

    widget.add_shadow(true);
    QVERIFY(widget.shadow);
    // Each call that turns the shadow on builds a new effect, with a default colour of white at
    // alpha 150.
    QVERIFY(widget.shadow != first);
    QCOMPARE(widget.graphicsEffect(), widget.shadow.data());
    QCOMPARE(widget.shadow->color(), QColor(255, 255, 255, 150));

    QPointer<QGraphicsDropShadowEffect> second = widget.shadow;
    widget.add_shadow(false);
    // Turning the shadow off leaves the installed effect on the widget.
    QCOMPARE(widget.graphicsEffect(), second.data());
}

// QTEST_MAIN creates a full application object, which widgets and rendering need.
QTEST_MAIN(TestCircularProgress)
#include "test_circular_progress.moc"
