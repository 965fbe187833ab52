// The collage's input, its common preparation (split, layer pairs, random layer parameters,
// blurred background) before one of the two layouts, and its sound.
#include "video_processing/collage.h"

#include "console_line.h"
#include "video_processing/build_state.h"

#include <algorithm>

namespace video_processing {

namespace {

// Everything after the last folder separator; both kinds count, whatever the platform.
QString file_name_part(const QString& path) {
    // lastIndexOf gives -1 when a separator is absent, so a path with neither kind keeps its whole
    // text through mid(0); "a/b\\c.mp4" takes separator 3 and yields "c.mp4".
    const qsizetype separator =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(separator + 1);
}

// Rotation, size and opacity of one video's layer, drawn in that order where switched on.
CollageLayerParameters draw_layer_parameters(BuildState& state, const KeyPath& video,
                                             std::string_view rotation_key,
                                             std::string_view size_key,
                                             std::string_view opacity_key) {
    // The fields start at 0, 1 and 1, so a switched-off range leaves them at these values and
    // leaves its chosen value untouched.
    CollageLayerParameters parameters;
    // The draws run in the fixed order rotation, size, opacity, so which switches are on decides
    // the sequence of draws that the later stages see.
    if (state.settings.boolean(video / "rotate" / "status")) {
        parameters.rotation = state.draw_whole(video / "rotate", settings_ranges::rotation);
        state.set_chosen(rotation_key, number_text(parameters.rotation) + QStringLiteral("°"));
    }
    if (state.settings.boolean(video / "size" / "status")) {
        const Number r(state.draw_whole(video / "size", settings_ranges::size_change));
        // The drawn percentage becomes a multiplier: a draw of -25 gives 0.75, which is shown
        // again as a percentage, "-25.0%".
        parameters.size_multiplier = r / Number(100) + Number(1);
        state.set_chosen(
            size_key, signed_percent_text((parameters.size_multiplier - Number(1)) * Number(100)));
    }
    if (state.settings.boolean(video / "opacity" / "status")) {
        const Number r(state.draw_whole(video / "opacity", settings_ranges::layer_opacity));
        // A draw of 40 gives 0.4, shown as "40.0%" after multiplying back by 100.
        parameters.opacity_multiplier = r / Number(100);
        state.set_chosen(opacity_key, percent_text(parameters.opacity_multiplier * Number(100)));
    }
    return parameters;
}

// The flat layer list as ordered pairs of deep copies, so that no layout's change reaches the
// settings.
std::vector<CollagePair> layer_pairs(const BuildState& state) {
    const KeyPath coordinates = collage_settings() / "coordinates";
    const nlohmann::ordered_json& coordinates_flat = state.settings.node(coordinates);
    // The layers are copied whole and printed.
    state.settings.check_depth(coordinates);
    // A missing or non-list value fails here, before its size is read.
    if (!coordinates_flat.is_array())
        throw CommandBuildError(QStringLiteral("Settings key %1 must be a list of collage layers")
                                    .arg(coordinates.text()),
                                coordinates.text());
    // The flat list is read two at a time, main video layer then collage video layer, so 6 entries
    // make 3 pairs and 5 entries fail.
    if (coordinates_flat.size() % 2 != 0)
        throw CommandBuildError(
            QStringLiteral("Количество координат должно быть четным (пары видео)"),
            coordinates.text());
    if (coordinates_flat.size() / 2 > settings_ranges::max_collage_pairs)
        throw CommandBuildError(
            QStringLiteral("Settings key %1 holds %2 layer pairs: a collage takes at most %3")
                .arg(coordinates.text(),
                     QString::number(static_cast<qulonglong>(coordinates_flat.size() / 2)),
                     QString::number(static_cast<qulonglong>(settings_ranges::max_collage_pairs))),
            coordinates.text());
    std::vector<CollagePair> pairs;
    for (std::size_t i = 0; i < coordinates_flat.size(); i += 2) {
        // Both layers of a pair are checked before either is copied, and the error names the exact
        // element, such as coordinates[3].
        for (const std::size_t at : {i, i + 1}) {
            if (!coordinates_flat[at].is_object())
                throw CommandBuildError(
                    QStringLiteral("Settings key %1 must be a map: a collage layer")
                        .arg(coordinates.at(at).text()),
                    coordinates.at(at).text());
        }
        // Each copy holds its own JSON node and its key path, so later rescaling changes only the
        // copy while errors can still name the settings key.
        pairs.push_back({{coordinates_flat[i], coordinates.at(i)},
                         {coordinates_flat[i + 1], coordinates.at(i + 1)}});
    }
    // An empty list passes here with no pairs; add_collage_stage rejects it after the shuffle.
    return pairs;
}

// Every field the layouts may read, of every pair: the shuffle decides which pair comes first and
// so whose fields a layout reads, and the same settings are to build or fail whatever it draws.
void check_layer_fields(const BuildState& state, const std::vector<CollagePair>& pairs) {
    // number() throws on the first bad field, so a bad field in any pair fails the build whichever
    // pair the shuffle puts first.
    for (const CollagePair& pair : pairs) {
        for (const CollageLayerCopy* layer : {&pair.main, &pair.collage}) {
            for (const std::string_view field : {"x", "y", "width", "height", "z_index"})
                layer->number(field);
        }
    }
    // Only the first pair's main video layer gives the normalisation its frame size; with the
    // shuffle on, any pair's may come first.
    if (!collage_normalisation_on(state))
        return;
    // This is the same switch that add_collage_stage reads to decide on the shuffle.
    const bool shuffled = state.settings.boolean(collage_settings() / "animation" /
                                                 "randomize_checkpoints_sequence" / "status");
    // With the shuffle on, every pair's original size is checked; off, only pair 0, and the min
    // with the size keeps an empty list from reading pairs[0]. Three unshuffled pairs check index
    // 0 only.
    for (std::size_t i = 0; i < (shuffled ? pairs.size() : std::min<std::size_t>(1, pairs.size()));
         ++i) {
        pairs[i].main.original_size("original_width");
        pairs[i].main.original_size("original_height");
    }
}

} // namespace

// The position of the pushed entry in input_files becomes the collage's FFmpeg input index, so the
// order in which the input functions run fixes the index later given to collage_audio_input_chain.
void add_collage_input(BuildState& state) {
    const KeyPath collage = collage_settings();
    if (!state.settings.boolean(collage / "status"))
        return;
    state.random_collage_video = state.choose_existing_file(collage / "videos_path");
    state.set_chosen("collage_video", file_name_part(state.random_collage_video));
    // The tracks are read once and serve the dimensions, the trim point and the audio check.
    const std::vector<MediaTrack> tracks = read_media_tracks(state.random_collage_video);
    state.collage_video_dimensions =
        get_video_dimensions_mediainfo(tracks, state.random_collage_video);
    state.input_files.push_back({state.random_collage_video, collage_label});
    state.collage_video_trim_seconds =
        trim_time_randomizer(tracks, state.random_collage_video, state.random);
    // The trim seconds are shown with one decimal: 12 becomes "12.0s".
    state.set_chosen("collage_video_start",
                     fixed_text(static_cast<double>(state.collage_video_trim_seconds), 1) +
                         QStringLiteral("s"));
    // The flag gets a value only here, so it stays empty while the collage is off.
    state.collage_audio_available = has_audio_stream(tracks);
}

void add_collage_stage(BuildState& state) {
    const KeyPath collage = collage_settings();
    if (!state.settings.boolean(collage / "status")) {
        // The null filter only renames the pad, so the watermark stage finds
        // [video_ready_for_watermark] whether or not the collage is on.
        state.filter_complex_parts << QStringLiteral("[main_video]null[video_ready_for_watermark]");
        return;
    }
    // copy1 becomes the blurred background and copy2 the main video's layer picture,
    // main_layer_video.
    state.filter_complex_parts << QStringLiteral(
        "[main_video]split=2[main_video_copy1][main_video_copy2]");

    CollagePlan plan;
    // Pairs are built and every field checked before the shuffle, so the same settings pass or
    // fail whatever permutation is drawn.
    plan.coordinates_pairs = layer_pairs(state);
    check_layer_fields(state, plan.coordinates_pairs);
    // With one pair no permutation is requested from the random source.
    if (state.settings.boolean(collage / "animation" / "randomize_checkpoints_sequence" /
                               "status") &&
        plan.coordinates_pairs.size() > 1) {
        // Pairs move whole: a main video layer stays with its collage video layer.
        std::vector<CollagePair> shuffled;
        // shuffled[k] is the pair at permutation[k]: {2, 0, 1} puts the third pair first.
        for (const std::size_t from : state.random.permutation(plan.coordinates_pairs.size()))
            shuffled.push_back(plan.coordinates_pairs.at(from));
        plan.coordinates_pairs = std::move(shuffled);
    }
    const std::size_t num_pairs = plan.coordinates_pairs.size();
    // An empty coordinates list is rejected here.
    if (num_pairs < 1)
        throw CommandBuildError(QStringLiteral("Необходимо минимум 1 пара координат"),
                                (collage / "coordinates").text());

    // The animated layout shares this duration out among the moves between checkpoints.
    plan.video_duration = state.main_video_duration;
    write_console_line(number_text(static_cast<std::int64_t>(num_pairs)));
    write_console_line(number_text(plan.video_duration));

    // The main video's parameters are drawn before the collage video's, in a fixed order, and each
    // is recorded under its own chosen-value keys.
    plan.main_video = draw_layer_parameters(
        state, collage / "main_video", "collage_main_video_rotation",
        "collage_main_video_size_multiplier", "collage_main_video_opacity_multiplier");
    plan.additional_video =
        draw_layer_parameters(state, collage / "collage_video", "collage_video_rotation",
                              "collage_video_size_multiplier", "collage_video_opacity_multiplier");

    // Both layouts lay their bottom layer over this blurred background.
    state.filter_complex_parts << QStringLiteral(
        "[main_video_copy1]boxblur=10:10[main_video_blurred]");
    // One pair gives the static layout; two or more give the animated one, whose transition
    // durations need at least two checkpoints.
    if (num_pairs == 1)
        add_static_collage(state, plan);
    else
        add_animated_collage(state, plan);
}

// Nothing comes back unless the sound switch is on and the probe found audio; `index` is the
// collage's position in input_files.
std::optional<QString> collage_audio_input_chain(BuildState& state, std::size_t index) {
    if (!state.settings.boolean(collage_settings() / "collage_video" / "audio" / "status") ||
        !state.collage_audio_available.value_or(false))
        return std::nullopt;
    // The sound is trimmed by the same seconds as the picture and its timestamps restarted at 0:
    // index 2 and trim 7 give "[2:a]atrim=start=7,asetpts=PTS-STARTPTS[collage_audio]".
    return QStringLiteral("[%1:a]atrim=start=%2,asetpts=PTS-STARTPTS[collage_audio]")
        .arg(number_text(static_cast<std::int64_t>(index)),
             number_text(state.collage_video_trim_seconds));
}

void add_collage_audio_mix(BuildState& state, QStringList& audio_filters, QString& current_audio) {
    const KeyPath collage = collage_settings();
    // The collage's flag has a value only while the collage is on, so nothing is read otherwise.
    if (!state.collage_audio_available.value_or(false) ||
        !state.settings.boolean(collage / "collage_video" / "audio" / "status"))
        return;
    // The volume is drawn only when the mix happens, so an unused collage sound draws nothing.
    const Number volume = state.draw_coefficient(collage / "collage_video" / "audio",
                                                 settings_ranges::sound_change, Number(1));
    // amix with duration=shortest ends the mixed sound with the shorter of the two inputs.
    audio_filters
        << QStringLiteral("[collage_audio]volume=%1[collage_audio_edited]").arg(number_text(volume))
        << QStringLiteral("[%1][collage_audio_edited]amix=inputs=2:duration=shortest["
                          "template_audio]")
               .arg(current_audio);
    // current_audio is updated in place, so the next audio step takes the mixed pad as its input.
    current_audio = QStringLiteral("template_audio");
}

} // namespace video_processing
