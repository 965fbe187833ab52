// The collage of several layer pairs: both layers travel from checkpoint to checkpoint over the
// main video's running time, sized and placed anew for every frame; the first pair decides the
// stacking for the whole copy.
#include "video_processing/collage.h"

#include "console_line.h"
#include "video_processing/build_state.h"
#include "video_processing/collage_geometry.h"

#include <tuple>

namespace video_processing {

namespace {

// Everything add_layer needs for one layer: its pad name, the four per-frame expressions, its
// rotation in degrees, and its opacity switch and alpha value of 0 to 255.
struct AnimatedRole {
    QString video;
    QString x;
    QString y;
    QString width;
    QString height;
    std::int64_t rotation = 0;
    bool opacity_status = false;
    Number opacity;
};

// Every checkpoint rescaled from the first main video layer's original size (the others' are
// not read), each product truncated.
void normalise_all(const BuildState& state, CollagePlan& plan) {
    // Normalisation is skipped without an error when its switch is off or either original size is
    // unusable.
    if (!collage_normalisation_on(state))
        return;
    const CollageLayerCopy& first_video1 = plan.coordinates_pairs.front().main;
    const std::optional<Number> original_width = first_video1.original_size("original_width");
    if (!original_width)
        return;
    const std::optional<Number> original_height = first_video1.original_size("original_height");
    if (!original_height)
        return;
    const Number main_width = main_video_width(state);
    const Number main_height = main_video_height(state);
    // A layout drawn for 1920x1080 on a 960x540 video gives factors 0.5 and 0.5, and an x of 301
    // becomes 150 once truncated.
    const Number scale_factor_x = main_width / *original_width;
    const Number scale_factor_y = main_height / *original_height;
    const QString how =
        normalisation_text(*original_width, *original_height, main_width, main_height);
    // Every layer of every pair uses the factors of the first pair's main layer, so all
    // checkpoints stay in one frame of reference.
    for (CollagePair& pair : plan.coordinates_pairs) {
        for (CollageLayerCopy* layer : {&pair.main, &pair.collage}) {
            layer->rescale("width", scale_factor_x, how);
            layer->rescale("x", scale_factor_x, how);
            layer->rescale("height", scale_factor_y, how);
            layer->rescale("y", scale_factor_y, how);
        }
    }
    write_console_line(QStringLiteral("All coordinate pairs normalized with uniform scale"));
}

void add_layer(BuildState& state, const AnimatedRole& role, bool top) {
    const QString side = top ? QStringLiteral("top") : QStringLiteral("bottom");
    QStringList& parts = state.filter_complex_parts;

    // source follows the picture through the optional alpha and rotation steps to the scale.
    QString source = role.video;
    if (role.opacity_status) {
        source = role.video + QStringLiteral("_alpha");
        // colorchannelmixer takes the alpha as a fraction, so 127 out of 255 becomes about 0.498;
        // yuva420p supplies the alpha channel it sets.
        parts << QStringLiteral("[%1]format=yuva420p,colorchannelmixer=aa=%2[%3]")
                     .arg(role.video, filter_number(role.opacity / Number(255)), source);
    }

    // The pad carries the side, so the two layers' chains never share a label.
    const QString padded = QStringLiteral("[padded_rotated_") + side + QLatin1Char(']');
    // Turned before the changing scale, so the size expressions size the turned picture.
    if (role.rotation != 0) {
        const QString turned = QStringLiteral("static_padded_") + side;
        parts << rotation_chain(source, role.rotation, turned);
        source = turned;
    }
    // eval=frame makes the scale re-evaluate the expressions on every frame, so the size follows
    // t.
    parts << QStringLiteral("[%1]scale='%2':'%3':eval=frame%4")
                 .arg(source, role.width, role.height, padded);

    // Only the overlay that places the collage video ends with it.
    parts << QStringLiteral("%1%2overlay='%3':'%4'%5:eval=frame%6")
                 .arg(overlay_base(top), padded, role.x, role.y,
                      role.video == collage_layer_video ? QStringLiteral(":shortest=1") : QString(),
                      overlay_output(top));
}

QString duration_list(const std::vector<Number>& durations) {
    QStringList texts;
    for (const Number& duration : durations)
        texts << number_text(duration);
    // {2.5, 3} gives "[2.5, 3]".
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

void add_animated_collage(BuildState& state, CollagePlan& plan) {
    const KeyPath collage = collage_settings();
    const KeyPath speed = collage / "animation" / "speed";
    // Without the speed range every factor stays within 0.99 and 1.01.
    Number min_percentage(-1);
    Number max_percentage(1);
    // real_range reads the min and max percentages and checks them against collage_speed.
    if (state.settings.boolean(speed / "status"))
        std::tie(min_percentage, max_percentage) =
            state.settings.real_range(speed, settings_ranges::collage_speed);
    // n pairs give n-1 durations, one for each move between consecutive checkpoints.
    const std::vector<Number> transition_durations = generate_random_transition_durations(
        plan.video_duration, static_cast<std::int64_t>(plan.coordinates_pairs.size()),
        min_percentage, max_percentage, state.random);
    write_console_line(duration_list(transition_durations));

    // This runs before PositionExpression is built from the pairs, so the expressions use the
    // rescaled values.
    normalise_all(state, plan);

    const CollagePair& first = plan.coordinates_pairs.front();
    // Only the first pair decides the stacking; with equal z_index values the collage video's
    // layer goes on top.
    const bool main_on_top = first.main.number("z_index") > first.collage.number("z_index");

    // The object keeps references to the pairs and the durations, both of which live until this
    // function returns.
    const PositionExpression create_position_expression(
        plan.coordinates_pairs, transition_durations, plan.main_video.size_multiplier,
        plan.additional_video.size_multiplier);
    // The angle is passed so that width and height become the size of the turned picture's
    // bounding box.
    const auto role_expressions = [&](std::size_t video_index, std::int64_t rotation) {
        AnimatedRole role;
        const Number angle(rotation);
        role.x = create_position_expression(video_index, "x", angle);
        role.y = create_position_expression(video_index, "y", angle);
        role.width = create_position_expression(video_index, "width", angle);
        role.height = create_position_expression(video_index, "height", angle);
        role.rotation = rotation;
        return role;
    };
    AnimatedRole main_role = role_expressions(0, plan.main_video.rotation);
    main_role.video = main_layer_video;
    AnimatedRole collage_role = role_expressions(1, plan.additional_video.rotation);
    collage_role.video = collage_layer_video;

    // References, so opacity_of writes into the two roles themselves.
    AnimatedRole& bottom = main_on_top ? collage_role : main_role;
    AnimatedRole& top = main_on_top ? main_role : collage_role;
    const auto opacity_of = [&](AnimatedRole& role) {
        // The opacity is looked up by pad name, since either role may be the bottom one.
        const bool main = role.video == main_layer_video;
        role.opacity_status = layer_opacity_on(state, main);
        role.opacity = layer_opacity(main ? plan.main_video : plan.additional_video);
    };
    opacity_of(bottom);
    opacity_of(top);

    // The bottom layer is added first because its overlay output is the base that the top layer is
    // laid over.
    add_layer(state, bottom, false);
    add_layer(state, top, true);
}

} // namespace video_processing
