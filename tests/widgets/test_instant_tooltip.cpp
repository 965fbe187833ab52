// Tests of the instant-tooltip label: its tooltip window's set-up, placement, hiding and
// ownership, and the swallowed mouse presses.
#include "support/core/time_limits.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

// Moves the real cursor before sending the event, so the cursor position and the event's global
// position agree whichever one the label reads; the local and window positions are fixed at (1,
// 1), which lies inside any label.
void enter(InstantTooltipLabel& label, const QPoint& global) {
    QCursor::setPos(global);
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(global));
    QCoreApplication::sendEvent(&label, &event);
}

// Sends a bare Leave event straight to the label without moving the cursor, so only the label's
// own leave handling is exercised.
void leave(InstantTooltipLabel& label) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &event);
}

// Placement is checked against the primary screen's available geometry, which leaves out areas the
// desktop reserves, so the labels here are expected to show their tooltips on that screen.
QRect available_area() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Counts each press that reaches it, then hands the event to QWidget so the default handling still
// runs; a count of zero means no press was passed up from a child.
class PressRecorder : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

} // namespace

// Each slot builds its own label, so no tooltip window or cursor state carries over between slots
// except the real cursor position.
class TestInstantTooltip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tooltip_window_is_set_up_hidden();
    void help_text_is_kept_off_the_standard_tool_tip();
    void tooltip_is_placed_below_right_of_the_pointer_data();
    void tooltip_is_placed_below_right_of_the_pointer();
    void tooltip_keeps_its_place_and_text_until_the_next_entry();
    void real_pointer_shows_and_hides_the_tooltip();
    void mouse_presses_go_nowhere();
    void tooltip_window_goes_with_its_label();
};

// The tooltip window is a parentless top-level window of type Qt::ToolTip with its own style sheet
// and word wrap, and it starts hidden; mouse tracking on the label lets it see moves without a
// pressed button.
void TestInstantTooltip::tooltip_window_is_set_up_hidden() {
    InstantTooltipLabel label;
    PersistentTooltip* tooltip = label.tooltip.get();
    QVERIFY(tooltip);
    QCOMPARE(tooltip->parent(), nullptr);
    QCOMPARE(tooltip->windowType(), Qt::ToolTip);
    QVERIFY(tooltip->styleSheet().contains("border: 1px solid #121212"));
    QVERIFY(tooltip->styleSheet().contains("color: #f3f3f3"));
    QVERIFY(tooltip->styleSheet().contains("background-color: #2e2e2e"));
    QVERIFY(tooltip->wordWrap());
    QVERIFY(tooltip->isHidden());
    QVERIFY(label.hasMouseTracking());

    // Each label has its own window; the text-and-parent form passes both on.
    QWidget parent;
    InstantTooltipLabel other(QStringLiteral("info"), &parent);
    QCOMPARE(other.text(), QStringLiteral("info"));
    QCOMPARE(other.parentWidget(), &parent);
    QVERIFY(other.tooltip.get() != tooltip);
}

// Text given to setToolTip is kept by the label itself, so QWidget's own toolTip property stays
// empty and the standard delayed tooltip never appears.
void TestInstantTooltip::help_text_is_kept_off_the_standard_tool_tip() {
    InstantTooltipLabel label;
    label.setToolTip(QStringLiteral("<p>Help</p>"));
    QVERIFY(label.toolTip().isEmpty());

    // With no text stored, entering shows nothing.
    label.setToolTip(QString());
    enter(label, QPoint(100, 100));
    QVERIFY(label.tooltip->isHidden());
    leave(label);
    QVERIFY(label.tooltip->isHidden());
}

// Each row puts the pointer somewhere in the available area; "tall" marks text whose height is
// only bounded, so its size is not compared with the size hint.
void TestInstantTooltip::tooltip_is_placed_below_right_of_the_pointer_data() {
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tall");
    const QRect area = available_area();
    const QString help = QStringLiteral("<p>Первый абзац справки.</p><p>Второй абзац.</p>");
    // Taller than the room both below and above the middle of the screen.
    QString tall;
    // 80 paragraphs make the text taller than half the screen, so no placement can fit it wholly
    // above or below a pointer at mid-height.
    for (int i = 0; i < 80; ++i)
        tall += QStringLiteral("<p>Строка справки %1.</p>").arg(i);
    QTest::newRow("inside the screen") << area.topLeft() + QPoint(100, 80) << help << false;
    QTest::newRow("near the right edge")
        << QPoint(area.right() - 5, area.top() + 80) << help << false;
    QTest::newRow("near the bottom edge")
        << QPoint(area.left() + 100, area.bottom() - 5) << help << false;
    // Both axes are pulled back here, which puts the window under the pointer, so this row reaches
    // the move above the pointer.
    QTest::newRow("in the bottom-right corner") << area.bottomRight() << help << false;
    QTest::newRow("tall text at the right edge")
        << QPoint(area.right() - 5, area.center().y()) << tall << true;
}

// Recomputes the expected position from the window's outer size and compares it with the one the
// label chose.
void TestInstantTooltip::tooltip_is_placed_below_right_of_the_pointer() {
    QFETCH(QPoint, pointer);
    QFETCH(QString, text);
    QFETCH(bool, tall);
    InstantTooltipLabel label;
    label.setToolTip(text);
    enter(label, pointer);

    PersistentTooltip& tooltip = *label.tooltip;
    QVERIFY(tooltip.isVisible());
    QCOMPARE(tooltip.text(), text);
    // The toolkit bounds a window's fitted size by the screen's.
    const QRect area = available_area();
    // A window taller than half the area shows that its fitted height was limited by the screen,
    // not by the 80 paragraphs.
    if (tall)
        QVERIFY(tooltip.height() > area.height() / 2);
    else
        QCOMPARE(tooltip.size(), tooltip.sizeHint());

    // Below and to the right of the pointer, moved back only as far as the screen needs.
    const QSize outer = tooltip.frameGeometry().size();
    const QPoint wanted = pointer + QPoint(10, 10);
    // Clamping worked for an area at (0, 0) of 1920x1080 and a 300x100 frame: a pointer at (1915,
    // 80) wants (1925, 90), and x becomes min(1925, 1920 - 300) = 1620 while y stays 90.
    QPoint expected(std::min(wanted.x(), area.x() + area.width() - outer.width()),
                    std::min(wanted.y(), area.y() + area.height() - outer.height()));
    // Never under the pointer: there it would take the pointer off the label, which hides it
    // and shows it again at once. Above the pointer then, or to its left without room above.
    if (QRect(expected, outer).contains(pointer)) {
        // For a pointer in the bottom-right corner (1919, 1079) of that area, clamping gives
        // (1620, 980), which covers the pointer; 1079 - 10 - 100 = 969 is not above the top, so
        // the window goes to y 969.
        if (pointer.y() - 10 - outer.height() >= area.top())
            expected.setY(pointer.y() - 10 - outer.height());
        else
            expected.setX(pointer.x() - 10 - outer.width());
    }
    QCOMPARE(tooltip.pos(), expected);
    // Whichever branch was taken, the whole frame stays on the screen and off the pointer.
    QVERIFY(area.contains(tooltip.frameGeometry()));
    QVERIFY(!tooltip.frameGeometry().contains(pointer));

    leave(label);
    QVERIFY(tooltip.isHidden());
}

void TestInstantTooltip::tooltip_keeps_its_place_and_text_until_the_next_entry() {
    InstantTooltipLabel label;
    label.setToolTip(QStringLiteral("old"));
    enter(label, QPoint(100, 100));
    // The entry point (100, 100) plus the (10, 10) offset.
    QCOMPARE(label.tooltip->pos(), QPoint(110, 110));

    // The pointer moving inside the label and a new text leave the shown window alone.
    QCursor::setPos(QPoint(130, 120));
    // A move with no buttons pressed, as mouse tracking delivers it.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(130, 120), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&label, &move);
    label.setToolTip(QStringLiteral("new"));
    // Neither the move nor the new text touches the shown window: its position and text are fixed
    // at entry.
    QCOMPARE(label.tooltip->pos(), QPoint(110, 110));
    QCOMPARE(label.tooltip->text(), QStringLiteral("old"));

    leave(label);
    enter(label, QPoint(200, 150));
    QVERIFY(label.tooltip->isVisible());
    // The next entry uses the new pointer and the stored text: (200, 150) plus (10, 10) is (210,
    // 160).
    QCOMPARE(label.tooltip->pos(), QPoint(210, 160));
    QCOMPARE(label.tooltip->text(), QStringLiteral("new"));
    leave(label);

    // An empty text stops later entries from showing anything.
    label.setToolTip(QString());
    enter(label, QPoint(100, 100));
    QVERIFY(label.tooltip->isHidden());
}

// Uses only real cursor moves, so the platform has to deliver enter and leave events itself; hence
// the waits instead of direct checks.
void TestInstantTooltip::real_pointer_shows_and_hides_the_tooltip() {
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    auto* label = new InstantTooltipLabel(&window);
    label->setGeometry(20, 20, 15, 15);
    label->setToolTip(QStringLiteral("help"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, test_support::window_limit_ms()));

    // Starting outside the 15x15 label but inside the window makes the next move a real crossing
    // into the label.
    QCursor::setPos(window.mapToGlobal(QPoint(150, 80)));
    QCursor::setPos(label->mapToGlobal(QPoint(5, 5)));
    QTRY_VERIFY_WITH_TIMEOUT(label->tooltip->isVisible(), test_support::event_limit_ms());
    // The label-local point (5, 5) plus the (10, 10) offset, mapped to the screen.
    QCOMPARE(label->tooltip->pos(), label->mapToGlobal(QPoint(15, 15)));

    QCursor::setPos(window.mapToGlobal(QPoint(150, 80)));
    QTRY_VERIFY_WITH_TIMEOUT(label->tooltip->isHidden(), test_support::event_limit_ms());
}

// The label is a child of the recorder, so any press the label ignored would be passed up and
// counted.
void TestInstantTooltip::mouse_presses_go_nowhere() {
    PressRecorder parent;
    parent.resize(100, 60);
    auto* label = new InstantTooltipLabel(&parent);
    label->setGeometry(10, 10, 30, 30);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent, test_support::window_limit_ms()));

    // Left, right and middle clicks inside the label all stop there.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(label, button, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(parent.presses, 0);

    // The recorder does see presses outside the label.
    QTest::mouseClick(&parent, Qt::LeftButton, Qt::NoModifier, QPoint(70, 50));
    QCOMPARE(parent.presses, 1);
}

// The tooltip window has no parent, so it does not die with the label as a Qt child would; the
// QPointer shows that the label's tooltip member deletes it anyway, even while it is shown.
void TestInstantTooltip::tooltip_window_goes_with_its_label() {
    auto label = std::make_unique<InstantTooltipLabel>();
    label->setToolTip(QStringLiteral("help"));
    enter(*label, QPoint(100, 100));
    QPointer<PersistentTooltip> tooltip = label->tooltip.get();
    QVERIFY(tooltip->isVisible());
    label.reset();
    QVERIFY(tooltip.isNull());
}

QTEST_MAIN(TestInstantTooltip)
#include "test_instant_tooltip.moc"
