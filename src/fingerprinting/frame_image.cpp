// Frame decoding with Qt's image readers into plain samples for the resampler.
#include "fingerprinting/frame_image.h"

#include "fingerprinting/system_errors.h"

#include <QImage>
#include <QImageReader>

#include <cstring>

namespace fingerprinting {

namespace {

bool is_greyscale(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return true;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        // A palette image is grey only when its palette is: two colours need not be black and
        // white.
        return image.isGrayscale();
    default:
        return false;
    }
}

} // namespace

SampleImage read_image_samples(const QString& path) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
        throw ImageReadError(
            QStringLiteral("cannot identify image file '%1': %2").arg(path, reader.errorString()));
    }
    SampleImage samples;
    samples.width = image.width();
    samples.height = image.height();
    if (is_greyscale(image)) {
        image = image.convertToFormat(QImage::Format_Grayscale8);
        samples.channels = 1;
    } else {
        image = image.convertToFormat(QImage::Format_RGB888);
        samples.channels = 3;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(samples.width) * samples.channels;
    samples.samples.resize(row_bytes * samples.height);
    for (int y = 0; y < samples.height; ++y) {
        std::memcpy(&samples.samples[row_bytes * y], image.constScanLine(y), row_bytes);
    }
    return samples;
}

SampleImage to_luminance(const SampleImage& image) {
    if (image.channels == 1) {
        return image;
    }
    SampleImage grey;
    grey.width = image.width;
    grey.height = image.height;
    grey.channels = 1;
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    grey.samples.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const unsigned r = image.samples[i * image.channels];
        const unsigned g = image.samples[i * image.channels + 1];
        const unsigned b = image.samples[i * image.channels + 2];
        // The ITU-R 601-2 weights in 16-bit fixed point (they add up to 65536), rounded: the
        // decimal form rounds 9,040 colours the other way, and the letters follow the grey.
        grey.samples[i] =
            static_cast<std::uint8_t>((r * 19595 + g * 38470 + b * 7471 + 0x8000) >> 16);
    }
    return grey;
}

} // namespace fingerprinting
