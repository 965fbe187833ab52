// The text overlay (a spun text drawn at a random point, with optional random font, size, colour
// and box), from [video_to_text] to [video_after_text]; and the final zoom over a blurred copy of
// the picture, to [vout].
#include "video_processing/build_state.h"

#include "spintax/spintax.h"

#include <cmath>

namespace video_processing {

void add_text_stage(BuildState& state) {
    const KeyPath text = KeyPath("general") / "add_text";
    if (!state.settings.boolean(text / "status")) {
        state.filter_complex_parts << QStringLiteral("[video_to_text]null[video_after_text]");
        return;
    }

    const QString overlay = state.settings.text(text / "text");
    // An argument ends at its first NUL: FFmpeg would get the graph cut off inside the text.
    if (overlay.contains(QChar(u'\0')))
        throw CommandBuildError(
            QStringLiteral("Settings key %1 holds a NUL character, which no FFmpeg argument can "
                           "carry")
                .arg((text / "text").text()),
            (text / "text").text());
    const QString spun = spintax::spin(overlay, std::nullopt, &state.random);
    // Only the display loses its line breaks and outer blanks; the picture keeps them.
    QString display = spun;
    display.replace(QLatin1Char('\n'), QLatin1Char(' '));
    state.set_chosen("add_text", display.trimmed());

    const std::vector<SettingsPoint> points = state.settings.points(text / "coordinates");
    const SettingsPoint& point = state.choose(points);
    state.set_chosen("add_text_coordinates", point.entry);

    QString font = QStringLiteral("Time New Roman");
    if (state.settings.boolean(text / "change_text_font" / "status"))
        font = state.choose(state.settings.fonts(text / "change_text_font" / "list_of_fonts"));
    state.set_chosen("add_text_font", font);

    QString size = QStringLiteral("36");
    if (state.settings.boolean(text / "change_text_size" / "status"))
        size = number_text(state.draw_whole(text / "change_text_size", settings_ranges::text_size));
    state.set_chosen("add_text_size", size + QStringLiteral("px"));

    QString colour = QStringLiteral("#000000");
    if (state.settings.boolean(text / "change_text_color" / "status"))
        colour =
            state.choose(state.settings.colours(text / "change_text_color" / "list_of_colors"));
    state.set_chosen("add_text_color", colour);

    QString box;
    if (state.settings.boolean(text / "change_text_background_color" / "status")) {
        const QString background = state.choose(
            state.settings.colours(text / "change_text_background_color" / "list_of_colors"));
        state.set_chosen("add_text_background_color", background);
        box = QStringLiteral("box=1:boxcolor=") + background + QStringLiteral(":boxborderw=10:");
    }

    const QString align =
        state.text_align_supported() ? QStringLiteral("text_align=center:") : QString();
    // Pieces joined by hand: the text may hold '%', which QString::arg would take for markers.
    state.filter_complex_parts << QStringLiteral("[video_to_text]drawtext=text='") +
                                      escape_drawtext_text(spun) + QStringLiteral("':font=") +
                                      escape_filter_option_value(font) +
                                      QStringLiteral(":expansion=none:fontsize=") + size +
                                      QStringLiteral(":fontcolor=") + colour + QStringLiteral(":") +
                                      box + align + QStringLiteral("x=") + number_text(point.x) +
                                      QStringLiteral("-(text_w/2):y=") + number_text(point.y) +
                                      QStringLiteral("-(text_h/2)[video_after_text]");
}

namespace {

// Whether the zoom's scale, trunc(side * factor / 2) * 2, cuts a side of the picture to 0. The
// picture there has the source's size; where MediaInfo left a side out, any shrinking may.
bool shrinks_below_two_pixels(const BuildState& state, const Number& factor) {
    const auto too_small = [&](const std::optional<Number>& side) {
        if (!side)
            return factor < Number(1);
        return std::trunc(side->as_double() * factor.as_double() / 2) * 2 < 2;
    };
    return too_small(state.main_video_dimensions.width) ||
           too_small(state.main_video_dimensions.height);
}

} // namespace

void add_zoom_stage(BuildState& state) {
    const KeyPath zoom = KeyPath("video_only") / "random_scale";
    if (!state.settings.boolean(zoom / "status")) {
        state.filter_complex_parts << QStringLiteral("[video_after_text]null[vout]");
        return;
    }
    const std::int64_t percent = state.draw_whole(zoom, settings_ranges::zoom);
    const Number factor = Number(1) + Number(percent) / Number(100);
    state.set_chosen("random_scale", number_text(percent) + QStringLiteral("%"));
    // The scaled copy, each side cut to an even size, centred over a blurred copy of the frame.
    // A side cut to 0 would be FFmpeg's "keep the input's size": then the two pixels of the
    // smallest even side are the least.
    const QString k = number_text(factor);
    QString width = QStringLiteral("trunc(iw*%1/2)*2").arg(k);
    QString height = QStringLiteral("trunc(ih*%1/2)*2").arg(k);
    if (shrinks_below_two_pixels(state, factor)) {
        width = QStringLiteral("'max(2,%1)'").arg(width);
        height = QStringLiteral("'max(2,%1)'").arg(height);
    }
    state.filter_complex_parts
        << QStringLiteral("[video_after_text]split[video_after_text_1][video_after_text_2];"
                          "[video_after_text_1]scale=%1:%2[fg];"
                          "[video_after_text_2]boxblur=20:20[bg];[bg][fg]overlay=(W-w)/2:(H-h)/"
                          "2[vout]")
               .arg(width, height);
}

} // namespace video_processing
