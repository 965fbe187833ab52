// The collage of one layer pair: both layers fixed for the whole copy over the blurred main
// video, the lower z_index below, each cropped to what the picture shows, masked with rounded
// corners and its opacity, and turned.
#include "video_processing/collage.h"

#include "console_line.h"
#include "video_processing/build_state.h"
#include "video_processing/collage_geometry.h"

namespace video_processing {

namespace {

// One of the two layers, as the stacking places it.
struct StaticRole {
    QString video;
    const CollageLayerCopy* params = nullptr;
    std::int64_t rotation = 0;
    Number size_multiplier;
    bool opacity_status = false;
    Number opacity;
    Number new_width;
    Number new_height;
};

// Rescales both copies from the frame size the placement was drawn for (the main video layer's
// original size stands for both) to the main video's. The factor comes first and the product is
// truncated, so 427 × (480 / 854) gives 239.
void normalise(const BuildState& state, CollageLayerCopy& video1, CollageLayerCopy& video2) {
    if (!collage_normalisation_on(state))
        return;
    const std::optional<Number> original_width = video1.original_size("original_width");
    if (!original_width)
        return;
    const std::optional<Number> original_height = video1.original_size("original_height");
    if (!original_height)
        return;
    const Number main_width = main_video_width(state);
    const Number main_height = main_video_height(state);
    const QString how =
        normalisation_text(*original_width, *original_height, main_width, main_height);
    const auto rescale = [&](const Number& factor, std::string_view size, std::string_view place) {
        for (CollageLayerCopy* layer : {&video1, &video2}) {
            layer->rescale(size, factor, how);
            layer->rescale(place, factor, how);
        }
    };
    if (main_width != *original_width)
        rescale(main_width / *original_width, "width", "x");
    if (main_height != *original_height)
        rescale(main_height / *original_height, "height", "y");
    write_console_line(QStringLiteral("Video Was normalized"));
}

QString rounded_mask(const QString& input, const Number& opacity, const QString& output) {
    const QString alpha = filter_number(opacity);
    return QStringLiteral("[%1]format=yuva420p,geq=lum='p(X,Y)':a='if(gt(abs(W/2-X),W/2-20)*gt(abs("
                          "H/2-Y),H/2-20),if(lte(hypot(20-(W/2-abs(W/2-X)),20-(H/2-abs(H/2-Y))),"
                          "20),%2,0),%2)'[%3]")
        .arg(input, alpha, output);
}

// A crop one row or column wide leaves 4:2:0 chroma with none, and FFmpeg refuses the filter
// only when the job runs. Two source pixels scaled into the same final size look the same.
void widen_single_pixel_crop(Number& offset, Number& size, const Number& source_size) {
    if (size >= Number(2) || source_size < Number(2))
        return;
    size = Number(2);
    if (offset + size > source_size)
        offset = source_size - size;
}

void add_layer(BuildState& state, const StaticRole& role, bool top) {
    const QString side = top ? QStringLiteral("top") : QStringLiteral("bottom");
    const QString scaled = QStringLiteral("scaled_") + side;
    const bool is_collage = role.video == collage_layer_video;
    QStringList& parts = state.filter_complex_parts;

    Number overlay_x;
    Number overlay_y;
    if (role.rotation == 0) {
        const Number source_width =
            is_collage ? collage_video_width(state) : main_video_width(state);
        const Number source_height =
            is_collage ? collage_video_height(state) : main_video_height(state);
        CropAndScale optimization = calculate_efficient_crop_and_scale({
            .original_width = source_width,
            .original_height = source_height,
            .target_scaled_width = role.new_width,
            .target_scaled_height = role.new_height,
            .overlay_x = role.params->number("x"),
            .overlay_y = role.params->number("y"),
            .canvas_width = main_video_width(state),
            .canvas_height = main_video_height(state),
        });
        // FFmpeg would refuse the one-pixel crop only when the job runs.
        if (optimization.final_width < Number(1) || optimization.final_height < Number(1))
            throw CommandBuildError(
                QStringLiteral("Collage pair 1: the %1 video's layer (%2) shows nothing on the "
                               "%3x%4 picture: its visible part is %5x%6 pixels")
                    .arg(is_collage ? QStringLiteral("collage") : QStringLiteral("main"),
                         role.params->path.text(), number_text(main_video_width(state)),
                         number_text(main_video_height(state)),
                         number_text(optimization.final_width),
                         number_text(optimization.final_height)),
                role.params->path.text());
        if (optimization.need_crop) {
            widen_single_pixel_crop(optimization.crop_x, optimization.crop_w, source_width);
            widen_single_pixel_crop(optimization.crop_y, optimization.crop_h, source_height);
            parts << QStringLiteral("[%1]crop=%2:%3:%4:%5[cropped_%6]")
                         .arg(role.video, filter_number(optimization.crop_w),
                              filter_number(optimization.crop_h),
                              filter_number(optimization.crop_x),
                              filter_number(optimization.crop_y), side)
                  << QStringLiteral("[cropped_%1]scale=%2:%3[%4]")
                         .arg(side, filter_number(optimization.final_width),
                              filter_number(optimization.final_height), scaled);
        } else {
            parts << QStringLiteral("[%1]scale=%2:%3[%4]")
                         .arg(role.video, filter_number(role.new_width),
                              filter_number(role.new_height), scaled);
        }
        overlay_x = optimization.new_overlay_x;
        overlay_y = optimization.new_overlay_y;
    } else {
        // Scaled whole and placed as it stands: no crop, no correction for the turn.
        parts << QStringLiteral("[%1]scale=%2:%3[%4]")
                     .arg(role.video, filter_number(role.new_width), filter_number(role.new_height),
                          scaled);
        overlay_x = role.params->number("x");
        overlay_y = role.params->number("y");
    }

    const QString with_alpha = scaled + QStringLiteral("_with_alpha");
    if (role.opacity_status)
        parts << rounded_mask(scaled, role.opacity, with_alpha);
    else
        parts << QStringLiteral("[%1]null[%2]").arg(scaled, with_alpha);

    const QString padded = QStringLiteral("padded_rotated_") + side;
    if (role.rotation != 0) {
        const QString rotated = QStringLiteral("rotated_") + side;
        parts << rotation_chain(with_alpha, role.rotation, rotated) +
                     QStringLiteral(";[%1]null[%2]").arg(rotated, padded);
    } else {
        parts << QStringLiteral("[%1]null[%2]").arg(with_alpha, padded);
    }

    // Only the overlay that places the collage video ends with it.
    parts << QStringLiteral("%1[%2]overlay=%3:%4%5%6")
                 .arg(overlay_base(top), padded, filter_number(overlay_x), filter_number(overlay_y),
                      is_collage ? QStringLiteral(":shortest=1") : QString(), overlay_output(top));
}

} // namespace

void add_static_collage(BuildState& state, const CollagePlan& plan) {
    CollageLayerCopy video1_params = plan.coordinates_pairs.front().main;
    CollageLayerCopy video2_params = plan.coordinates_pairs.front().collage;
    write_console_line(QStringLiteral("video1_params: ") + video1_params.text());
    write_console_line(QStringLiteral("video2_params: ") + video2_params.text());
    normalise(state, video1_params, video2_params);

    const bool main_on_top = video1_params.number("z_index") > video2_params.number("z_index");
    const auto role_of = [&](bool main) {
        const CollageLayerParameters& parameters = main ? plan.main_video : plan.additional_video;
        StaticRole role;
        role.video = main ? main_layer_video : collage_layer_video;
        role.params = main ? &video1_params : &video2_params;
        role.rotation = parameters.rotation;
        role.size_multiplier = parameters.size_multiplier;
        role.opacity_status = layer_opacity_on(state, main);
        role.opacity = layer_opacity(parameters);
        return role;
    };
    // The top layer's values are taken before the bottom layer's.
    StaticRole top = role_of(main_on_top);
    StaticRole bottom = role_of(!main_on_top);
    for (StaticRole* role : {&bottom, &top}) {
        role->new_width = at_least_a_pixel(role->params->number("width") * role->size_multiplier);
        role->new_height = at_least_a_pixel(role->params->number("height") * role->size_multiplier);
    }

    add_layer(state, bottom, false);
    add_layer(state, top, true);
}

} // namespace video_processing
