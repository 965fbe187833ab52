// Pixel helpers for the widget tests.
#include "support/gui/widgets.h"

#include <QIcon>
#include <QString>
#include <QWidget>

#include <cstdlib>

namespace test_support {

QImage render_widget(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    // Filling before rendering leaves alpha 0 on every pixel the widget does not paint.
    image.fill(Qt::transparent);
    // The flags leave out DrawWindowBackground, so no background fill covers the image.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QRect bounding_box(const QImage& image, const std::function<bool(QColor)>& matches,
                   const QRect& area) {
    // A null area scans the whole image; any other area is clipped to the image, so pixelColor
    // never reads outside it.
    const QRect scan = area.isNull() ? image.rect() : area.intersected(image.rect());
    QRect box;
    for (int y = scan.top(); y <= scan.bottom(); ++y)
        for (int x = scan.left(); x <= scan.right(); ++x)
            if (matches(image.pixelColor(x, y)))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

bool near_colour(QColor a, QColor b, int tolerance) {
    // Alpha is not compared.
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QImage icon_image(const QIcon& icon, int side) {
    return icon.pixmap(QSize(side, side)).toImage();
}

bool same_icon(const QIcon& icon, const QString& resource, int side) {
    // The two images must match pixel for pixel, and in size.
    return icon_image(icon, side) == icon_image(QIcon(resource), side);
}

} // namespace test_support
