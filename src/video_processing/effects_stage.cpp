// The picture effects: one chain from [video_main_effects] to [video_to_text] with eq always and
// unsharp, hflip, drawgrid, noise, setpts and fade where switched on.
#include "video_processing/build_state.h"

namespace video_processing {

namespace {

// Formats a grid size for the record of chosen values: the number with no decimal places, followed
// by "px".
QString pixels(const Number& value) {
    return fixed_text(value.as_double(), 0) + QStringLiteral("px");
}

// Adds one drawgrid filter and records its colour, cell size and opacity under the random_grid_*
// keys. The colour stays black unless colour change is switched on, and then it is picked from the
// configured list.
void add_grid(BuildState& state, QStringList& filters) {
    const KeyPath grid = KeyPath("general") / "add_grid";
    QString colour = QStringLiteral("black");
    if (state.settings.boolean(grid / "change_color" / "status")) {
        colour = state.choose(state.settings.colours(grid / "change_color" / "list_of_colors"));
    }
    const KeyPath horizontal = grid / "change_horizontal_size";
    const KeyPath vertical = grid / "change_vertical_size";
    const bool horizontal_on = state.settings.boolean(horizontal / "status");
    const bool vertical_on = state.settings.boolean(vertical / "status");
    Number width;
    Number height;
    // With both sizes switched on, each is drawn on its own within grid_cell_size, so cells can be
    // rectangles.
    if (horizontal_on && vertical_on) {
        width = Number(state.draw_whole(horizontal, settings_ranges::grid_cell_size));
        height = Number(state.draw_whole(vertical, settings_ranges::grid_cell_size));
    } else if (horizontal_on || vertical_on) {
        width = Number(state.draw_whole(horizontal_on ? horizontal : vertical,
                                        settings_ranges::grid_cell_size));
        height = width;
    } else {
        width = Number(1) + Number(199) * Number(state.random.uniform());
        height = width;
    }
    // The opacity is drawn as a percentage and divided by 100 for FFmpeg's colour@alpha form, so
    // 40 becomes 0.4. The record multiplies it back to 40.
    const Number opacity = state.draw_real(grid, settings_ranges::grid_opacity) / Number(100);
    filters << QStringLiteral("drawgrid=width=%1:height=%2:thickness=1:color=%3@%4")
                   .arg(number_text(width), number_text(height), colour, number_text(opacity));
    state.set_chosen("random_grid_color", colour);
    state.set_chosen("random_grid_width", pixels(width));
    state.set_chosen("random_grid_height", pixels(height));
    state.set_chosen("random_grid_opacity", percent_text(opacity * Number(100)));
}

} // namespace

// Collects the filters in a fixed order and joins them with commas into one chain. fade comes
// after setpts in that chain, so its start and duration are measured on the retimed timestamps.
void add_effects_stage(BuildState& state) {
    const KeyPath general("general");
    const KeyPath video_only("video_only");
    QStringList filters;

    // These neutral values leave the picture unchanged, so the eq filter can always be added, even
    // with brightness and contrast both switched off.
    Number brightness(0);
    Number contrast(1);
    if (state.settings.boolean(general / "brightness" / "status")) {
        brightness =
            state.draw_coefficient(general / "brightness", settings_ranges::brightness, Number(0));
        // Brightness is recorded as a signed percentage: a drawn 0.1 is recorded as 10 with its
        // sign.
        state.set_chosen("random_brightness", signed_percent_text(brightness * Number(100)));
    }
    if (state.settings.boolean(general / "contrast" / "status")) {
        contrast =
            state.draw_coefficient(general / "contrast", settings_ranges::contrast, Number(1));
        // Contrast is recorded as its change from 1: a drawn 1.2 is recorded as 20, and 0.9 as
        // -10.
        state.set_chosen("random_contrast",
                         signed_percent_text((contrast - Number(1)) * Number(100)));
    }
    filters << QStringLiteral("eq=brightness=%1:contrast=%2")
                   .arg(number_text(brightness), number_text(contrast));

    if (state.settings.boolean(general / "sharpness" / "status")) {
        const Number raw =
            state.draw_coefficient(general / "sharpness", settings_ranges::sharpness, Number(0));
        state.set_chosen("random_sharpness", signed_percent_text(raw * Number(100)));
        // The record keeps the raw draw, while unsharp receives the value converted by
        // get_sharpness_coefficient.
        filters << QStringLiteral("unsharp=13:13:") + number_text(get_sharpness_coefficient(raw));
    }

    // Only these two exact texts add hflip; any other text adds none. The first records the text
    // itself, and the second records "+".
    const QString flip = state.settings.text(general / "horizontal_flip" / "current_text");
    if (flip == QStringLiteral("Всегда")) {
        filters << QStringLiteral("hflip");
        state.set_chosen("random_horizontal_flip", flip);
    } else if (flip == QStringLiteral("Случайно") && state.random.uniform() > 0.5) {
        filters << QStringLiteral("hflip");
        state.set_chosen("random_horizontal_flip", QStringLiteral("+"));
    }

    if (state.settings.boolean(general / "add_grid" / "status"))
        add_grid(state, filters);

    if (state.settings.boolean(general / "add_noise" / "status")) {
        const Number strength = state.draw_real(general / "add_noise", settings_ranges::noise);
        // The seed is drawn anew for each build but is not recorded.
        const std::int64_t seed = state.random.whole(1, 999999);
        filters << QStringLiteral("noise=alls=%1:allf=t:all_seed=%2")
                       .arg(number_text(strength), number_text(seed));
        state.set_chosen("random_noise", percent_text(strength));
    }

    // The coefficient is kept in the state for later stages, because progress is measured against
    // input length × this coefficient. A coefficient of 1.1 stretches the timestamps by 10% and is
    // recorded as 10 with its sign.
    if (state.settings.boolean(video_only / "video_length" / "status")) {
        state.video_length_coefficient = state.draw_coefficient(
            video_only / "video_length", settings_ranges::video_length, Number(1));
        state.set_chosen(
            "random_video_length",
            signed_percent_text((state.video_length_coefficient - Number(1)) * Number(100)));
        filters << QStringLiteral("setpts=%1*PTS").arg(number_text(state.video_length_coefficient));
    }

    if (state.settings.boolean(video_only / "fade_in" / "status")) {
        state.fade_in_time = state.draw_real(video_only / "fade_in", settings_ranges::fade_in);
        state.set_chosen("random_fade_in",
                         fixed_text(state.fade_in_time->as_double(), 1) + QStringLiteral("s"));
        filters << QStringLiteral("fade=in:st=0:d=") + number_text(*state.fade_in_time);
    }

    // The whole chain becomes a single part of the filter graph, from [video_main_effects] to
    // [video_to_text].
    state.filter_complex_parts << QStringLiteral("[video_main_effects]%1[video_to_text]")
                                      .arg(filters.join(QLatin1Char(',')));
}

} // namespace video_processing
