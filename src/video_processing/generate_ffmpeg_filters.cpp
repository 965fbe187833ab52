// The command builder's frame: the inputs, the first chains and the order of the stages; and the
// module's small numeric operations.
#include "video_processing/generate_ffmpeg_filters.h"

#include "constants.h"
#include "platform/app_paths.h"
#include "platform/same_file.h"
#include "video_processing/build_state.h"
#include "video_processing/collage.h"
#include "video_processing/command_build_error.h"
#include "video_processing/get_video_data.h"
#include "video_processing/watermark_input.h"

#include <QDateTime>

namespace video_processing {

void add_watermark_input(BuildState& state) {
    const KeyPath watermark = KeyPath("general") / "add_watermark";
    if (!state.settings.boolean(watermark / "status"))
        return;
    const KeyPath path = watermark / "watermark_path";
    const QString file = state.settings.existing_file(path);
    // How FFmpeg is to loop it, found from its first bytes and one picture FFmpeg decodes.
    state.watermark = watermark_input(FFMPEG_PATH(), file, path.text());
    state.input_files.push_back({file, watermark_label});
}

void add_additional_audio_input(BuildState& state) {
    const KeyPath audio = KeyPath("general") / "add_additional_audio";
    if (!state.settings.boolean(audio / "status"))
        return;
    state.additional_audio = state.choose_existing_file(audio / "files_path");
    state.input_files.push_back({state.additional_audio, additional_audio_label});
    const bool random_start = state.settings.boolean(audio / "random_start" / "status");
    const std::vector<MediaTrack> tracks = read_media_tracks(state.additional_audio);
    state.additional_audio_trim_seconds =
        random_start ? trim_time_randomizer(tracks, state.additional_audio, state.random) : 0;
    state.additional_audio_available = has_audio_stream(tracks);
}

namespace {

// FFmpeg opens its output for writing before it reads a frame: an output that is one of the
// inputs under another name ("./source.mp4", "sub/../source.mp4", a link to it, a second name of
// the file) would be cut to nothing and written over from its own first frames.
void refuse_an_output_that_is_an_input(const BuildState& state) {
    for (const InputFile& input : state.input_files) {
        if (!platform::is_same_file(state.output_file, input.path))
            continue;
        QString what = QStringLiteral("the source video");
        if (input.label == watermark_label)
            what = QStringLiteral("the watermark");
        else if (input.label == collage_label)
            what = QStringLiteral("the collage video");
        else if (input.label == additional_audio_label)
            what = QStringLiteral("the additional audio");
        throw CommandBuildError(
            QStringLiteral("The output \"%1\" is %2 \"%3\", which FFmpeg would write over")
                .arg(state.output_file, what, input.path));
    }
}

} // namespace

void add_input_arguments(BuildState& state) {
    for (const InputFile& input : state.input_files) {
        bool loop = input.label == collage_label;
        if (input.label == additional_audio_label)
            loop = state.settings.boolean(KeyPath("general") / "add_additional_audio" / "repeat" /
                                          "status");
        if (loop)
            state.command << QStringLiteral("-stream_loop") << QStringLiteral("-1");
        // Looped for the whole copy in the way its format allows, and read as the file it names.
        if (input.label == watermark_label)
            state.command << state.watermark.options;
        // Absolute, so that FFmpeg takes a relative "-" or "concat:..." for the file it names.
        state.command << QStringLiteral("-i") << platform::ffmpeg_input_path(input.path);
    }
}

void add_first_chains(BuildState& state) {
    for (std::size_t i = 0; i < state.input_files.size(); ++i) {
        const QString& label = state.input_files[i].label;
        const QString index = number_text(static_cast<std::int64_t>(i));
        if (label == main_video_label) {
            state.filter_complex_parts << QStringLiteral("[%1:v]null[main_video]").arg(index);
        } else if (label == collage_label) {
            state.filter_complex_parts
                << QStringLiteral("[%1:v]trim=start=%2,setpts=PTS-STARTPTS[collage_video]")
                       .arg(index, number_text(state.collage_video_trim_seconds));
        } else if (label == watermark_label) {
            state.filter_complex_parts << QStringLiteral("[%1:v]null[watermark_input]").arg(index);
        }
    }
}

BuiltCommand create_ffmpeg_command(const nlohmann::ordered_json& settings,
                                   const QString& input_file, const QString& output_file,
                                   std::optional<bool> batch_video_creation,
                                   const BuildOptions& options) {
    BuildState state(settings, input_file, output_file, batch_video_creation, options);
    // One library query for the three probes of the source.
    const std::vector<MediaTrack> input_tracks = read_media_tracks(input_file);
    state.audio_available = has_audio_stream(input_tracks);
    state.main_video_dimensions = get_video_dimensions_mediainfo(input_tracks, input_file);

    state.input_files.push_back({input_file, main_video_label});
    add_watermark_input(state);
    add_collage_input(state);
    add_additional_audio_input(state);
    refuse_an_output_that_is_an_input(state);

    const std::optional<VideoInfo> info = get_video_info_with_mediainfo(input_tracks, input_file);
    if (!info)
        throw MediaProbeError(QStringLiteral("%1 has no video track").arg(input_file));
    state.main_video_duration = Number(info->duration);

    state.command << FFMPEG_PATH() << QStringLiteral("-y");
    add_input_arguments(state);
    add_first_chains(state);

    add_collage_stage(state);
    add_watermark_stage(state);
    add_effects_stage(state);
    add_text_stage(state);
    add_zoom_stage(state);
    add_audio_stage(state);
    add_output_options(state);

    return {FfmpegCommand(state.command, state.filter_script), state.chosen_values,
            state.video_length_coefficient, state.filter_script};
}

QString generate_creation_time() {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

Number generate_random_coefficient(const Number& min_value, const Number& max_value,
                                   const Number& adjustment, RandomSource& random) {
    const Number value = min_value + (max_value - min_value) * Number(random.uniform());
    return value / Number(100) + adjustment;
}

Number get_sharpness_coefficient(const Number& raw_value) {
    if (raw_value == Number(0))
        return Number(0);
    // The raw value's place on its input interval, carried onto the output interval, in the
    // order subtract, subtract, multiply, subtract, divide, add.
    const auto map = [&raw_value](Number input_min, Number input_max, Number output_min,
                                  Number output_max) {
        return output_min +
               ((raw_value - input_min) * (output_max - output_min)) / (input_max - input_min);
    };
    if (raw_value > Number(0))
        return map(0, 1, 0, 5);
    return map(-1, 0, -2, 0);
}

} // namespace video_processing
