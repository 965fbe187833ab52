// Three-lobe Lanczos resampling of 8-bit images, separable, with the filter widened by the
// reduction factor so that every source pixel contributes to a reduced image. The arithmetic is
// the one of the 8-bit imaging libraries in wide use (fixed-point weights, 8-bit passes), so that
// a frame reduced here gives the same samples, and the same letter, as it does there.
#pragma once

#include <cstdint>
#include <vector>

namespace fingerprinting {

// An 8-bit image with 1 (grey) or 3 (red, green, blue) interleaved channels, rows top to bottom.
struct SampleImage {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> samples;

    std::uint8_t at(int x, int y, int channel) const {
        return samples[(static_cast<std::size_t>(y) * width + x) * channels + channel];
    }
};

// The Lanczos kernel with three lobes: sinc(x) * sinc(x / 3) inside |x| < 3, else 0.
double lanczos3(double x);

// `source` resized to `width` by `height` (both at least 1, and `source` not empty; otherwise
// std::invalid_argument): first across every row, then down every column of that result. Each
// pass weighs its taps with the normalised kernel in fixed point (22 fraction bits) and gives
// 8-bit samples, rounded and clamped to 0..255 before the next pass reads them.
SampleImage lanczos_resize(const SampleImage& source, int width, int height);

} // namespace fingerprinting
