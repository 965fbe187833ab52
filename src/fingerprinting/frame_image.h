// Reading a frame file into 8-bit samples, and its ITU-R 601-2 luminance.
#pragma once

#include "fingerprinting/lanczos_resampler.h"

#include <QString>

namespace fingerprinting {

// The image at `path` in its own colour form: one channel for a greyscale image, else red,
// green and blue (alpha dropped). Throws ImageReadError for a missing or undecodable file.
SampleImage read_image_samples(const QString& path);

// 8-bit greyscale by the ITU-R 601-2 luma weights in 16-bit fixed point,
// L = (R*19595 + G*38470 + B*7471 + 0x8000) >> 16; grey stays as it is.
SampleImage to_luminance(const SampleImage& image);

} // namespace fingerprinting
