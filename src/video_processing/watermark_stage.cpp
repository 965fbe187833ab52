// The watermark stage: a looped picture centred on a random point, optionally turned, faded and
// resized, from [video_ready_for_watermark] to [video_main_effects].
#include "video_processing/build_state.h"

#include <cmath>
#include <numbers>

namespace video_processing {

namespace {

// Whether scaling the (turned) watermark by `size` leaves a side under a pixel, which FFmpeg's
// scale reads as 0 and so as the input's own size: then the smallest picture, a pixel a side, is
// the least. Without the picture's size, any shrinking may.
bool shrinks_below_a_pixel(const WatermarkInput& picture, const Number& radians,
                           const Number& size) {
    if (!picture.width || !picture.height)
        return size < Number(1);
    const double w = static_cast<double>(*picture.width);
    const double h = static_cast<double>(*picture.height);
    const double c = std::fabs(std::cos(radians.as_double()));
    const double s = std::fabs(std::sin(radians.as_double()));
    // The box of the turned picture, as rotw and roth give it; a pixel of margin for rounding.
    const double factor = size.as_double();
    return (w * c + h * s) * factor < 2 || (w * s + h * c) * factor < 2;
}

} // namespace

void add_watermark_stage(BuildState& state) {
    const KeyPath watermark = KeyPath("general") / "add_watermark";
    if (!state.settings.boolean(watermark / "status")) {
        state.filter_complex_parts
            << QStringLiteral("[video_ready_for_watermark]null[video_main_effects]");
        return;
    }

    const std::vector<SettingsPoint> points = state.settings.points(watermark / "coordinates");
    const SettingsPoint& point = state.choose(points);
    state.set_chosen("watermark_coordinates", point.entry);

    QStringList filters;
    Number radians(0);
    if (state.settings.boolean(watermark / "rotate_watermark" / "status")) {
        const Number degrees =
            state.draw_real(watermark / "rotate_watermark", settings_ranges::rotation);
        radians = degrees * Number(std::numbers::pi / 180.0);
        state.set_chosen("watermark_rotation",
                         fixed_text(degrees.as_double(), 0, true) + QStringLiteral("°"));
        const QString r = number_text(radians);
        // Turned about its centre, the corners left transparent, the box grown to fit.
        filters << QStringLiteral("rotate=%1:c=none:ow=rotw(%1):oh=roth(%1)").arg(r);
    }
    if (state.settings.boolean(watermark / "change_watermark_opacity" / "status")) {
        const Number opacity = state.draw_real(watermark / "change_watermark_opacity",
                                               settings_ranges::watermark_opacity) /
                               Number(100);
        state.set_chosen("watermark_opacity", percent_text(opacity * Number(100)));
        filters << QStringLiteral("lut=a=val*") + number_text(opacity);
    }
    if (state.settings.boolean(watermark / "change_watermark_size" / "status")) {
        const Number size =
            state.draw_real(watermark / "change_watermark_size", settings_ranges::size_change) /
                Number(100) +
            Number(1);
        state.set_chosen("watermark_size", signed_percent_text((size - Number(1)) * Number(100)));
        if (shrinks_below_a_pixel(state.watermark, radians, size))
            filters << QStringLiteral("scale='max(1,iw*%1)':'max(1,ih*%1)'").arg(number_text(size));
        else
            filters << QStringLiteral("scale=iw*%1:ih*%1").arg(number_text(size));
    }

    // The alpha plane comes first, so that turning and fading have one to work on.
    const QString filter_text = filters.join(QLatin1Char(','));
    state.filter_complex_parts
        << (filter_text.isEmpty()
                ? QStringLiteral("[watermark_input]format=yuva420p[watermark_to_overlay]")
                : QStringLiteral("[watermark_input]format=yuva420p,%1[watermark_to_overlay]")
                      .arg(filter_text));
    // Centred on the point whatever its size; the looped picture ends with the video.
    state.filter_complex_parts
        << QStringLiteral("[video_ready_for_watermark][watermark_to_overlay]overlay=%1-overlay_w/"
                          "2:%2-overlay_h/2:shortest=1[video_main_effects]")
               .arg(number_text(point.x), number_text(point.y));
}

} // namespace video_processing
