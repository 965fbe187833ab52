// Tests of the animated percentage bar: track, fill and text painting, and the animation.
#include "support/core/time_limits.h"
#include "support/gui/widgets.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include <QFontMetrics>
#include <QPropertyAnimation>
#include <QTest>

using test_support::bounding_box;
using test_support::near_colour;
using test_support::render_widget;

namespace {

// Accepts only opaque, strongly blue pixels: blue above 200 and at least 121 more than red.
bool is_fill(QColor c) {
    return c.alpha() > 200 && c.blue() > 200 && c.blue() - c.red() > 120;
}

// Accepts opaque pixels close to the text colour #f3f3f3, with a tolerance of 40 passed to
// near_colour.
bool is_text(QColor c) {
    return c.alpha() > 200 && near_colour(c, QColor("#f3f3f3"), 40);
}

// Used through std::not_fn to find any painted pixel at all in the strips the bar must leave
// empty.
bool is_transparent(QColor c) {
    return c.alpha() == 0;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Returns false so each paint event still reaches the bar; counting never suppresses painting.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestProgressBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void new_bar_is_empty_with_its_animation_set_up();
    void paints_fill_and_text_for_the_value_data();
    void paints_fill_and_text_for_the_value();
    void base_progress_bar_state_is_not_drawn();
    void set_value_continues_from_the_value_on_screen();
    void shown_value_is_not_repainted();
};

void TestProgressBar::new_bar_is_empty_with_its_animation_set_up() {
    QWidget parent;
    auto* bar = new CustomProgressBar(&parent);
    QCOMPARE(bar->parentWidget(), &parent);
    // The bar starts at 0 with its animation idle, so no value is shown until progress_value or
    // set_value is called.
    QCOMPARE(bar->minimumSize(), QSize(100, 30));
    QCOMPARE(bar->progress_value(), 0);
    QCOMPARE(bar->animation->targetObject(), bar);
    QCOMPARE(bar->animation->propertyName(), QByteArray("progress_value"));
    QCOMPARE(bar->animation->duration(), 500);
    QCOMPARE(bar->animation->easingCurve().type(), QEasingCurve::InOutQuad);
    QCOMPARE(bar->animation->state(), QAbstractAnimation::Stopped);
}

void TestProgressBar::paints_fill_and_text_for_the_value_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("fill_width");
    QTest::addColumn<QString>("text");

    // Fill width is the track width (bar width minus 3) times value over 100, with the fraction
    // dropped: 400 * 50 / 100 = 200.
    QTest::newRow("new bar") << QSize(403, 33) << 0 << 0 << "0%";
    QTest::newRow("half") << QSize(403, 33) << 50 << 200 << "50%";
    // 400 * 33 / 100 = 132, so the 0.0 remainder and any fraction never add a column.
    QTest::newRow("fraction of a pixel dropped") << QSize(403, 33) << 33 << 132 << "33%";
    QTest::newRow("full covers the track") << QSize(403, 33) << 100 << 400 << "100%";
    // Past 100 the fill runs beyond the track and is cut off at the bar's edge.
    QTest::newRow("past full") << QSize(403, 33) << 150 << 403 << "150%";
    QTest::newRow("huge value stays bounded")
        << QSize(403, 33) << 2000000000 << 403 << "2000000000%";
    QTest::newRow("negative draws no fill") << QSize(403, 33) << -10 << 0 << "-10%";
    // A 103-wide bar has a 100-wide track, so 25% fills exactly 25 columns; this proves the
    // measure is the track, not the widget.
    QTest::newRow("measured against the track") << QSize(103, 40) << 25 << 25 << "25%";
}

void TestProgressBar::paints_fill_and_text_for_the_value() {
    QFETCH(QSize, size);
    QFETCH(int, value);
    QFETCH(int, fill_width);
    QFETCH(QString, text);

    CustomProgressBar bar;
    bar.resize(size);
    bar.progress_value(value);
    const QImage image = render_widget(bar);
    // The track is the bar less a 3-pixel strip on the right and bottom, which the checks below
    // expect to stay unpainted.
    const QRect track(0, 0, size.width() - 3, size.height() - 3);

    // Fill: measured along rows clear of the rounded corners and of the centred text.
    const QRect drawn = bounding_box(image, is_text, track);
    QVERIFY(!drawn.isNull());
    QRect fill;
    int rows = 0;
    // For a 33-high bar the track is 30 high, so rows 6 to 23 are sampled, skipping the rounded
    // corners.
    for (int y = 6; y <= track.height() - 7; ++y) {
        if (y >= drawn.top() && y <= drawn.bottom())
            continue;
        // Each row spans the whole widget width, so a fill past 100 that runs into the right strip
        // is still measured.
        fill = fill.united(bounding_box(image, is_fill, QRect(0, y, size.width(), 1)));
        ++rows;
    }
    // Without at least one sampled row, an empty fill would pass the zero-width case by default.
    QVERIFY(rows > 0);
    if (fill_width == 0) {
        QVERIFY(fill.isNull());
    } else {
        QCOMPARE(fill.left(), 0);
        QCOMPARE(fill.right(), fill_width - 1);
    }

    // Past the fill the dark track shows (the text sits in the middle, so look at the end).
    if (fill_width < track.width() - 8)
        QVERIFY(near_colour(image.pixelColor(track.width() - 4, track.height() / 2),
                            QColor(26, 26, 26), 3));

    // The bottom strip is never painted; the right strip only by a fill past 100.
    QVERIFY(
        bounding_box(image, std::not_fn(is_transparent), QRect(0, track.height(), size.width(), 3))
            .isNull());
    // Up to 100 the fill stays inside the track, so the right strip must be empty too.
    if (value <= 100)
        QVERIFY(bounding_box(image, std::not_fn(is_transparent),
                             QRect(track.width(), 0, 3, size.height()))
                    .isNull());

    // Text: the expected string's extent, centred over the whole track (not over the fill).
    QFont font("Arial", 14);
    font.setBold(true);
    // The expected text's ink extent in bold Arial 14, measured with the bar's own metrics so it
    // matches what was painted.
    const QRect ink = QFontMetrics(font, &bar).tightBoundingRect(text);
    // Strings nearly as wide as the track are exempt from the width and horizontal-centre checks;
    // vertical centring below is always checked.
    if (ink.width() < track.width() - 10) {
        QVERIFY2(std::abs(drawn.width() - ink.width()) <= 3,
                 qPrintable(QStringLiteral("%1 vs %2").arg(drawn.width()).arg(ink.width())));
        QVERIFY(std::abs(drawn.center().x() - track.center().x()) <= 2);
    }
    QVERIFY(std::abs(drawn.center().y() - track.center().y()) <= 3);
}

void TestProgressBar::base_progress_bar_state_is_not_drawn() {
    CustomProgressBar bar;
    bar.resize(403, 33);
    bar.progress_value(40);
    const QImage before = render_widget(bar);
    // These base QProgressBar settings must leave the picture pixel for pixel unchanged, since
    // painting follows progress_value alone.
    bar.setValue(90);
    bar.setFormat(QStringLiteral("%v of %m"));
    bar.setTextVisible(false);
    QCOMPARE(render_widget(bar), before);
}

void TestProgressBar::set_value_continues_from_the_value_on_screen() {
    CustomProgressBar bar;
    QPropertyAnimation* animation = bar.animation;

    bar.set_value(50);
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    QCOMPARE(animation->startValue().toInt(), 0);
    QCOMPARE(animation->endValue().toInt(), 50);
    QCOMPARE(bar.progress_value(), 0);

    // In-out quadratic: slow at first, halfway at half time.
    animation->pause();
    // At 100 of 500 ms the in-out quadratic curve is at 2 * 0.2² = 0.08, about 4 of 50.
    animation->setCurrentTime(100);
    QVERIFY(bar.progress_value() < 10);
    // Half time gives half progress, 25, with 24 allowed for rounding.
    animation->setCurrentTime(250);
    const int halfway = bar.progress_value();
    QVERIFY(halfway == 24 || halfway == 25);

    // A new target mid-animation restarts from the value on screen, not from 0 or the previous
    // target.
    bar.set_value(100);
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    QCOMPARE(animation->startValue().toInt(), halfway);
    QCOMPARE(animation->endValue().toInt(), 100);
    QCOMPARE(bar.progress_value(), halfway);
    // Setting the time to the full 500 ms duration ends the animation at its end value.
    animation->setCurrentTime(500);
    QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
    QCOMPARE(bar.progress_value(), 100);

    // The next comparison runs the bar back down from 100.
    bar.set_value(0);
    QCOMPARE(animation->startValue().toInt(), 100);
    animation->setCurrentTime(500);
    QCOMPARE(bar.progress_value(), 0);
}

void TestProgressBar::shown_value_is_not_repainted() {
    CustomProgressBar bar;
    bar.resize(200, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar, test_support::window_limit_ms()));
    // Flushes the paints from showing the bar, so only paints caused by the calls below are
    // counted.
    QCoreApplication::processEvents();
    PaintCounter counter;
    bar.installEventFilter(&counter);

    // Setting the value already shown must schedule no repaint.
    bar.progress_value(0);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);

    bar.progress_value(7);
    // The repaint is queued, not immediate, so the check polls until one arrives or the event
    // limit passes.
    QTRY_VERIFY_WITH_TIMEOUT(counter.paints > 0, test_support::event_limit_ms());
}

QTEST_MAIN(TestProgressBar)
#include "test_progress_bar.moc"
