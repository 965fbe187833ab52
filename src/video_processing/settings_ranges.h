// The ranges the command builder accepts for the settings values it draws from or passes on. A
// value is refused only where FFmpeg would refuse the command built from it (or never finish it),
// or where the builder's own arithmetic would break; each bound says which. The settings form's
// controls are not the measure: the window that places them is the caller's, and its sliders may
// reach further than the defaults suggest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace video_processing {

// Both ends included.
struct ValueRange {
    std::int64_t low;
    std::int64_t high;
};

namespace settings_ranges {

// Every number the settings hold, where nothing narrower applies: within ±1e9 the builder's sums,
// products and whole parts stay exact in its 64-bit arithmetic and well inside FFmpeg's.
inline constexpr ValueRange any_number{-1000000000, 1000000000};

// The largest picture side FFmpeg takes: its size check refuses a picture of w × h pixels unless
// (8·w + 1024)·(h + 128) stays below 2³¹ ("Picture size WxH is invalid"), so no picture of
// 16256 × 16256 exists, and 16255 × 16255 is the largest square.
inline constexpr std::int64_t largest_picture_side = 16255;
// The most that FFmpeg's scale enlarges a picture in one direction: swscale refuses a step
// through the source finer than 10/65536 of a pixel, so a one-pixel picture grows to 6898 pixels
// and no further.
inline constexpr std::int64_t largest_enlargement = 6898;

// Percent of eq's brightness and contrast units: eq clamps both itself (brightness to ±1,
// contrast to ±1000), so any number serves.
inline constexpr ValueRange brightness = any_number;
inline constexpr ValueRange contrast = any_number;
// Percent of the strongest change: unsharp refuses an amount outside -2 to 5, which ±100 % give.
inline constexpr ValueRange sharpness{-100, 100};
// Percent opacity of the grid lines: a colour's alpha must lie within 0 and 1.
inline constexpr ValueRange grid_opacity{0, 100};
// Pixels: drawgrid and drawtext take any size, but below one pixel there is none (a cell of 0
// is the picture's own width, a text of size 0 is not drawn).
inline constexpr ValueRange grid_cell_size{1, any_number.high};
inline constexpr ValueRange text_size{1, any_number.high};
// The noise filter's strength, a whole number from 0 to 100; 100.5 is refused.
inline constexpr ValueRange noise{0, 100};
// Percent change of the copy's length: the sound follows with atempo=1/factor, and atempo takes
// tempos from 0.5 to 100, so the factor lies within 0.01 and 2.
inline constexpr ValueRange video_length{-99, 100};
// Seconds: fade and afade refuse a negative duration.
inline constexpr ValueRange fade_in{0, any_number.high};
// Percent volume change of the main sound, the collage video's and the additional audio: volume
// takes any factor.
inline constexpr ValueRange volume = any_number;
inline constexpr ValueRange sound_change = any_number;
// Degrees of the watermark and of the collage layers: rotate takes any angle.
inline constexpr ValueRange rotation = any_number;
// Percent opacity of the watermark: lut clips what it computes into the alpha range.
inline constexpr ValueRange watermark_opacity = any_number;
// Percent opacity of a collage layer: a moving layer's colorchannelmixer takes factors from -2
// to 2 (the alpha mask of a fixed layer takes any).
inline constexpr ValueRange layer_opacity{-200, 200};
// Percent size change of the watermark and of a collage layer: at -100 the picture shrinks to the
// smallest one FFmpeg takes, a pixel, and below -100 the factor would be a negative size, which
// FFmpeg's scale reads as "keep the aspect ratio"; above the top the factor enlarges more than
// FFmpeg's scale does, for any picture. Within the range a large picture may still grow beyond
// what FFmpeg can hold, and then the render fails at once.
inline constexpr ValueRange size_change{-100, (largest_enlargement - 1) * 100};
// Percent size change of the whole picture (the zoom): at -100 its sides shrink to the two
// pixels of the smallest even side. It blurs the picture with a radius of 20, which boxblur takes
// only from 80 pixels a side (the colour planes have half as many), and the top is the most that
// keeps the zoomed picture of such a source within the largest picture side.
inline constexpr ValueRange zoom{-100, 20219};
// Percent change of the collage's transition durations: every factor is raised to 0.01 at least,
// so any number serves.
inline constexpr ValueRange collage_speed = any_number;
// Frames per second, a whole number: 0 or less FFmpeg refuses. It takes any rate below 2³² and
// writes at most 1,001,000 frames a second whatever the rate asked, so a high rate makes a long
// render, not a refused one.
inline constexpr ValueRange frame_rate{1, any_number.high};

// A side of a collage layer in pixels, also after the normalisation: below one pixel FFmpeg's
// scale reads the size as 0, which keeps the input's size, and above the largest side no picture
// of the layer's own size exists. A layer that its size change makes too large for FFmpeg fails
// the render at once.
inline constexpr ValueRange layer_size{1, largest_picture_side};
// The frame size a layout was drawn for (0 or missing: none, so no normalisation).
inline constexpr ValueRange layer_original_size{1, any_number.high};
// A moving layer's expressions nest once per checkpoint, and FFmpeg's expression parser refuses
// an expression nested a hundred levels deep: it parses those of 97 checkpoints and refuses
// those of 98 ("Invalid argument").
inline constexpr std::size_t max_collage_pairs = 97;

// How deep maps and lists may nest in the values the builder copies whole (points, collage
// layers): a path of more keys and list positions than this is refused before anything copies or
// prints the value. The dictionaries of the settings form nest five deep.
inline constexpr std::size_t max_depth = 32;

} // namespace settings_ranges

} // namespace video_processing
