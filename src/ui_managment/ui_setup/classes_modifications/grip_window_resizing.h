// Invisible corner and edge grips that show the resize cursors along a frameless window's border.
#pragma once

#include <QString>
#include <QWidget>

class QResizeEvent;

// Covers one corner square or edge strip, 10 pixels thick, of its parent window. It takes no
// input: presses pass through to the parent, which does the resizing itself.
class WindowGrips : public QWidget {
    Q_OBJECT

public:
    // `position` is one of "top_left", "top_right", "bottom_left", "bottom_right", "top",
    // "bottom", "left", "right"; any other string gives a grip with no cursor and no place.
    WindowGrips(QWidget* parent, const QString& position, void* ui = nullptr);

    void init_grip();
    // Places the grip from the parent's current size; the owner calls it on every resize.
    void update_grip_position();

    const QString position;
    // Kept for the caller (the owner's form object); never read here.
    void* const ui;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* const parent_;
};
