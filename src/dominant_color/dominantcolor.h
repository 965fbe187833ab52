// The dominant colour of an image as one letter: r, g, b, l (no single strongest channel) or n.
#pragma once

#include "fingerprinting/lanczos_resampler.h"

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>

#include <array>

namespace dominant_color {

inline const QString TITLE = QStringLiteral("dominant_color");
inline const QString DESCRIPTION =
    QStringLiteral("Find dominant aka most common color of any image.");
inline const QString VERSION = QStringLiteral("1.0.1");

class DominantColor {
public:
    // Side of the square the image is reduced to, and the margin (percent of the classified
    // pixels) by which a colour must lead the other two. Constants: several threads classify
    // frames at once, and every one of them must read the same values.
    static constexpr int resize_value = 16;
    static constexpr int minimum_percent_difference_of_rgb = 10;

    // Classifies the image file; throws fingerprinting::ImageReadError when it cannot be read.
    explicit DominantColor(const QString& image_path);
    // Classifies the already decoded samples of the file at `image_path`.
    DominantColor(const QString& image_path, const fingerprinting::SampleImage& image);

    QString image_path;
    QString dominant_color;
    int r = 0;
    int g = 0;
    int b = 0;
    int l = 0;
    int total_pixels = 0;
    // The class of every pixel in column order (first column top to bottom, then the next).
    QList<QChar> dominant_color_of_pixels_of_image_array;
    QMap<QChar, int> counter;
    int mpd = 0;
    std::array<int, 3> rgb{};
    std::array<int, 4> rgbl{};

    // The letter alone.
    QString to_string() const { return dominant_color; }
    // "DominantColor(r:.. g:.. b:.. l:..; dominant_color:..; resize_value:..; ...)".
    QString repr() const;

    static QChar dominant_color_of_pixel(int red, int green, int blue, int alpha = 255);

private:
    void set_dominat_color_of_image();
    void set_rgbl_value_of_image();
};

} // namespace dominant_color
