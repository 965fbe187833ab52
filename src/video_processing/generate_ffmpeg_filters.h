// The variant command builder: a settings dictionary and one source video give one randomised
// FFmpeg argument list for one output copy, with the display texts of the values it chose and the
// factor by which the copy's length changes.
#pragma once

#include "number_text.h"
#include "random_source.h"
#include "video_processing/collage_geometry.h"
#include "video_processing/command_build_error.h"
#include "video_processing/drawtext_options.h"
#include "video_processing/ffmpeg_command.h"
#include "video_processing/filter_script_file.h"
#include "video_processing/media_probes.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace video_processing {

// What a build takes from outside besides its arguments; every field has the program's default.
struct BuildOptions {
    // Every random choice of the build; null: the process-wide generator.
    RandomSource* random = nullptr;
    // The current time (creation time, filter script name); empty: the system clock.
    std::function<std::chrono::system_clock::time_point()> clock;
    // Whether drawtext takes text_align; empty: drawtext_supports_text_align(FFMPEG_PATH()),
    // asked only when a text is drawn.
    std::function<bool()> text_align_supported;
};

struct BuiltCommand {
    // FFMPEG_PATH(), "-y", the inputs, the filter graph or its script file, the maps, the
    // encoder and metadata options, and the output path last; one element per argument. It
    // carries its script file, so a job given this command keeps the file while FFmpeg runs.
    FfmpegCommand command;
    // The 31 display values in their fixed order: "-" for a feature that is off, a text for a
    // drawn value, and the chosen point itself for watermark_coordinates and
    // add_text_coordinates.
    nlohmann::ordered_json chosen_values;
    // The copy's speed factor: the whole number 1 when the length change is off.
    Number video_length_coefficient{1};
    // The filter script file the command names, for a graph of more than 8000 characters (the
    // one command.filter_script() holds); removed with the last copy of it or by the job that
    // ran the command.
    std::shared_ptr<const FilterScriptFile> filter_script;
};

// Builds the command that writes one variant of `input_file` at `output_file`. Only
// `batch_video_creation` true turns the one-second express preview off. Runs on the caller's
// thread and holds no lock but the random generator's; several builds may run at once.
// Throws CommandBuildError for a settings value that is missing or fails its check (naming its
// key), for an empty list to choose from, for collage layers that cannot be laid out (an odd
// count, none, a division by zero, a layer that shows nothing) and for a filter script that
// cannot be written; MediaProbeError for a media file that cannot be read or lacks what the
// build needs. Nothing is returned then, and no file is left behind.
BuiltCommand create_ffmpeg_command(const nlohmann::ordered_json& settings,
                                   const QString& input_file, const QString& output_file,
                                   std::optional<bool> batch_video_creation = std::nullopt,
                                   const BuildOptions& options = {});

// The current UTC time as "%Y-%m-%dT%H:%M:%SZ" (whole seconds).
QString generate_creation_time();

// min_value + (max_value - min_value) × u, divided by 100, plus `adjustment`; a real number.
Number generate_random_coefficient(const Number& min_value, const Number& max_value,
                                   const Number& adjustment,
                                   RandomSource& random = process_random());

// The unsharp amount of a raw sharpness fraction: on the line through (0, 0) and (1, 5) above 0,
// through (-1, -2) and (0, 0) below it, unclamped; the whole number 0 for 0.
Number get_sharpness_coefficient(const Number& raw_value);

} // namespace video_processing
