// The collage is not built yet: with it switched on, a build ends with an error; off, it leaves
// the picture as it is.
#include "video_processing/collage.h"

#include "video_processing/build_state.h"

namespace video_processing {

namespace {

KeyPath collage_status() {
    return KeyPath("general") / "add_collage" / "status";
}

[[noreturn]] void collage_unavailable() {
    throw CommandBuildError(
        QStringLiteral("The collage (general.add_collage.status true) is not available yet"),
        collage_status().text());
}

} // namespace

void add_collage_input(BuildState& state) {
    if (state.settings.boolean(collage_status()))
        collage_unavailable();
}

void add_collage_stage(BuildState& state) {
    if (state.settings.boolean(collage_status()))
        collage_unavailable();
    state.filter_complex_parts.append(
        QStringLiteral("[main_video]null[video_ready_for_watermark]"));
}

std::optional<QString> collage_audio_input_chain(BuildState&, std::size_t) {
    return std::nullopt;
}

void add_collage_audio_mix(BuildState&, QStringList&, QString&) {}

} // namespace video_processing
