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

// Weights are integers with this many fraction bits, as in the 8-bit libraries whose samples we
// must match; the sums are 64-bit, so no weight table can make them overflow.
constexpr int kWeightBits = 22;
constexpr std::int64_t kHalf = std::int64_t{1} << (kWeightBits - 1);

// The taps of one output position along one axis.
struct Taps {
    std::size_t first = 0;
    std::vector<std::int32_t> weights;
};

std::vector<Taps> taps_for(int in_size, int out_size) {
    const double scale = static_cast<double>(in_size) / out_size;
    // When reducing, the kernel is stretched by the reduction factor: a low-pass filter that
    // lets every source pixel count instead of sampling a few of them.
    const double filter_scale = std::max(scale, 1.0);
    const double support = kLobes * filter_scale;
    std::vector<Taps> all(static_cast<std::size_t>(out_size));
    std::vector<double> weights;
    for (int i = 0; i < out_size; ++i) {
        const double center = (i + 0.5) * scale;
        // The source pixels whose centres lie within the support.
        const int lo = std::max(0, static_cast<int>(center - support + 0.5));
        const int hi = std::min(in_size, static_cast<int>(center + support + 0.5));
        weights.clear();
        double sum = 0.0;
        for (int x = lo; x < hi; ++x) {
            const double w = lanczos3((x + 0.5 - center) / filter_scale);
            weights.push_back(w);
            sum += w;
        }
        Taps& taps = all[static_cast<std::size_t>(i)];
        taps.first = static_cast<std::size_t>(lo);
        taps.weights.reserve(weights.size());
        for (const double w : weights) {
            const double normalised = sum != 0.0 ? w / sum : w;
            // std::lround rounds halves away from zero.
            taps.weights.push_back(
                static_cast<std::int32_t>(std::lround(std::ldexp(normalised, kWeightBits))));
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

// A fixed-point sum back to a sample: round, drop the fraction bits (an arithmetic shift, so a
// negative sum stays negative) and clamp.
std::uint8_t to_sample(std::int64_t sum) {
    return static_cast<std::uint8_t>(
        std::clamp<std::int64_t>((sum + kHalf) >> kWeightBits, 0, 255));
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
    const std::vector<Taps>& across = cached_taps(cache, source.width, width);
    const std::vector<Taps>& down = cached_taps(cache, source.height, height);

    // Across every row first; the result is 8-bit, as the second pass must see it.
    const std::size_t in_row = static_cast<std::size_t>(source.width) * channels;
    const std::size_t out_row = static_cast<std::size_t>(width) * channels;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(source.height) * out_row);
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* in = &source.samples[static_cast<std::size_t>(y) * in_row];
        std::uint8_t* out = &rows[static_cast<std::size_t>(y) * out_row];
        for (int x = 0; x < width; ++x) {
            const Taps& taps = across[static_cast<std::size_t>(x)];
            const std::uint8_t* first = in + taps.first * channels;
            for (int c = 0; c < channels; ++c) {
                std::int64_t sum = 0;
                for (std::size_t k = 0; k < taps.weights.size(); ++k) {
                    sum += std::int64_t{taps.weights[k]} * first[k * channels + c];
                }
                out[static_cast<std::size_t>(x) * channels + c] = to_sample(sum);
            }
        }
    }

    // Then down, whole rows at a time: every sample of a row is an independent sum, which keeps
    // the processor's adders busy.
    SampleImage result;
    result.width = width;
    result.height = height;
    result.channels = channels;
    result.samples.resize(static_cast<std::size_t>(height) * out_row);
    std::vector<std::int64_t> sums(out_row);
    for (int y = 0; y < height; ++y) {
        const Taps& taps = down[static_cast<std::size_t>(y)];
        std::fill(sums.begin(), sums.end(), 0);
        for (std::size_t k = 0; k < taps.weights.size(); ++k) {
            const std::int64_t w = taps.weights[k];
            const std::uint8_t* in = &rows[(taps.first + k) * out_row];
            for (std::size_t i = 0; i < out_row; ++i) {
                sums[i] += w * in[i];
            }
        }
        std::uint8_t* out = &result.samples[static_cast<std::size_t>(y) * out_row];
        for (std::size_t i = 0; i < out_row; ++i) {
            out[i] = to_sample(sums[i]);
        }
    }
    return result;
}

} // namespace fingerprinting
