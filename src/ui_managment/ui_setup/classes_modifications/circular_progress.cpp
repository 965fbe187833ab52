// Round progress indicator: a gradient arc over an optional ring, with an optional centred value.
#include "ui_managment/ui_setup/classes_modifications/circular_progress.h"

#include <QColor>
#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPen>
#include <QPropertyAnimation>
#include <QRadialGradient>

#include <algorithm>
#include <climits>
#include <cmath>

// Delegates to the options constructor with every default: value 0, max_value 10000, so a fresh
// widget shows an empty arc and "0%".
CircularProgress::CircularProgress() : CircularProgress(Options{}) {}

CircularProgress::CircularProgress(const Options& options)
    : QWidget(nullptr), progress_width(options.progress_width),
      progress_rounded_cap(options.is_rounded), max_value(options.max_value),
      start_color(options.start_color), end_color(options.end_color),
      enable_text(options.enable_text), font_family(options.font_family),
      font_size(options.font_size), suffix(options.suffix), text_color(options.text_color),
      enable_bg(options.enable_bg), bg_color(options.bg_color),
      animation(new QPropertyAnimation(this, "value", this)), _value(options.value) {
    // Duration stays at Qt's default of 250 ms.
    animation->setEasingCurve(QEasingCurve::Linear);
}

// The "value" property's write path: each animation frame lands here, stores the hundredths
// unbounded and schedules a repaint.
void CircularProgress::value(int new_value) {
    _value = new_value;
    update();
}

void CircularProgress::set_value(int value) {
    // Computed in 64 bits so that an out-of-range percentage saturates instead of overflowing.
    const int target = int(std::clamp<qint64>(qint64(value) * 100, INT_MIN, INT_MAX));
    // Stopping first makes a change during an animation start from the value now on screen, not
    // from the old target; e.g. set_value(50) animates toward 5000, half of the default max_value.
    animation->stop();
    animation->setStartValue(_value);
    animation->setEndValue(target);
    animation->start();
}

void CircularProgress::add_shadow(bool enable, int r, int g, int b, int a) {
    // A false flag returns at once and leaves any shadow already installed.
    if (!enable)
        return;
    shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(15);
    shadow->setXOffset(5);
    shadow->setYOffset(5);
    shadow->setColor(QColor(r, g, b, a));
    setGraphicsEffect(shadow);
}

void CircularProgress::paintEvent(QPaintEvent* /*event*/) {
    // Guards the division in the angle below; with a zero maximum nothing is painted, not even the
    // ring.
    if (max_value == 0)
        return;

    const int w = width();
    const int h = height();
    const int pw = progress_width;
    // A pen strokes centred on its path, so insetting by half the width keeps the stroke inside
    // the widget: width 10 gives margin 5 and a box of w-10 by h-10.
    const int margin = int(std::floor(pw / 2.0));
    const QRect arc_box(margin, margin, w - pw, h - pw);
    // E.g. 5000 of 10000 gives 180 degrees.
    const double angle = double(_value) * 360.0 / double(max_value);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(QFont(font_family, font_size));

    const QRect text_box(0, 0, w, h);

    QPen pen;
    pen.setWidth(pw);
    if (progress_rounded_cap)
        pen.setCapStyle(Qt::RoundCap);

    if (enable_bg) {
        pen.setColor(QColor(bg_color));
        painter.setPen(pen);
        // Qt arc angles are in sixteenths of a degree, so 360 * 16 is the full ring.
        painter.drawArc(arc_box, 0, 360 * 16);
    }

    // The colour changes with distance from the centre, out to half the width, not along the arc.
    QRadialGradient gradient(QPointF(rect().center()), w / 2.0);
    gradient.setColorAt(0, QColor(start_color));
    gradient.setColorAt(1, QColor(end_color));
    pen.setBrush(QBrush(gradient));
    painter.setPen(pen);

    // Anything past a full turn looks the same; bounding the span keeps the cast defined
    // for a tiny max_value and a huge value.
    const double span = std::clamp(-angle * 16.0, double(-INT_MAX), double(INT_MAX));
    // Qt's angle 0 is three o'clock and positive runs counter-clockwise, so the arc starts at the
    // bottom and the negative span sweeps clockwise.
    painter.drawArc(arc_box, -90 * 16, int(span));

    if (enable_text) {
        // setColor replaces the gradient brush with a solid colour for the text.
        pen.setColor(QColor(text_color));
        painter.setPen(pen);
        // Integer division drops the hundredths: 5075 shows as "50" followed by the suffix.
        painter.drawText(text_box, Qt::AlignCenter, QString::number(_value / 100) + suffix);
    }
    painter.end();
}
