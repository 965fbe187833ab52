// Separable three-lobe Lanczos resampler for the small frames of a fingerprint.
#include "fingerprinting/lanczos_resampler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

namespace fingerprinting {

namespace {

constexpr double kLobes = 3.0;

// The taps of one output position along one axis.
struct Taps {
    std::size_t first = 0;
    std::vector<double> weights;
};

std::vector<Taps> taps_for(int in_size, int out_size) {
    const double scale = static_cast<double>(in_size) / out_size;
    // When reducing, the kernel is stretched by the reduction factor: a low-pass filter that
    // lets every source pixel count instead of sampling a few of them.
    const double filter_scale = std::max(scale, 1.0);
    const double support = kLobes * filter_scale;
    std::vector<Taps> all(static_cast<std::size_t>(out_size));
    for (int i = 0; i < out_size; ++i) {
        const double center = (i + 0.5) * scale;
        const int lo = std::max(0, static_cast<int>(std::floor(center - support)));
        const int hi = std::min(in_size, static_cast<int>(std::ceil(center + support)));
        Taps& taps = all[static_cast<std::size_t>(i)];
        taps.first = static_cast<std::size_t>(lo);
        double sum = 0.0;
        for (int x = lo; x < hi; ++x) {
            const double w = lanczos3((x + 0.5 - center) / filter_scale);
            taps.weights.push_back(w);
            sum += w;
        }
        if (sum != 0.0) {
            for (double& w : taps.weights) {
                w /= sum;
            }
        }
    }
    return all;
}

// The frames of a fingerprint all have the same size, so each thread keeps the few tap tables
// it has needed instead of evaluating the kernel again for every frame.
using TapCache = std::map<std::pair<int, int>, std::vector<Taps>>;

TapCache& thread_tap_cache() {
    thread_local TapCache cache;
    // Pruned only here, before a resize looks up its two tables: a map keeps references to
    // its entries valid while others are added, so both stay usable for the whole resize.
    if (cache.size() > 16) {
        cache.clear();
    }
    return cache;
}

const std::vector<Taps>& cached_taps(TapCache& cache, int in_size, int out_size) {
    auto it = cache.find({in_size, out_size});
    if (it == cache.end()) {
        it = cache.emplace(std::pair{in_size, out_size}, taps_for(in_size, out_size)).first;
    }
    return it->second;
}

std::uint8_t to_sample(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::floor(value + 0.5), 0.0, 255.0));
}

} // namespace

double lanczos3(double x) {
    x = std::fabs(x);
    if (x < 1e-12) {
        return 1.0;
    }
    if (x >= kLobes) {
        return 0.0;
    }
    const double px = std::numbers::pi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

SampleImage lanczos_resize(const SampleImage& source, int width, int height) {
    if (width < 1 || height < 1 || source.width < 1 || source.height < 1 || source.channels < 1 ||
        source.samples.size() !=
            static_cast<std::size_t>(source.width) * source.height * source.channels) {
        throw std::invalid_argument("lanczos_resize: empty image or target size");
    }
    const int channels = source.channels;
    TapCache& cache = thread_tap_cache();
    const std::vector<Taps>& down = cached_taps(cache, source.height, height);
    const std::vector<Taps>& across = cached_taps(cache, source.width, width);

    // Vertical pass first, whole rows at a time: every sample of a row is an independent sum,
    // which keeps the processor's adders busy. Full precision in between, so that the two
    // passes round only once.
    const std::size_t row_size = static_cast<std::size_t>(source.width) * channels;
    std::vector<double> rows(static_cast<std::size_t>(height) * row_size, 0.0);
    for (int y = 0; y < height; ++y) {
        const Taps& taps = down[static_cast<std::size_t>(y)];
        double* out = &rows[static_cast<std::size_t>(y) * row_size];
        for (std::size_t k = 0; k < taps.weights.size(); ++k) {
            const double w = taps.weights[k];
            const std::uint8_t* in = &source.samples[(taps.first + k) * row_size];
            for (std::size_t i = 0; i < row_size; ++i) {
                out[i] += w * in[i];
            }
        }
    }

    SampleImage result;
    result.width = width;
    result.height = height;
    result.channels = channels;
    result.samples.resize(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        const double* in = &rows[static_cast<std::size_t>(y) * row_size];
        for (int x = 0; x < width; ++x) {
            const Taps& taps = across[static_cast<std::size_t>(x)];
            std::uint8_t* out =
                &result.samples[(static_cast<std::size_t>(y) * width + x) * channels];
            for (int c = 0; c < channels; ++c) {
                double sum = 0.0;
                for (std::size_t k = 0; k < taps.weights.size(); ++k) {
                    sum += taps.weights[k] * in[(taps.first + k) * channels + c];
                }
                out[c] = to_sample(sum);
            }
        }
    }
    return result;
}

} // namespace fingerprinting
