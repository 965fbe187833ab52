// Tests of the resize grips: cursor and geometry per position for two window sizes, snapping
// back after a foreign resize, and presses passing through to the window.
#include "support/core/time_limits.h"
#include "ui_managment/ui_setup/classes_modifications/grip_window_resizing.h"

#include <QMouseEvent>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The eight position names the grip tests build from; the tiling and press tests loop over all of
// them, so adding or renaming one changes what those two tests expect to cover the border.
const QStringList positions = {"top_left", "top_right", "bottom_left", "bottom_right",
                               "top",      "bottom",    "left",        "right"};

// A frameless-style window that records where presses reach it.
class RecordingWindow : public QWidget {
public:
    // Press points in this window's coordinates, one per press that reaches it; the press test
    // clears the list before each grip, so a size of 1 means exactly one press got through.
    QList<QPoint> presses;

protected:
    // A press the grip ignores propagates to its parent with the position translated into the
    // parent's coordinates, so the recorded point can be compared with grip->mapTo; accepting
    // stops any further propagation.
    void mousePressEvent(QMouseEvent* event) override {
        presses.append(event->position().toPoint());
        event->accept();
    }
};

} // namespace

// Qt Test runs each private slot, and a slot with a matching _data slot once per row of that data.
class TestWindowGrips : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void grips_take_cursor_and_place_data();
    void grips_take_cursor_and_place();
    void grips_tile_the_border_band_data();
    void grips_tile_the_border_band();
    void unknown_positions_get_no_cursor_or_place_data();
    void unknown_positions_get_no_cursor_or_place();
    void foreign_resize_snaps_back_and_hidden_grips_follow();
    void presses_reach_the_window();
};

// Grips are 10 px thick. At 1036x609 the right-hand ones start at x = 1036 - 10 = 1026, the bottom
// ones at y = 609 - 10 = 599, top and bottom are 1036 - 2*10 = 1016 wide, left and right 609 - 20
// = 589 tall; at 1200x700 these become 1190, 690, 1180 and 680.
void TestWindowGrips::grips_take_cursor_and_place_data() {
    QTest::addColumn<QString>("position");
    // The corners on the top-left to bottom-right diagonal take SizeFDiagCursor, the other two
    // SizeBDiagCursor.
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QRect>("at_1036x609");
    QTest::addColumn<QRect>("at_1200x700");

    QTest::newRow("top_left") << "top_left" << int(Qt::SizeFDiagCursor) << QRect(0, 0, 10, 10)
                              << QRect(0, 0, 10, 10);
    QTest::newRow("top_right") << "top_right" << int(Qt::SizeBDiagCursor) << QRect(1026, 0, 10, 10)
                               << QRect(1190, 0, 10, 10);
    QTest::newRow("bottom_left") << "bottom_left" << int(Qt::SizeBDiagCursor)
                                 << QRect(0, 599, 10, 10) << QRect(0, 690, 10, 10);
    QTest::newRow("bottom_right") << "bottom_right" << int(Qt::SizeFDiagCursor)
                                  << QRect(1026, 599, 10, 10) << QRect(1190, 690, 10, 10);
    QTest::newRow("top") << "top" << int(Qt::SizeVerCursor) << QRect(10, 0, 1016, 10)
                         << QRect(10, 0, 1180, 10);
    QTest::newRow("bottom") << "bottom" << int(Qt::SizeVerCursor) << QRect(10, 599, 1016, 10)
                            << QRect(10, 690, 1180, 10);
    QTest::newRow("left") << "left" << int(Qt::SizeHorCursor) << QRect(0, 10, 10, 589)
                          << QRect(0, 10, 10, 680);
    QTest::newRow("right") << "right" << int(Qt::SizeHorCursor) << QRect(1026, 10, 10, 589)
                           << QRect(1190, 10, 10, 680);
}

// form is only checked by address, as the third constructor argument kept in the grip's ui
// pointer.
void TestWindowGrips::grips_take_cursor_and_place() {
    QFETCH(QString, position);
    QFETCH(int, cursor);
    QFETCH(QRect, at_1036x609);
    QFETCH(QRect, at_1200x700);

    QWidget window;
    window.resize(1036, 609);
    int form = 0;
    auto* grip = new WindowGrips(&window, position, &form);
    QCOMPARE(grip->parentWidget(), &window);
    QCOMPARE(grip->position, position);
    QCOMPARE(grip->ui, static_cast<void*>(&form));
    // WA_SetCursor shows a cursor was set explicitly on the grip; the unknown-position test checks
    // the opposite.
    QVERIFY(grip->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(int(grip->cursor().shape()), cursor);
    QCOMPARE(grip->geometry(), at_1036x609);

    // Placement follows the window only when asked, and asking twice changes nothing.
    window.resize(1200, 700);
    // The window here is never shown, and resizing it leaves the grip where it was.
    QCOMPARE(grip->geometry(), at_1036x609);
    grip->update_grip_position();
    QCOMPARE(grip->geometry(), at_1200x700);
    grip->update_grip_position();
    QCOMPARE(grip->geometry(), at_1200x700);
}

// Two sizes, so that a layout fitted to one size alone fails.
void TestWindowGrips::grips_tile_the_border_band_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1036x609") << QSize(1036, 609);
    QTest::newRow("1200x700") << QSize(1200, 700);
}

// Every grip must lie inside the window, stay clear of the inner rectangle and overlap no other
// grip. Given that, the areas summing to the band's area also proves there are no gaps.
void TestWindowGrips::grips_tile_the_border_band() {
    QFETCH(QSize, size);
    QWidget window;
    window.resize(size);
    std::vector<WindowGrips*> grips;
    for (const QString& position : positions)
        grips.push_back(new WindowGrips(&window, position));

    const QRect whole(QPoint(0, 0), size);
    // Shrinks the window by the 10 px grip thickness on every side, leaving the area no grip may
    // touch.
    const QRect inner = whole.adjusted(10, 10, -10, -10);
    // qint64 keeps the width times height products in range whatever the data sizes.
    qint64 area = 0;
    for (std::size_t i = 0; i < grips.size(); ++i) {
        const QRect g = grips[i]->geometry();
        QVERIFY(whole.contains(g));
        QVERIFY(!g.intersects(inner));
        // Starting j at i + 1 checks each pair once; the failure message names both positions.
        for (std::size_t j = i + 1; j < grips.size(); ++j)
            QVERIFY2(!g.intersects(grips[j]->geometry()),
                     qPrintable(positions[int(i)] + " / " + positions[int(j)]));
        area += qint64(g.width()) * g.height();
    }
    // At 1036x609: 630924 - 1016*589 = 630924 - 598424 = 32500, which equals 4 corners of 100 plus
    // 2*1016*10 plus 2*589*10.
    QCOMPARE(area, qint64(size.width()) * size.height() - qint64(inner.width()) * inner.height());
}

// Near misses that exact matching must reject: wrong case, a trailing blank, empty, and an
// unrelated word.
void TestWindowGrips::unknown_positions_get_no_cursor_or_place_data() {
    QTest::addColumn<QString>("position");
    QTest::newRow("capitalised") << "Top_left";
    QTest::newRow("trailing blank") << "right ";
    QTest::newRow("empty") << "";
    QTest::newRow("other") << "centre";
}

// A grip with an unknown position gets no cursor and keeps the geometry any new child gets, even
// after update_grip_position.
void TestWindowGrips::unknown_positions_get_no_cursor_or_place() {
    QFETCH(QString, position);
    QWidget window;
    window.resize(1036, 609);
    // The temporary child dies at the end of this statement; only its default geometry is kept as
    // the reference.
    const QRect fresh_child = QWidget(&window).geometry();
    auto* grip = new WindowGrips(&window, position);
    QVERIFY(!grip->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(grip->geometry(), fresh_child);
    grip->update_grip_position();
    QCOMPARE(grip->geometry(), fresh_child);
}

void TestWindowGrips::foreign_resize_snaps_back_and_hidden_grips_follow() {
    QWidget window;
    window.resize(1036, 609);
    auto* right = new WindowGrips(&window, "right");
    auto* bottom = new WindowGrips(&window, "bottom");
    window.show();
    // Waits for the shown window, since resize events for hidden widgets are deferred until they
    // are shown and the snap-back below depends on the grip receiving its resize event at once.
    QVERIFY(QTest::qWaitForWindowExposed(&window, test_support::window_limit_ms()));

    // A resize from outside must be undone by the grip itself, back to the right edge at 1026,10,
    // 10 by 589.
    right->resize(50, 50);
    QCOMPARE(right->geometry(), QRect(1026, 10, 10, 589));

    // Hidden while the window is maximised, placed all the same.
    bottom->setVisible(false);
    window.resize(1200, 700);
    // Placement is computed even though the grip is hidden; showing it again must not move it.
    bottom->update_grip_position();
    QCOMPARE(bottom->geometry(), QRect(10, 690, 1180, 10));
    bottom->setVisible(true);
    QCOMPARE(bottom->geometry(), QRect(10, 690, 1180, 10));
}

// Each grip must let a press fall through to the window exactly once, at the same spot in window
// coordinates.
void TestWindowGrips::presses_reach_the_window() {
    RecordingWindow window;
    window.resize(1036, 609);
    std::vector<WindowGrips*> grips;
    for (const QString& position : positions)
        grips.push_back(new WindowGrips(&window, position));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, test_support::window_limit_ms()));

    for (WindowGrips* grip : grips) {
        // The grip's centre in its own coordinates; for a 10 by 10 corner this is 5,5.
        const QPoint inside_grip(grip->width() / 2, grip->height() / 2);
        window.presses.clear();
        QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, inside_grip);
        QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, inside_grip);
        QCOMPARE(window.presses.size(), 1);
        // For the right grip at 1026,10 the centre 5,294 maps to 1031,304 in the window.
        QCOMPARE(window.presses.first(), grip->mapTo(&window, inside_grip));
    }
}

// Supplies main with the application object the widgets need; the .moc include that follows is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestWindowGrips)
#include "test_window_grips.moc"
