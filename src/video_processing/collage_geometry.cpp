// The visible-area crop of a collage layer and the transition durations of a moving collage.
#include "video_processing/collage_geometry.h"

#include "console_line.h"
#include "video_processing/command_build_error.h"

#include <cmath>

namespace video_processing {

namespace {

// Like the settings' own arithmetic: the kind stays, and on a tie the first operand is the
// result, so max(0, 0.0) is the whole 0.
Number min_of(const Number& a, const Number& b) {
    // On a tie the first operand is returned, which keeps its kind (whole or real).
    return b < a ? b : a;
}

Number max_of(const Number& a, const Number& b) {
    return b > a ? b : a;
}

// Whole values are negated to keep their kind; a real value goes through fabs.
Number abs_of(const Number& value) {
    if (value.is_whole())
        return value < Number(0) ? -value : value;
    return Number(std::fabs(value.as_double()));
}

QString size_text(const Number& width, const Number& height) {
    return number_text(width) + QLatin1Char('x') + number_text(height);
}

} // namespace

CropAndScale calculate_efficient_crop_and_scale(const CropAndScaleArguments& arguments) {
    const Number& original_width = arguments.original_width;
    const Number& original_height = arguments.original_height;
    const Number& target_width = arguments.target_scaled_width;
    const Number& target_height = arguments.target_scaled_height;
    const Number& overlay_x = arguments.overlay_x;
    const Number& overlay_y = arguments.overlay_y;
    const Number& canvas_width = arguments.canvas_width;
    const Number& canvas_height = arguments.canvas_height;

    // A zero source size would divide by zero in the scale factors.
    if (original_width == Number(0) || original_height == Number(0))
        throw CommandBuildError(
            QStringLiteral("A collage layer from a source of %1 pixels cannot be cropped: a size "
                           "of 0 divides by zero")
                .arg(size_text(original_width, original_height)));
    // A source of 1920x1080 scaled to 960x540 gives factors of 0.5 and 0.5.
    const Number scale_x = target_width / original_width;
    const Number scale_y = target_height / original_height;
    // The crop goes back through the scale factors, so a factor of 0 divides by zero as well.
    if (scale_x == Number(0) || scale_y == Number(0))
        throw CommandBuildError(
            QStringLiteral("A collage layer scaled to %1 pixels cannot be cropped: a size of 0 "
                           "divides by zero")
                .arg(size_text(target_width, target_height)));

    // A negative overlay position hides that many scaled pixels: an overlay_x of -100 makes
    // visible_left 100.
    const Number visible_left = overlay_x < Number(0) ? abs_of(overlay_x) : Number(0);
    const Number visible_top = overlay_y < Number(0) ? abs_of(overlay_y) : Number(0);
    const auto visible_extent = [](const Number& position, const Number& target,
                                   const Number& hidden, const Number& canvas) {
        // A layer that runs past the far edge keeps canvas - position when it starts on the canvas
        // (x 1000, width 500, canvas 1280 gives 280), or the part after the hidden one, capped at
        // the canvas, when it starts before it; otherwise it keeps target - hidden (x -100, width
        // 500 gives 400).
        if (position + target > canvas) {
            if (position >= Number(0))
                return canvas - position;
            return min_of(target - hidden, canvas);
        }
        return target - hidden;
    };
    const Number visible_width =
        visible_extent(overlay_x, target_width, visible_left, canvas_width);
    const Number visible_height =
        visible_extent(overlay_y, target_height, visible_top, canvas_height);

    // Scaled pixels go back to source pixels through the scale factor and are truncated: a
    // visible_left of 100 at 0.5 gives a crop x of 200.
    const Number crop_x_original = (visible_left / scale_x).trunc_whole();
    const Number crop_y_original = (visible_top / scale_y).trunc_whole();
    const Number crop_w_original = (visible_width / scale_x).trunc_whole();
    const Number crop_h_original = (visible_height / scale_y).trunc_whole();

    CropAndScale result;
    // The crop origin stays within the source, and the crop size is kept at least 1 and short of
    // the far edge: a crop x of 200 and width of 2000 on a 1920 source give a width of 1720.
    result.crop_x = max_of(Number(0), min_of(crop_x_original, original_width - Number(1)));
    result.crop_y = max_of(Number(0), min_of(crop_y_original, original_height - Number(1)));
    result.crop_w = max_of(Number(1), min_of(crop_w_original, original_width - result.crop_x));
    result.crop_h = max_of(Number(1), min_of(crop_h_original, original_height - result.crop_y));
    result.final_width = visible_width.trunc_whole();
    result.final_height = visible_height.trunc_whole();
    // The cropped picture starts at the visible edge, so a negative overlay position becomes 0.
    result.new_overlay_x = max_of(Number(0), overlay_x);
    result.new_overlay_y = max_of(Number(0), overlay_y);
    // need_crop is false only when the crop covers the whole source.
    result.need_crop = !(result.crop_x == Number(0) && result.crop_y == Number(0) &&
                         result.crop_w == original_width && result.crop_h == original_height);

    write_console_line(QStringLiteral("  Scale factor: ") + fixed_text(scale_x.as_double(), 4) +
                       QStringLiteral(" x ") + fixed_text(scale_y.as_double(), 4));
    write_console_line(QStringLiteral("  Visible area (scaled): left=%1, top=%2, w=%3, h=%4")
                           .arg(number_text(visible_left), number_text(visible_top),
                                number_text(visible_width), number_text(visible_height)));
    write_console_line(QStringLiteral("  Crop (original): x=%1, y=%2, w=%3, h=%4")
                           .arg(number_text(result.crop_x), number_text(result.crop_y),
                                number_text(result.crop_w), number_text(result.crop_h)));
    write_console_line(QStringLiteral("  Final scale: ") +
                       size_text(result.final_width, result.final_height));
    return result;
}

std::vector<Number> generate_random_transition_durations(const Number& video_duration,
                                                         std::int64_t num_pairs,
                                                         const Number& min_percentage,
                                                         const Number& max_percentage,
                                                         RandomSource& random) {
    // Fewer than two checkpoints would make no move and leave the even share below dividing by
    // zero.
    if (num_pairs < 2)
        throw CommandBuildError(
            QStringLiteral("Transition durations need at least 2 checkpoints, not %1: the even "
                           "share would divide by zero")
                .arg(static_cast<qlonglong>(num_pairs)));
    const Number num_transitions = Number(num_pairs) - Number(1);
    // 10 seconds over 3 pairs gives 2 moves with an even share of 5 seconds each.
    const Number base_duration = video_duration / num_transitions;

    std::vector<Number> random_factors;
    for (std::int64_t i = 1; i < num_pairs; ++i) {
        // Each percentage lies between min and max as random.uniform() places it; factor is 1 +
        // percentage/100, kept at no less than 0.01, so -150 % gives 0.01 instead of -0.5.
        const Number percentage =
            min_percentage + (max_percentage - min_percentage) * Number(random.uniform());
        const Number factor = Number(1) + percentage / Number(100);
        random_factors.push_back(max_of(Number(0.01), factor));
    }

    std::vector<Number> raw_durations;
    Number total_raw(0);
    for (const Number& factor : random_factors) {
        raw_durations.push_back(base_duration * factor);
        total_raw = total_raw + raw_durations.back();
    }
    // A video duration of 0 makes every raw share 0, and the rescaling below would then divide by
    // zero.
    if (total_raw == Number(0))
        throw CommandBuildError(
            QStringLiteral("Transition durations cannot share out a duration of %1 s: their sum "
                           "is 0 and the scaling would divide by zero")
                .arg(number_text(video_duration)));

    std::vector<Number> normalized_durations;
    // The raw shares are rescaled so that they add up to the video duration: raw 5.5 and 4.7 with
    // a total of 10.2 become about 5.39 and 4.61 for 10 seconds.
    for (const Number& duration : raw_durations)
        normalized_durations.push_back((duration * video_duration) / total_raw);
    return normalized_durations;
}

} // namespace video_processing
