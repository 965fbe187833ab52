// The ranges the command builder accepts for the settings values it draws from or passes on: the
// ranges of the settings form's controls, narrowed where FFmpeg or the builder's arithmetic needs
// it, so that no value of the form's reach makes FFmpeg refuse the command, run without end, or
// the build divide by zero.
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

// Every number the settings hold, where nothing narrower applies.
inline constexpr ValueRange any_number{-1000000000, 1000000000};

// Percent, the -50 to 50 sliders: eq's brightness of ±0.5 and contrast of 0.5 to 1.5.
inline constexpr ValueRange brightness{-50, 50};
inline constexpr ValueRange contrast{-50, 50};
// Percent of the strongest change, the -100 to 100 slider: the whole of unsharp's amount range,
// -2 to 5.
inline constexpr ValueRange sharpness{-100, 100};
// Percent opacity of the grid lines, the 1 to 30 slider.
inline constexpr ValueRange grid_opacity{1, 30};
// Pixels, the 1 to 500 sliders.
inline constexpr ValueRange grid_cell_size{1, 500};
// The noise filter's strength, the 1 to 50 slider.
inline constexpr ValueRange noise{1, 50};
// Percent, the -50 to 50 sliders. The length change keeps the speed factor from 0.5 to 1.5, so
// atempo (0.5 to 100) takes its inverse; the zoom keeps the picture from half to one and a half
// times its size; the volume from half to one and a half times its level.
inline constexpr ValueRange video_length{-50, 50};
inline constexpr ValueRange zoom{-50, 50};
inline constexpr ValueRange volume{-50, 50};
// Seconds, the 1 to 30 slider.
inline constexpr ValueRange fade_in{1, 30};
// Pixels, the 1 to 100 slider.
inline constexpr ValueRange text_size{1, 100};
// Degrees, the -180 to 180 sliders of the watermark and the collage layers.
inline constexpr ValueRange rotation{-180, 180};
// Percent opacity, the 1 to 100 sliders and 0, wholly transparent, which FFmpeg takes as well.
inline constexpr ValueRange opacity{0, 100};
// Percent size change, the -100 to 100 sliders without -100: a factor of 0 leaves no picture (a
// collage layer's crop would divide by zero, and FFmpeg's scale takes a size of 0 for the input's
// own).
inline constexpr ValueRange size_change{-99, 100};
// Percent volume change of the collage video's sound and of the additional audio, and the
// percent change of the collage's transition durations: the -100 to 100 sliders.
inline constexpr ValueRange sound_change{-100, 100};
inline constexpr ValueRange collage_speed{-100, 100};
// Frames per second, the frame-rate spin box: 0 or less FFmpeg refuses, and a rate far above any
// display's makes it duplicate frames without end.
inline constexpr ValueRange frame_rate{1, 240};

// The collage layers come from the producer window's layout, not from a control. A side of a layer
// in pixels, also after the normalisation: doubled by the largest size change and turned by 45°
// it stays within the picture area FFmpeg makes.
inline constexpr ValueRange layer_size{1, 4096};
// The frame size a layout was drawn for (0 or missing: none, so no normalisation).
inline constexpr ValueRange layer_original_size{1, 16384};
// FFmpeg parses expressions nested about a hundred deep, and a moving layer's expressions nest
// once per checkpoint.
inline constexpr std::size_t max_collage_pairs = 64;

// How deep maps and lists may nest in the settings: a path of more keys and list positions than
// this is refused before anything walks the value. The dictionaries of the settings form nest
// five deep.
inline constexpr std::size_t max_depth = 32;

} // namespace settings_ranges

} // namespace video_processing
