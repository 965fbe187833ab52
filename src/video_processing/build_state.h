// Inside the command builder: the state of one build that its stages share, and the stages. The
// stages meet only through this state, the list of filter chains and the pad labels:
// inputs and first chains to [main_video]; collage to [video_ready_for_watermark]; watermark to
// [video_main_effects]; effects to [video_to_text]; text to [video_after_text]; zoom to [vout];
// audio to [aout]; then the output options.
#pragma once

#include "video_processing/generate_ffmpeg_filters.h"
#include "video_processing/settings_reader.h"
#include "video_processing/watermark_input.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace video_processing {

// One input of the command; its position in the list is its FFmpeg input index.
struct InputFile {
    QString path;
    // One of the four labels below.
    QString label;
};

inline const QString main_video_label = QStringLiteral("[main_video]");
inline const QString watermark_label = QStringLiteral("[watermark_input]");
inline const QString collage_label = QStringLiteral("[collage_video]");
inline const QString additional_audio_label = QStringLiteral("[additional_audio]");

struct BuildState {
    BuildState(const nlohmann::ordered_json& settings_dictionary, QString input, QString output,
               std::optional<bool> batch, const BuildOptions& build_options);

    const SettingsReader settings;
    RandomSource& random;
    const BuildOptions& options;
    const QString input_file;
    const QString output_file;
    const std::optional<bool> batch_video_creation;

    nlohmann::ordered_json chosen_values;

    bool audio_available = false;
    VideoDimensions main_video_dimensions;
    Number main_video_duration;

    // Set by the collage input when the collage is on.
    QString random_collage_video;
    VideoDimensions collage_video_dimensions;
    std::int64_t collage_video_trim_seconds = 0;
    std::optional<bool> collage_audio_available;

    // Set when the additional audio is on.
    QString additional_audio;
    std::int64_t additional_audio_trim_seconds = 0;
    std::optional<bool> additional_audio_available;

    // Set by the watermark input when the watermark is on.
    WatermarkInput watermark;

    std::vector<InputFile> input_files;
    QStringList filter_complex_parts;
    std::optional<QString> audio_filter_complex;
    Number video_length_coefficient{1};
    std::optional<Number> fade_in_time;

    QStringList command;
    std::shared_ptr<const FilterScriptFile> filter_script;

    // Replaces the "-" of a chosen value (the key must be one of the 31).
    void set_chosen(std::string_view key, const QString& display);
    void set_chosen(std::string_view key, const nlohmann::ordered_json& value);

    std::chrono::system_clock::time_point now() const;
    bool text_align_supported() const;

    // Draws for a range entry at `range`: its min and max read, checked against `allowed` and
    // drawn from.
    std::int64_t draw_whole(const KeyPath& range, const ValueRange& allowed);
    Number draw_real(const KeyPath& range, const ValueRange& allowed);
    Number draw_coefficient(const KeyPath& range, const ValueRange& allowed,
                            const Number& adjustment);

    // One file drawn from the list of paths at `list`, every element equally likely: only the
    // drawn one must exist, and its error names its element (videos_path[1]).
    QString choose_existing_file(const KeyPath& list);

    // One element of a checked list to choose from, every element equally likely.
    template <typename List> const typename List::value_type& choose(const List& list) {
        const std::size_t at = random.index(static_cast<std::size_t>(list.size()));
        return *(list.begin() + static_cast<std::ptrdiff_t>(at));
    }
};

// The 31 keys of the chosen values, in their order.
const std::vector<std::string_view>& chosen_value_keys();

// The stages, in the order the build runs them.
void add_watermark_input(BuildState& state);
void add_additional_audio_input(BuildState& state);
void add_input_arguments(BuildState& state);
void add_first_chains(BuildState& state);
void add_watermark_stage(BuildState& state);
void add_effects_stage(BuildState& state);
void add_text_stage(BuildState& state);
void add_zoom_stage(BuildState& state);
void add_audio_stage(BuildState& state);
void add_output_options(BuildState& state);

// The display texts of percentages among the chosen values: one decimal and "%", the second with
// its sign ("+5.0%", "-0.0%").
QString percent_text(const Number& value);
QString signed_percent_text(const Number& value);

// The creation time: "%Y-%m-%dT%H:%M:%S.%fZ" in UTC, six digits of microseconds.
QString formatted_creation_time(std::chrono::system_clock::time_point time);

} // namespace video_processing
