// Pixel helpers for the widget tests: render a widget or an icon offscreen and look at its pixels.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

class QIcon;
class QString;
class QWidget;

namespace test_support {

// The widget's own painting on a transparent image of its size: no window background, so
// unpainted pixels stay fully transparent.
QImage render_widget(QWidget& widget);

// The smallest rectangle holding every pixel of `area` that matches; null when none does.
QRect bounding_box(const QImage& image, const std::function<bool(QColor)>& matches,
                   const QRect& area = QRect());

// True when the two colours differ by at most `tolerance` in each of red, green and blue.
bool near_colour(QColor a, QColor b, int tolerance = 12);

// The icon drawn at `side` x `side` pixels.
QImage icon_image(const QIcon& icon, int side);

// True when `icon` draws, at `side` x `side` pixels, exactly what the icon of `resource` draws.
bool same_icon(const QIcon& icon, const QString& resource, int side);

} // namespace test_support
