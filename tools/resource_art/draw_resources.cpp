// Draws the bitmap pictures of the resource bundle (window icon, splash backdrop, emojis, ...)
// and the colour picker's close icon.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdio>
#include <functional>

namespace {

// The resources folder from the first argument. out() resolves every input SVG and every output
// file against it, so it must be set before any writer runs.
QString root;

// Relative paths beginning with ".." leave the folder, as the colour picker icon's path does.
QString out(const QString& relative) {
    return QDir(root).filePath(relative);
}

// Loads the SVG afresh on each call and scales it to fill target.
void render_svg(QPainter& p, const QString& svg_relative, const QRectF& target) {
    QSvgRenderer renderer(out(svg_relative));
    renderer.render(&p, target);
}

// The product's eye with a blue glowing iris, used by the icon and the large logo.
void draw_glowing_eye(QPainter& p, const QRectF& box) {
    // The glow has a radius of 0.22 of the box width (44 px for the icon's 200 px box) and fades
    // from nearly opaque blue to fully transparent at its rim. It is painted before the SVG so the
    // eye lies on top of it.
    const QPointF c = box.center();
    const qreal s = box.width();
    QRadialGradient glow(c, s * 0.22);
    glow.setColorAt(0.0, QColor(75, 145, 247, 230));
    glow.setColorAt(0.6, QColor(54, 122, 246, 110));
    glow.setColorAt(1.0, QColor(54, 122, 246, 0));
    // No pen, so the glow disc has gradient fill and no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, s * 0.22, s * 0.22);
    render_svg(p, "svg_icons/Varionne.svg", box);
}

// Converting to RGB888 first drops the alpha channel, so these PNGs are opaque.
void save_rgb(const QImage& image, const QString& relative) {
    image.convertToFormat(QImage::Format_RGB888).save(out(relative), "PNG");
}

// For size 240 the gradient centre is at (120, 100.8) with radius 148.8. With the logo, its side
// is 100.8, placed at x = (240 - 100.8) / 2 = 69.6 and y = 38.4.
QImage dark_backdrop(int size, bool with_logo) {
    QImage image(size, size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient bg(QPointF(size / 2.0, size * 0.42), size * 0.62);
    bg.setColorAt(0.0, QColor(40, 44, 54));
    bg.setColorAt(1.0, QColor(27, 27, 28));
    // The gradient fill covers every pixel, so none of the RGB32 image's unset pixels remain.
    p.fillRect(image.rect(), bg);
    if (with_logo) {
        const qreal logo = size * 0.42;
        draw_glowing_eye(p, QRectF((size - logo) / 2.0, size * 0.16, logo, logo));
    }
    return image;
}

// A dark square inset 8 px with 48 px corners, carrying the glowing eye in a 200 px box. It is
// encoded to PNG in memory and wrapped in an ICO container with that PNG as its only image.
void write_icon() {
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath square;
        square.addRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
        p.fillPath(square, QColor(27, 27, 28));
        draw_glowing_eye(p, QRectF(28, 28, 200, 200));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // ICONDIR + one ICONDIRENTRY, then the PNG stream itself (width/height 0 mean 256).
    QByteArray ico;
    // ICO fields are little-endian; these append 16- and 32-bit values in that order.
    auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        ico.append(b, 2);
    };
    auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        ico.append(b, 4);
    };
    // Icon directory: reserved 0, type 1 for an icon, one image.
    u16(0);
    u16(1);
    u16(1);
    // Entry width, height, colour count and reserved byte, each zero.
    ico.append(char(0));
    ico.append(char(0));
    ico.append(char(0));
    ico.append(char(0));
    // One colour plane, 32 bits per pixel.
    u16(1);
    u16(32);
    // Byte count of the PNG data, then where it starts: after the 6-byte directory and the single
    // 16-byte entry, at offset 22.
    u32(quint32(png.size()));
    u32(6 + 16);
    ico.append(png);
    QFile file(out("icons/Varionne.ico"));
    file.open(QIODevice::WriteOnly);
    file.write(ico);
}

// A 16 px light check mark, drawn as a 2 px round-capped polyline on a transparent ground.
void write_check_mark() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(237, 237, 237), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4.5)}));
    // This painter is not scoped, so it is ended explicitly before saving.
    p.end();
    image.save(out("design_materials/cil-check-alt.png"), "PNG");
}

// Everything is drawn in greys and then stored as an 8-bit grayscale JPEG at quality 90: a rounded
// frame crossed by a diagonal stroke.
void write_placeholder() {
    QImage image(74, 74, QImage::Format_RGB32);
    image.fill(QColor(48, 48, 48));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 150, 150), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(15, 22, 44, 30), 4, 4);
    p.drawLine(QPointF(15, 16), QPointF(59, 58));
    p.end();
    image.convertToFormat(QImage::Format_Grayscale8)
        .save(out("design_materials/no-video placeholder.jpg"), "JPEG", 90);
}

// Antialiasing is off, so every pixel is exactly transparent, blue or light. That lets the art be
// copied into an 8-bit indexed image with a three-entry colour table.
void write_partner_logo() {
    QImage art(256, 256, QImage::Format_ARGB32);
    art.fill(Qt::transparent);
    {
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(54, 122, 246));
        p.drawEllipse(QRectF(24, 24, 208, 208));
        p.setBrush(QColor(243, 243, 243));
        QPainterPath s;
        s.moveTo(170, 78);
        s.cubicTo(120, 52, 76, 80, 96, 112);
        s.cubicTo(110, 134, 170, 124, 168, 160);
        s.cubicTo(166, 196, 110, 200, 84, 176);
        // With NoPen, drawing the open curve directly would fill it; the stroker turns it into a
        // 26 px round-capped outline that the light brush fills.
        QPainterPathStroker stroker;
        stroker.setWidth(26);
        stroker.setCapStyle(Qt::RoundCap);
        p.drawPath(stroker.createStroke(s));
    }
    QList<QRgb> table{qRgba(0, 0, 0, 0), qRgb(54, 122, 246), qRgb(243, 243, 243)};
    QImage indexed(256, 256, QImage::Format_Indexed8);
    indexed.setColorTable(table);
    // Pixels with alpha of 127 or less become index 0 (transparent). The rest become index 2 when
    // red exceeds 200 (243 for the light colour) and index 1 for the blue (red 54).
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const QRgb px = art.pixel(x, y);
            int index = 0;
            if (qAlpha(px) > 127)
                index = qRed(px) > 200 ? 2 : 1;
            indexed.setPixel(x, y, uint(index));
        }
    indexed.save(out("design_materials/Sorlenn_transparent_logo.png"), "PNG");
}

// --- emojis: 20 by 20, drawn at 4x and scaled down ------------------------------------------
using Drawer = std::function<void(QPainter&)>;

// A 72 px disc on the 80 px canvas, leaving a 4 px margin.
void face(QPainter& p) {
    p.setPen(QPen(QColor(200, 140, 20), 2));
    p.setBrush(QColor(255, 204, 51));
    p.drawEllipse(QRectF(4, 4, 72, 72));
}
// Two upright ovals at x 28 and 52, each 1.3 times as tall as wide; the defaults put them at y 30
// with radius 5.
void eyes(QPainter& p, qreal y = 30, qreal r = 5) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 45, 20));
    p.drawEllipse(QPointF(28, y), r, r * 1.3);
    p.drawEllipse(QPointF(52, y), r, r * 1.3);
}
// Arc angles are in sixteenths of a degree: starting at 200° and spanning 140° traces the lower
// curve of a smile.
void smile(QPainter& p) {
    p.setPen(QPen(QColor(70, 45, 20), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(22, 30, 36, 28), 200 * 16, 140 * 16);
}

// Drawing at 80 px and smoothly scaling to 20 px averages four by four pixels, softening edges
// beyond what antialiasing gives at full size.
void write_emoji(const QString& name, const Drawer& draw) {
    QImage big(80, 80, QImage::Format_ARGB32);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    big.scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32)
        .save(out("emojies/" + name), "PNG");
}

// dark is captured by reference by the lambdas, which all run before this function returns; each
// draws in the 80 by 80 space.
void write_emojis() {
    const QColor dark(70, 45, 20);
    write_emoji("astonished-face_1f632_20x20.png", [&](QPainter& p) {
        face(p);
        eyes(p, 30, 6);
        p.setBrush(dark);
        p.drawEllipse(QPointF(40, 56), 8, 10);
    });
    write_emoji("check-mark-button_2705_20x20.png", [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(76, 175, 80));
        p.drawRoundedRect(QRectF(4, 4, 72, 72), 14, 14);
        p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(20, 42), QPointF(34, 56), QPointF(60, 26)}));
    });
    write_emoji("clapping-hands-sign_1f44f_20x20.png", [&](QPainter& p) {
        p.setPen(QPen(QColor(200, 140, 20), 2));
        p.setBrush(QColor(255, 204, 51));
        // save and restore undo each hand's translate and rotate, so the second hand is placed
        // from the unrotated origin.
        p.save();
        p.translate(34, 44);
        p.rotate(-25);
        p.drawRoundedRect(QRectF(-14, -30, 28, 58), 12, 12);
        p.restore();
        p.save();
        p.translate(48, 46);
        p.rotate(20);
        p.drawRoundedRect(QRectF(-14, -30, 28, 58), 12, 12);
        p.restore();
        p.setPen(QPen(QColor(255, 160, 0), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 10), QPointF(22, 18));
        p.drawLine(QPointF(40, 4), QPointF(40, 12));
        p.drawLine(QPointF(66, 10), QPointF(58, 18));
    });
    write_emoji("flexed-biceps_1f4aa_20x20.png", [&](QPainter& p) {
        QPainterPath arm;
        arm.moveTo(10, 74);
        arm.lineTo(10, 50);
        arm.cubicTo(10, 30, 30, 24, 44, 30);
        arm.cubicTo(44, 14, 54, 6, 66, 10);
        arm.cubicTo(74, 14, 72, 26, 62, 28);
        arm.cubicTo(76, 40, 72, 74, 40, 74);
        arm.closeSubpath();
        p.setPen(QPen(QColor(200, 140, 20), 2));
        p.setBrush(QColor(255, 204, 51));
        p.drawPath(arm);
    });
    write_emoji("grinning-face-with-sweat_1f605_20x20.png", [&](QPainter& p) {
        face(p);
        eyes(p);
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        // A chord from 180° spanning 180° is the lower half of the ellipse, filled as an open
        // mouth.
        p.drawChord(QRectF(20, 30, 40, 32), 180 * 16, 180 * 16);
        p.setBrush(QColor(90, 170, 255));
        p.drawEllipse(QPointF(66, 22), 7, 10);
    });
    write_emoji("high-voltage_26a1_20x20.png", [&](QPainter& p) {
        p.setPen(QPen(QColor(230, 150, 0), 2));
        p.setBrush(QColor(255, 204, 0));
        p.drawPolygon(QPolygonF({QPointF(48, 2), QPointF(16, 46), QPointF(38, 46), QPointF(30, 78),
                                 QPointF(64, 30), QPointF(42, 30)}));
    });
    write_emoji("partying-face_1f973_20x20.png", [&](QPainter& p) {
        face(p);
        eyes(p, 36);
        smile(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(156, 39, 176));
        p.drawPolygon(QPolygonF({QPointF(30, 14), QPointF(54, 2), QPointF(50, 26)}));
        p.setBrush(QColor(33, 150, 243));
        p.drawEllipse(QPointF(12, 60), 4, 4);
        p.setBrush(QColor(244, 67, 54));
        p.drawEllipse(QPointF(70, 58), 4, 4);
    });
    write_emoji("play-button_25b6-fe0f_20x20.png", [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 152, 0));
        p.drawRoundedRect(QRectF(4, 4, 72, 72), 14, 14);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(28, 20), QPointF(60, 40), QPointF(28, 60)}));
    });
    write_emoji("red-heart_2764-fe0f_20x20.png", [&](QPainter& p) {
        QPainterPath heart;
        heart.moveTo(40, 72);
        heart.cubicTo(10, 50, 2, 34, 6, 22);
        heart.cubicTo(12, 6, 34, 6, 40, 22);
        heart.cubicTo(46, 6, 68, 6, 74, 22);
        heart.cubicTo(78, 34, 70, 50, 40, 72);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(229, 57, 53));
        p.drawPath(heart);
    });
    write_emoji("rocket_1f680_20x20.png", [&](QPainter& p) {
        // The rocket is drawn upright around (0,0); translating to the centre and rotating 45°
        // clockwise (y points down) tilts its nose to the upper right.
        p.save();
        p.translate(40, 40);
        p.rotate(45);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(244, 67, 54));
        p.drawPolygon(QPolygonF({QPointF(-12, 14), QPointF(-24, 28), QPointF(-10, 26)}));
        p.drawPolygon(QPolygonF({QPointF(12, 14), QPointF(24, 28), QPointF(10, 26)}));
        p.setBrush(QColor(236, 239, 241));
        QPainterPath body;
        body.moveTo(0, -36);
        body.cubicTo(16, -22, 14, 10, 10, 26);
        body.lineTo(-10, 26);
        body.cubicTo(-14, 10, -16, -22, 0, -36);
        p.drawPath(body);
        p.setBrush(QColor(33, 150, 243));
        p.drawEllipse(QPointF(0, -8), 6, 6);
        p.setBrush(QColor(255, 152, 0));
        p.drawEllipse(QRectF(-6, 26, 12, 12));
        p.restore();
    });
    write_emoji("smiling-face-with-sunglasses_1f60e_20x20.png", [&](QPainter& p) {
        face(p);
        smile(p);
        p.setPen(QPen(QColor(30, 30, 30), 3));
        p.drawLine(QPointF(12, 28), QPointF(68, 28));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 30));
        p.drawRoundedRect(QRectF(16, 26, 20, 14), 5, 5);
        p.drawRoundedRect(QRectF(44, 26, 20, 14), 5, 5);
    });
    write_emoji("thumbs-up-sign_1f44d_20x20.png", [&](QPainter& p) {
        p.setPen(QPen(QColor(200, 140, 20), 2));
        p.setBrush(QColor(255, 204, 51));
        QPainterPath hand;
        hand.moveTo(26, 34);
        hand.lineTo(38, 10);
        hand.cubicTo(44, 4, 52, 8, 48, 20);
        hand.lineTo(46, 30);
        hand.lineTo(66, 30);
        hand.cubicTo(74, 32, 74, 40, 68, 42);
        hand.cubicTo(74, 46, 72, 54, 66, 56);
        hand.cubicTo(70, 60, 68, 68, 60, 70);
        hand.lineTo(26, 70);
        hand.closeSubpath();
        p.drawPath(hand);
        p.setBrush(QColor(255, 183, 77));
        p.drawRect(QRectF(10, 34, 14, 38));
    });
    write_emoji("waving-hand-sign_1f44b_20x20.png", [&](QPainter& p) {
        p.save();
        p.translate(40, 44);
        p.rotate(-20);
        p.setPen(QPen(QColor(200, 140, 20), 2));
        p.setBrush(QColor(255, 204, 51));
        // Four fingers 10 px apart; the first is set 8 px lower, starting at y -26 instead of -34,
        // as a thumb.
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(-20 + i * 10, -34 + (i == 0 ? 8 : 0), 9, 36), 4, 4);
        p.drawRoundedRect(QRectF(-22, -4, 44, 32), 12, 12);
        p.restore();
        p.setPen(QPen(QColor(33, 150, 243), 3, Qt::SolidLine, Qt::RoundCap));
        // A quarter arc from 0° to 90° at the top right, as a motion mark.
        p.drawArc(QRectF(58, 4, 18, 18), 0, 90 * 16);
    });
    write_emoji("winking-face_1f609_20x20.png", [&](QPainter& p) {
        face(p);
        smile(p);
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        p.drawEllipse(QPointF(28, 30), 5, 6.5);
        p.setPen(QPen(dark, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(46, 31), QPointF(58, 31));
    });
}

// The colour picker's close mark: a dark grey cross on a transparent ground. Qt's ICO writer
// stores it in the plain bitmap form (header, 32-bit pixels, transparency mask). The picker
// keeps its own bundle beside its unit, apart from the main one.
void write_picker_exit_icon() {
    // A 128 px image with two 18 px round-capped strokes between 34 and 94 on both axes.
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 18, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(34, 34), QPointF(94, 94));
        p.drawLine(QPointF(94, 34), QPointF(34, 94));
    }
    // The path climbs out of the resources folder, so the source tree's src folder must sit beside
    // it.
    image.save(out("../src/ui_managment/ui_functions/color_picker/exit.ico"), "ICO");
}

// A contact sheet of every vector icon on the splash colour, to look at them side by side.
void write_contact_sheet(const QString& path) {
    // Files only, sorted by name, so cell order is stable between runs.
    const QStringList icons = QDir(out("svg_icons")).entryList({"*.svg"}, QDir::Files, QDir::Name);
    const int cell = 72, cols = 8;
    // Rows round up: 17 icons give (17 + 7) / 8 = 3 rows, a sheet 576 by 216.
    QImage sheet(cols * cell, int((icons.size() + cols - 1) / cols) * cell, QImage::Format_RGB32);
    sheet.fill(QColor(27, 27, 28));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < icons.size(); ++i) {
        // Each 72 px cell holds a 48 px icon at offset 12,8, with its name below at y + 58, cut to
        // 14 characters.
        const QRectF box((i % cols) * cell + 12, (i / cols) * cell + 8, 48, 48);
        render_svg(p, "svg_icons/" + icons[i], box);
        p.setPen(QColor(120, 120, 120));
        p.setFont(QFont("DejaVu Sans", 5));
        p.drawText(QRectF((i % cols) * cell, (i / cols) * cell + 58, cell, 12), Qt::AlignCenter,
                   icons[i].left(14));
    }
    p.end();
    sheet.save(path);
}

} // namespace

// The application object exists before any painting so fonts and image plugins are available; a
// missing folder argument ends with code 2.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_resources <resources folder> [contact-sheet.png]\n");
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    write_icon();
    // The 240 px backdrop is written twice under two names, and a 1280 px one for the large logo.
    save_rgb(dark_backdrop(240, true), "splashscreen240240.png");
    save_rgb(dark_backdrop(240, true), "splashscreen.png");
    save_rgb(dark_backdrop(1280, true), "Varionne12801280.png");
    write_check_mark();
    write_placeholder();
    write_partner_logo();
    write_emojis();
    write_picker_exit_icon();
    // The contact sheet is optional and written only when a second argument names its file.
    if (argc > 2)
        write_contact_sheet(QString::fromLocal8Bit(argv[2]));
    return 0;
}
