// The collage's arithmetic that needs no build: the visible part of a scaled layer on the canvas,
// and the shares of the running time between the checkpoints of a moving collage.
#pragma once

#include "number_text.h"
#include "random_source.h"

#include <cstdint>
#include <vector>

namespace video_processing {

// Where a layer of `original_width` x `original_height` source pixels, scaled to
// `target_scaled_width` x `target_scaled_height`, has its top-left corner on a canvas of
// `canvas_width` x `canvas_height` (the position may lie outside it). Whole or real, as the
// caller has them: the kinds carry into the result.
struct CropAndScaleArguments {
    Number original_width;
    Number original_height;
    Number target_scaled_width;
    Number target_scaled_height;
    Number overlay_x;
    Number overlay_y;
    Number canvas_width;
    Number canvas_height;
};

// The source rectangle that stays visible, the size to scale it to and where it goes.
struct CropAndScale {
    bool need_crop = false;
    // Whole numbers, clamped into the source.
    Number crop_x;
    Number crop_y;
    Number crop_w;
    Number crop_h;
    // Whole numbers, not clamped: a layer wholly outside the canvas gets a width or height of 0
    // or less.
    Number final_width;
    Number final_height;
    // The position itself when it is positive (with its kind), else the whole number 0.
    Number new_overlay_x;
    Number new_overlay_y;
};

// Also writes four lines to the console: the scale factors, the visible area, the crop and the
// final size. Throws CommandBuildError, before any line, for a source or target size of 0 (the
// crop would divide by zero), and platform::Error for a crop edge that no whole number holds.
CropAndScale calculate_efficient_crop_and_scale(const CropAndScaleArguments& arguments);

// The `num_pairs` - 1 durations of the moves between consecutive checkpoints: each the even share
// of `video_duration` times 1 + a percentage drawn uniformly between the two bounds / 100 (at
// least 0.01), then all scaled so that they add up to `video_duration`. One real draw per move,
// in order. Throws CommandBuildError for fewer than 2 pairs and for a duration of 0 (the shares
// would divide by zero).
std::vector<Number> generate_random_transition_durations(const Number& video_duration,
                                                         std::int64_t num_pairs,
                                                         const Number& min_percentage = -99,
                                                         const Number& max_percentage = 99,
                                                         RandomSource& random = process_random());
// The same with the default bounds, -99 and 99, drawn from `random`.
inline std::vector<Number> generate_random_transition_durations(const Number& video_duration,
                                                                std::int64_t num_pairs,
                                                                RandomSource& random) {
    return generate_random_transition_durations(video_duration, num_pairs, -99, 99, random);
}

} // namespace video_processing
