// Moving, edge resizing, maximising and minimising the frameless main window.
#include <QIcon>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "main_window.h"
#include "support/core/time_limits.h"
#include "support/gui/main_window_fixture.h"
#include "support/gui/widgets.h"
#include "ui_managment/ui_setup/classes_modifications/grip_window_resizing.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

using test_support::EventRecorder;

using Directions = QSet<QString>;
// Registers the set of edge names with Qt's meta-type system so QTest::addColumn and QFETCH can
// carry it as a column of test data.
Q_DECLARE_METATYPE(Directions)

namespace {

// Sends one mouse event to the window itself, as Qt does for a press no child takes.
void send_mouse(MainWindow& window, QEvent::Type type, QPoint local, Qt::MouseButton button,
                Qt::MouseButtons buttons) {
    // The screen point is worked out from the local one, so the event agrees with where the window
    // stands on screen at the moment it is sent.
    const QPointF global = window.mapToGlobal(QPointF(local));
    // The changed button and the held buttons are passed separately: a press gives the same button
    // for both, and a release gives NoButton as the held set.
    QMouseEvent event(type, QPointF(local), global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
}

// Presses at `from` (window coordinates), moves by `by` in screen terms, releases.
void drag(MainWindow& window, QPoint from, QPoint by, Qt::MouseButton button = Qt::LeftButton) {
    // The press's screen point is taken before any event is sent, so the end point `by` is
    // measured from where the press happened on screen.
    const QPoint global_from = window.mapToGlobal(from);
    send_mouse(window, QEvent::MouseButtonPress, from, button, button);
    // Later events are positioned by the screen point, since the window may move meanwhile.
    const QPoint global_to = global_from + by;
    // The move reports NoButton as the changed button and `button` as held, which is how Qt
    // describes a drag in progress.
    QMouseEvent move(QEvent::MouseMove, QPointF(window.mapFromGlobal(global_to)),
                     QPointF(global_to), Qt::NoButton, button, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    // The release ends the gesture; press_and_move checks afterwards that the window has cleared
    // its resize and drag state.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(window.mapFromGlobal(global_to)),
                        QPointF(global_to), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
}

// Header icon shown while the window is at normal size; maximise_then_normalise expects it before
// maximising and again after restoring.
const QString MAXIMIZE = QStringLiteral(":/resources/svg_icons/maximize-pictavo.svg");
// Header icon expected while the window is maximised.
const QString NORMALIZE = QStringLiteral(":/resources/svg_icons/minimize-size-pictavo.svg");

} // namespace

// Each slot builds its own window, so no geometry, flag or cursor carries over from one test to
// the next.
class TestMainWindowFrame : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> shown_window() {
        auto window = test_support::make_window();
        // The minimum is set so the press_and_move rows can expect clamping at 600 by 400, and the
        // geometry below is the base every row of those data is computed from.
        window->setMinimumSize(600, 400);
        window->setGeometry(100, 100, 1036, 609);
        window->show();
        // Returning null instead of failing here lets each caller fail through its own QVERIFY,
        // because QVERIFY can only return from a void function.
        if (!QTest::qWaitForWindowExposed(window.get(), test_support::window_limit_ms())) {
            return nullptr;
        }
        return window;
    }

private Q_SLOTS:
    // With width 1036, height 609 and a 10-pixel margin, the rows expect the left band for x below
    // 10 and the right band for x above 1026 (1036 - 10); likewise the top band for y below 10 and
    // the bottom band for y above 599 (609 - 10). A point in two bands gives both directions.
    void resize_directions_data() {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<Directions>("expected");
        QTest::newRow("x 9: left band") << QPoint(9, 300) << Directions{"left"};
        QTest::newRow("x 10: inside") << QPoint(10, 300) << Directions{};
        QTest::newRow("x 1026: inside") << QPoint(1026, 300) << Directions{};
        QTest::newRow("x 1027: right band") << QPoint(1027, 300) << Directions{"right"};
        QTest::newRow("y 9: top band") << QPoint(500, 9) << Directions{"top"};
        QTest::newRow("y 599: inside") << QPoint(500, 599) << Directions{};
        QTest::newRow("y 600: bottom band") << QPoint(500, 600) << Directions{"bottom"};
        QTest::newRow("(3, 3): top left corner") << QPoint(3, 3) << Directions{"left", "top"};
        QTest::newRow("bottom right corner") << QPoint(1035, 608) << Directions{"right", "bottom"};
        QTest::newRow("top right corner") << QPoint(1030, 2) << Directions{"right", "top"};
        QTest::newRow("bottom left corner") << QPoint(0, 605) << Directions{"left", "bottom"};
    }
    void resize_directions() {
        QFETCH(QPoint, pos);
        QFETCH(Directions, expected);
        auto window = test_support::make_window();
        // The window is resized but never shown: get_resize_directions is checked only as a
        // function of the point and the window's size.
        window->resize(1036, 609);
        QCOMPARE(window->get_resize_directions(pos), expected);
    }

    // Left-top and right-bottom share SizeFDiagCursor, right-top and left-bottom share
    // SizeBDiagCursor, a single side gives the horizontal or vertical cursor, and an empty set
    // gives the arrow.
    void cursor_shapes_data() {
        QTest::addColumn<Directions>("directions");
        QTest::addColumn<int>("shape");
        QTest::newRow("left top") << Directions{"left", "top"} << int(Qt::SizeFDiagCursor);
        QTest::newRow("right bottom") << Directions{"right", "bottom"} << int(Qt::SizeFDiagCursor);
        QTest::newRow("right top") << Directions{"right", "top"} << int(Qt::SizeBDiagCursor);
        QTest::newRow("left bottom") << Directions{"left", "bottom"} << int(Qt::SizeBDiagCursor);
        QTest::newRow("left") << Directions{"left"} << int(Qt::SizeHorCursor);
        QTest::newRow("right") << Directions{"right"} << int(Qt::SizeHorCursor);
        QTest::newRow("top") << Directions{"top"} << int(Qt::SizeVerCursor);
        QTest::newRow("bottom") << Directions{"bottom"} << int(Qt::SizeVerCursor);
        QTest::newRow("none") << Directions{} << int(Qt::ArrowCursor);
    }
    void cursor_shapes() {
        QFETCH(Directions, directions);
        QFETCH(int, shape);
        // The shape is compared as an int because the data column stores it as an int.
        QCOMPARE(int(MainWindow::get_cursor_shape(directions)), shape);
    }

    // All rows start from the window at (100, 100), 1036 by 609, so its right edge is at 1136 and
    // its bottom edge at 709.
    void press_and_move_data() {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QRect>("expected");
        // Window at (100, 100), 1036 by 609, minimum 600 by 400.
        QTest::newRow("drag from inside moves the window")
            << QPoint(500, 300) << QPoint(40, -30) << QRect(140, 70, 1036, 609);
        // x 1030 lies in the right band; moving 50 to the right takes the width from 1036 to 1086
        // while the left edge stays at 100.
        QTest::newRow("right edge widens")
            << QPoint(1030, 300) << QPoint(50, 0) << QRect(100, 100, 1086, 609);
        QTest::newRow("bottom edge heightens")
            << QPoint(500, 605) << QPoint(0, 40) << QRect(100, 100, 1036, 649);
        // The left edge goes from 100 to 200 and the right edge stays at 1136, so the width
        // becomes 1136 - 200 = 936.
        QTest::newRow("left edge narrows, right edge stays")
            << QPoint(5, 300) << QPoint(100, 0) << QRect(200, 100, 936, 609);
        // (3, 3) lies in both the left and the top band: x becomes 100 - 20 = 80, y becomes 100 -
        // 10 = 90, width 1036 + 20 = 1056 and height 609 + 10 = 619.
        QTest::newRow("top left corner grows both ways")
            << QPoint(3, 3) << QPoint(-20, -10) << QRect(80, 90, 1056, 619);
        // Moving by -900 would give 136 by -291; both sides stop at the minimum of 600 by 400
        // while the top left corner stays at (100, 100).
        QTest::newRow("bottom right corner inwards stops at the minimum")
            << QPoint(1033, 606) << QPoint(-900, -900) << QRect(100, 100, 600, 400);
        // The right edge stays at 1136 and the width stops at 600, so x becomes 1136 - 600 = 536
        // rather than 100 + 800 = 900.
        QTest::newRow("left edge past the minimum stops, the window does not travel")
            << QPoint(5, 300) << QPoint(800, 0) << QRect(536, 100, 600, 609);
        // The bottom edge stays at 709 and the height stops at 400, so y becomes 709 - 400 = 309.
        QTest::newRow("top edge past the minimum stops, the window does not travel")
            << QPoint(500, 5) << QPoint(0, 500) << QRect(100, 309, 1036, 400);
    }
    void press_and_move() {
        QFETCH(QPoint, press);
        QFETCH(QPoint, by);
        QFETCH(QRect, expected);
        auto window = shown_window();
        QVERIFY(window);
        drag(*window, press, by);
        // The geometry is polled until it matches or the limit runs out, because the platform may
        // apply a move or resize after the event has returned.
        QTRY_COMPARE_WITH_TIMEOUT(window->geometry(), expected, test_support::event_limit_ms());
        // After the release, no resize, drag or start position may be left, or a later plain move
        // would go on changing the geometry.
        QVERIFY(!window->resizing);
        QVERIFY(!window->_dragging);
        QVERIFY(!window->_startPos);
    }

    // A right-button drag from the right band and another from inside the window must leave the
    // geometry unchanged.
    void other_buttons_only_change_the_cursor() {
        auto window = shown_window();
        QVERIFY(window);
        const QRect before = window->geometry();
        drag(*window, QPoint(1030, 300), QPoint(-3, 0), Qt::RightButton);
        drag(*window, QPoint(500, 300), QPoint(60, 60), Qt::RightButton);
        // Pending events are run once before the comparison; no change is expected here, so a
        // polling check would pass before anything could happen.
        QCoreApplication::processEvents();
        QCOMPARE(window->geometry(), before);

        // A move with no resize or drag going on shows the border's cursor.
        send_mouse(*window, QEvent::MouseMove, QPoint(1030, 300), Qt::NoButton, Qt::RightButton);
        QCOMPARE(window->cursor().shape(), Qt::SizeHorCursor);
        // x 500 lies outside every band, so the cursor goes back to the arrow.
        send_mouse(*window, QEvent::MouseMove, QPoint(500, 300), Qt::NoButton, Qt::RightButton);
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    }

    void grips_follow_the_size() {
        auto window = shown_window();
        QVERIFY(window);
        window->resize(1200, 700);
        // At 1200 by 700 with a 10-pixel margin, the right grip starts at x 1190 (1200 - 10) and
        // runs from y 10 to 690, a height of 680 (700 - 2 × 10). It is polled because the grips
        // follow the resize through events; the later checks run once it matches.
        QTRY_COMPARE_WITH_TIMEOUT(window->grip_right->geometry(), QRect(1190, 10, 10, 680),
                                  test_support::event_limit_ms());
        // The bottom grip spans x 10 to 1190, a width of 1180, at y 690.
        QCOMPARE(window->grip_bottom->geometry(), QRect(10, 690, 1180, 10));
        QCOMPARE(window->grip_bottom_right->geometry(), QRect(1190, 690, 10, 10));
    }

    void maximise_then_normalise() {
        auto window = shown_window();
        QVERIFY(window);
        EventRecorder recorder;
        QPushButton* button = window->ui->headerChangeWindowSize;
        // Both icons are checked first so that the icon comparisons below cannot pass only because
        // a resource failed to load or the two icons look alike.
        QVERIFY(!QIcon(MAXIMIZE).isNull());
        QVERIFY(!test_support::same_icon(QIcon(MAXIMIZE), NORMALIZE, 24));
        QVERIFY(test_support::same_icon(button->icon(), MAXIMIZE, 24));

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(window->isMaximized());
        QVERIFY(test_support::same_icon(button->icon(), NORMALIZE, 24));
        // Every grip must be hidden while maximised, so no edge of the window can be dragged to
        // resize it.
        for (WindowGrips* grip : window->grips) {
            QVERIFY(grip->isHidden());
        }
        // The recorder is made after the window is shown, so the maximise click is expected to be
        // the only event.
        QCOMPARE(recorder.events, QStringList{"window_maximized"});

        // While maximised, a press inside the window starts neither a drag nor a resize.
        send_mouse(*window, QEvent::MouseButtonPress, QPoint(500, 400), Qt::LeftButton,
                   Qt::LeftButton);
        // Both flags stay clear after the press, so a maximised window neither moves nor resizes.
        QVERIFY(!window->_dragging && !window->resizing);
        send_mouse(*window, QEvent::MouseButtonRelease, QPoint(500, 400), Qt::LeftButton,
                   Qt::NoButton);

        // A second click on the same button restores the normal size.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!window->isMaximized());
        QVERIFY(test_support::same_icon(button->icon(), MAXIMIZE, 24));
        for (WindowGrips* grip : window->grips) {
            QVERIFY(!grip->isHidden());
        }
        // The list keeps growing, so both events appear in the order they happened.
        QCOMPARE(recorder.events, (QStringList{"window_maximized", "window_normalized"}));
    }

    void header_press_restores_a_maximised_window() {
        auto window = shown_window();
        QVERIFY(window);
        // The window is maximised by a direct call, before the recorder exists, so that event does
        // not show up in the list below.
        window->toggle_window_size();
        QVERIFY(window->isMaximized());
        // The header's geometry is polled until it has been laid out, since its centre is used as
        // the press point.
        QTRY_VERIFY_WITH_TIMEOUT(window->ui->headerFrame->geometry().width() > 0,
                                 test_support::event_limit_ms());
        EventRecorder recorder;

        const QPoint press = window->ui->headerFrame->geometry().center();
        const QPoint global = window->mapToGlobal(press);
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(press), QPointF(global), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &event);

        QVERIFY(!window->isMaximized());
        // The restored window is placed so the pressed screen point falls on the same local point:
        // pos = global - press, which keeps the header under the pointer.
        QTRY_COMPARE_WITH_TIMEOUT(window->pos(), global - press, test_support::event_limit_ms());
        QVERIFY(test_support::same_icon(window->ui->headerChangeWindowSize->icon(), MAXIMIZE, 24));
        for (WindowGrips* grip : window->grips) {
            QVERIFY(!grip->isHidden());
        }
        // Restoring through a header press adds no usage event, unlike the size button.
        QVERIFY(recorder.events.isEmpty());
        // The same press that restored the window has already begun a drag, so a following move
        // would carry the window.
        QVERIFY(window->_dragging);
    }

    void minimise_sends_its_event_first() {
        auto window = shown_window();
        QVERIFY(window);
        EventRecorder recorder;
        bool minimised_when_sent = true;
        // The callback stores the window's state at the moment the event is sent, which shows
        // whether the event went out before the window was minimised.
        recorder.on_event = [&](const QString&) { minimised_when_sent = window->isMinimized(); };
        QTest::mouseClick(window->ui->headerMinimizeToTaskbarButton, Qt::LeftButton);
        QCOMPARE(recorder.events, QStringList{"window_minimized_to_taskbar"});
        QVERIFY(!minimised_when_sent);
        QVERIFY(window->isMinimized());
    }
};

// QTEST_MAIN creates the application object and runs each private slot in turn; the .moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMainWindowFrame)
#include "test_main_window_frame.moc"
