// Dominant-colour classification of one frame: reduce to a small square, class every pixel by
// its strongest channel, and let the counts decide.
#include "dominant_color/dominantcolor.h"

#include "fingerprinting/frame_image.h"

namespace dominant_color {

DominantColor::DominantColor(const QString& path)
    : DominantColor(path, fingerprinting::read_image_samples(path)) {}

DominantColor::DominantColor(const QString& path, const fingerprinting::SampleImage& image)
    : image_path(path) {
    constexpr int side = resize_value;
    static_assert(side >= 1, "the image is reduced to at least one pixel");
    // Reduced in the image's own colour form; a grey image then reads as R = G = B.
    const fingerprinting::SampleImage resized = fingerprinting::lanczos_resize(image, side, side);

    total_pixels = 0;
    dominant_color_of_pixels_of_image_array.reserve(side * side);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const int red = resized.at(i, j, 0);
            const int green = resized.channels == 3 ? resized.at(i, j, 1) : red;
            const int blue = resized.channels == 3 ? resized.at(i, j, 2) : red;
            dominant_color_of_pixels_of_image_array.append(
                dominant_color_of_pixel(red, green, blue, 255));
            ++total_pixels;
        }
    }
    for (const QChar letter : dominant_color_of_pixels_of_image_array) {
        ++counter[letter];
    }
    set_rgbl_value_of_image();
    set_dominat_color_of_image();
    rgb = {r, g, b};
    rgbl = {r, g, b, l};
}

QString DominantColor::repr() const {
    return QStringLiteral("DominantColor(r:%1 g:%2 b:%3 l:%4; dominant_color:%5; resize_value:%6; "
                          "minimum_percent_difference_of_rgb:%7)")
        .arg(r)
        .arg(g)
        .arg(b)
        .arg(l)
        .arg(dominant_color)
        .arg(resize_value)
        .arg(minimum_percent_difference_of_rgb);
}

QChar DominantColor::dominant_color_of_pixel(int red, int green, int blue, int /*alpha*/) {
    if (red > green && red > blue) {
        return QLatin1Char('r');
    }
    if (green > blue && green > red) {
        return QLatin1Char('g');
    }
    if (blue > red && blue > green) {
        return QLatin1Char('b');
    }
    return QLatin1Char('l');
}

void DominantColor::set_rgbl_value_of_image() {
    r = counter.value(QLatin1Char('r'), 0);
    g = counter.value(QLatin1Char('g'), 0);
    b = counter.value(QLatin1Char('b'), 0);
    l = counter.value(QLatin1Char('l'), 0);
}

void DominantColor::set_dominat_color_of_image() {
    mpd = static_cast<int>(total_pixels * (minimum_percent_difference_of_rgb / 100.0));
    // "l" is the most frequent class only when it beats every other class outright; on a tie
    // the colour margins below decide.
    if (l > r && l > g && l > b) {
        dominant_color = QStringLiteral("l");
    } else if (r - mpd > g && r - mpd > b) {
        dominant_color = QStringLiteral("r");
    } else if (g - mpd > b && g - mpd > r) {
        dominant_color = QStringLiteral("g");
    } else if (b - mpd > r && b - mpd > g) {
        dominant_color = QStringLiteral("b");
    } else {
        dominant_color = QStringLiteral("n");
    }
}

} // namespace dominant_color
