// The sound of the copy, from the inputs' audio to [aout]: the main volume, the collage sound,
// the tempo of the length change, the additional audio and the fade-in. Nothing without sound in
// the source.
#include "video_processing/build_state.h"

#include "video_processing/collage.h"

namespace video_processing {

namespace {

// A value an earlier stage sets whenever the switch this stage reads is on.
const Number& from_effects(const std::optional<Number>& value, const char* name) {
    // A missing value stops the build with an error naming it, so no filter is ever written with
    // an empty number in place of the value.
    if (!value)
        throw platform::Error(QStringLiteral("The effects stage left no %1").arg(name));
    return *value;
}

} // namespace

// Input chains go to filter_complex_parts one by one; the processing chains are gathered in
// audio_filters and added as one joined part at the end. Each chain ends in a named pad the next
// one reads, and current_audio holds the name of the newest pad. Without sound in the source
// nothing is added and audio_filter_complex stays unset.
void add_audio_stage(BuildState& state) {
    if (!state.audio_available)
        return;
    const KeyPath additional = KeyPath("general") / "add_additional_audio";
    const KeyPath video_only("video_only");

    // An input's place in input_files is its FFmpeg input number, so the second input is read as
    // "[1:a]". Inputs with any other label add no chain here.
    for (std::size_t i = 0; i < state.input_files.size(); ++i) {
        const QString& label = state.input_files[i].label;
        const QString index = number_text(static_cast<std::int64_t>(i));
        if (label == main_video_label) {
            state.filter_complex_parts << QStringLiteral("[%1:a]anull[main_audio]").arg(index);
        } else if (label == additional_audio_label) {
            // An unset flag counts as off. The music is cut by additional_audio_trim_seconds from
            // its start, and asetpts restarts its timestamps at zero.
            if (state.additional_audio_available.value_or(false))
                state.filter_complex_parts
                    << QStringLiteral("[%1:a]atrim=start=%2,asetpts=PTS-STARTPTS[additional_audio]")
                           .arg(index, number_text(state.additional_audio_trim_seconds));
        } else if (label == collage_label) {
            if (const std::optional<QString> chain = collage_audio_input_chain(state, i))
                state.filter_complex_parts << *chain;
        }
    }

    QStringList audio_filters;
    // The drawn factor is recorded as its change in percent: a volume of 1.2 gives (1.2 − 1) · 100
    // = 20, written with one decimal and a sign.
    if (state.settings.boolean(video_only / "volume" / "status")) {
        const Number volume =
            state.draw_coefficient(video_only / "volume", settings_ranges::volume, Number(1));
        state.set_chosen("random_volume", signed_percent_text((volume - Number(1)) * Number(100)));
        audio_filters
            << QStringLiteral("[main_audio]volume=%1[main_audio_edited]").arg(number_text(volume));
    } else {
        // The pass-through keeps the pad name, so later chains always find [main_audio_edited]
        // whether or not the volume changes.
        audio_filters << QStringLiteral("[main_audio]anull[main_audio_edited]");
    }
    QString current_audio = QStringLiteral("main_audio_edited");

    add_collage_audio_mix(state, audio_filters, current_audio);

    const bool length_changes = state.settings.boolean(video_only / "video_length" / "status");
    // With a length coefficient of 1.25 the filter reads atempo=1/1.25, so the sound plays at 0.8
    // of its speed and lasts 1.25 times as long.
    if (length_changes) {
        audio_filters << QStringLiteral("[%1]atempo=1/%2[atempo_audio]")
                             .arg(current_audio, number_text(state.video_length_coefficient));
    } else {
        audio_filters << QStringLiteral("[%1]anull[atempo_audio]").arg(current_audio);
    }
    // Both branches end in [atempo_audio], so the chains below read one name.
    current_audio = QStringLiteral("atempo_audio");

    // The flag has a value only while the additional audio is on.
    if (state.additional_audio_available.value_or(false)) {
        // The music's volume and mix chains gather here and join audio_filters only after its
        // tempo chain.
        QStringList additional_filters;
        if (state.settings.boolean(additional / "volume" / "status")) {
            const Number volume = state.draw_coefficient(additional / "volume",
                                                         settings_ranges::sound_change, Number(1));
            additional_filters << QStringLiteral(
                                      "[additional_audio]volume=%1[additional_audio_volume]")
                                      .arg(number_text(volume));
        } else {
            additional_filters << QStringLiteral(
                "[additional_audio]anull[additional_audio_volume]");
        }
        // The music's tempo chain goes straight into the audio list, so it stands before its
        // volume chain; FFmpeg links the two by their pad names.
        if (length_changes && state.settings.boolean(additional / "audio_length" / "status")) {
            // The music's tempo follows the video's only when both the length change and the
            // music's own audio_length switch are on.
            audio_filters << QStringLiteral("[additional_audio_volume]atempo=1/%1[atempo_music]")
                                 .arg(number_text(state.video_length_coefficient));
        } else {
            audio_filters << QStringLiteral("[additional_audio_volume]anull[atempo_music]");
        }
        // duration=first ends the mix with the main sound, so music longer than the copy is cut
        // off.
        additional_filters << QStringLiteral("[%1][atempo_music]amix=inputs=2:duration=first[audio_"
                                             "with_additional_audio]")
                                  .arg(current_audio);
        audio_filters << additional_filters;
        current_audio = QStringLiteral("audio_with_additional_audio");
    }

    // The fade applies to the sound only when the fade-in is on and set to follow the video; its
    // length is the one the effects stage drew.
    if (state.settings.boolean(video_only / "fade_in" / "status") &&
        state.settings.boolean(video_only / "fade_in" / "sync_audio")) {
        audio_filters << QStringLiteral("[%1]afade=in:st=0:d=%2[aout]")
                             .arg(current_audio,
                                  number_text(from_effects(state.fade_in_time, "fade-in time")));
    } else {
        audio_filters << QStringLiteral("[%1]anull[aout]").arg(current_audio);
    }

    state.audio_filter_complex = audio_filters.join(QLatin1Char(','));
    state.filter_complex_parts << *state.audio_filter_complex;
}

} // namespace video_processing
