// Invisible corner and edge grips that show the resize cursors along a frameless window's border.
#include "ui_managment/ui_setup/classes_modifications/grip_window_resizing.h"

#include <QCursor>
#include <QResizeEvent>

namespace {
// Width of every edge strip and side of every corner square, in pixels.
constexpr int thickness = 10;
}

// The grip is placed during construction, so it has its cursor and geometry before the parent
// first resizes.
WindowGrips::WindowGrips(QWidget* parent, const QString& grip_position, void* form)
    : QWidget(parent), position(grip_position), ui(form), parent_(parent) {
    init_grip();
}

void WindowGrips::init_grip() {
    // Top-left and bottom-right resize along one diagonal, the other two corners along the
    // opposite one.
    if (position == u"top_left" || position == u"bottom_right")
        setCursor(QCursor(Qt::SizeFDiagCursor));
    else if (position == u"top_right" || position == u"bottom_left")
        setCursor(QCursor(Qt::SizeBDiagCursor));
    else if (position == u"top" || position == u"bottom")
        setCursor(QCursor(Qt::SizeVerCursor));
    else if (position == u"left" || position == u"right")
        setCursor(QCursor(Qt::SizeHorCursor));
    update_grip_position();
}

void WindowGrips::update_grip_position() {
    // With no parent there is nothing to measure, and the grip keeps its current geometry.
    if (!parent_)
        return;
    const int w = parent_->width();
    const int h = parent_->height();
    const int t = thickness;
    // Edge strips stop one thickness short of each corner so they never overlap the corner
    // squares: in an 800 by 600 window the top strip is 780 by 10 at (10, 0).
    if (position == u"top_left")
        setGeometry(0, 0, t, t);
    else if (position == u"top_right")
        setGeometry(w - t, 0, t, t);
    else if (position == u"bottom_left")
        setGeometry(0, h - t, t, t);
    else if (position == u"bottom_right")
        setGeometry(w - t, h - t, t, t);
    else if (position == u"top")
        setGeometry(t, 0, w - 2 * t, t);
    else if (position == u"bottom")
        setGeometry(t, h - t, w - 2 * t, t);
    else if (position == u"left")
        setGeometry(0, t, t, h - 2 * t);
    else if (position == u"right")
        setGeometry(w - t, t, t, h - 2 * t);
}

// The setGeometry inside can raise another resize, but that pass computes the same geometry and
// stops.
void WindowGrips::resizeEvent(QResizeEvent* event) {
    // A grip resized by anyone else snaps back to its place on the border.
    update_grip_position();
    QWidget::resizeEvent(event);
}
