// The collage inside the command builder: its input, its stage between the first chains and the
// watermark (the layer pairs and their random parameters, then the static layout of one pair or
// the moving layout of several), its sound in the audio stage, and the working copies of the
// settings' layers that these share.
#pragma once

#include "number_text.h"
#include "video_processing/settings_reader.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace video_processing {

struct BuildState;

// One placement of one video as the settings hold it: the numbers x, y, width, height and
// z_index, and original_width and original_height for the frame size the placement was drawn
// for.
using CollageLayer = nlohmann::ordered_json;

// A deep copy of one settings layer, which the layouts may rescale, and the place of that layer in
// the settings, which names a bad field: general.add_collage.coordinates[3].width.
struct CollageLayerCopy {
    CollageLayer layer;
    KeyPath path;

    // The field as stored (whole or real), checked like every settings number; width and height
    // within settings_ranges::layer_size.
    Number number(std::string_view key) const;
    // original_width or original_height when it is usable: nothing when it is missing, null,
    // false or 0; any other value must be a number within settings_ranges::layer_original_size.
    std::optional<Number> original_size(std::string_view key) const;
    // Stores a whole number as a JSON integer and a real one as a JSON real.
    void set(std::string_view key, const Number& value);
    // The normalisation of one field: its whole part after multiplying by `factor` replaces it,
    // and must stay within the field's range, else CommandBuildError names the field and `how`
    // ("when the layout drawn for 640x480 is normalised to the 320x240 picture").
    void rescale(std::string_view key, const Number& factor, const QString& how);
    // The console form: {'x': 0, 'y': 0, 'width': 960, ...} in the layer's stored key order.
    QString text() const;

private:
    static ValueRange field_range(std::string_view key);
};

// One checkpoint of the collage: the main video's layer and the collage video's layer.
struct CollagePair {
    CollageLayerCopy main;
    CollageLayerCopy collage;
};

// The random rotation, size and opacity of one video's layer; the whole numbers 0, 1 and 1 while
// their ranges are off.
struct CollageLayerParameters {
    std::int64_t rotation = 0;
    Number size_multiplier{1};
    Number opacity_multiplier{1};
};

// What the layouts take from the common preparation.
struct CollagePlan {
    // After the optional shuffle; at least one pair.
    std::vector<CollagePair> coordinates_pairs;
    Number video_duration;
    // The main video's layer (main_video_rotation, ...) and the collage video's
    // (additional_video_rotation, ...).
    CollageLayerParameters main_video;
    CollageLayerParameters additional_video;
};

// create_position_expression of one build: bound to that build's checkpoints, transition
// durations and the two size multipliers, it turns one field of one layer into an FFmpeg
// expression in t that moves linearly from checkpoint to checkpoint and then holds the last
// value. "width" and "height" are scaled by the layer's multiplier and, for a rotated layer,
// become the size of the turned picture's bounding box.
class PositionExpression {
public:
    PositionExpression(const std::vector<CollagePair>& coordinates_pairs,
                       const std::vector<Number>& transition_durations,
                       Number main_video_size_multiplier, Number additional_video_size_multiplier);

    // `video_index` 0 is the main video's layer, 1 the collage video's. Throws CommandBuildError
    // for a bad layer field (naming it), for no checkpoints, and for a move that has no duration.
    QString operator()(std::size_t video_index, std::string_view param_name,
                       const Number& rotation_angle = Number(0)) const;

private:
    Number checkpoint_value(const CollagePair& pair, std::size_t video_index,
                            std::string_view param_name, const Number& rotation_angle) const;

    const std::vector<CollagePair>& coordinates_pairs_;
    const std::vector<Number>& transition_durations_;
    const Number main_video_size_multiplier_;
    const Number additional_video_size_multiplier_;
};

// With general.add_collage.status on: draws the collage video, probes it and appends its input
// (after the watermark's). Off: nothing.
void add_collage_input(BuildState& state);

// From [main_video] (and [collage_video]) to [video_ready_for_watermark]; the pass-through
// chain when the collage is off.
void add_collage_stage(BuildState& state);

// The two layouts, after the preparation of add_collage_stage.
void add_static_collage(BuildState& state, const CollagePlan& plan);
void add_animated_collage(BuildState& state, CollagePlan& plan);

// The input chain of the collage video's sound, input `index`, when that sound is used.
std::optional<QString> collage_audio_input_chain(BuildState& state, std::size_t index);

// The collage sound's volume and its mix into `current_audio` (a pad name without brackets).
void add_collage_audio_mix(BuildState& state, QStringList& audio_filters, QString& current_audio);

// Shared by the layouts.
KeyPath collage_settings();
// general.add_collage.normalize_resolution.status, off when it or a map on its way is missing.
bool collage_normalisation_on(const BuildState& state);
// The main video's and the collage video's frame size, where a layout needs it; MediaProbeError
// naming the file when MediaInfo left it out.
Number main_video_width(const BuildState& state);
Number main_video_height(const BuildState& state);
Number collage_video_width(const BuildState& state);
Number collage_video_height(const BuildState& state);
// "when the layout drawn for 640x480 is normalised to the 320x240 picture", for the errors of a
// normalised field.
QString normalisation_text(const Number& original_width, const Number& original_height,
                           const Number& main_width, const Number& main_height);
// A layer's size in pixels as a scale filter is to get it: a size below one pixel (a size change
// of -100 %, say) becomes the one pixel of the smallest picture, since FFmpeg's scale would read
// it as 0 and keep the input's size, and the crop would divide by it.
Number at_least_a_pixel(const Number& size);
// Number text for a filter, never "inf" or "nan".
QString filter_number(const Number& value);

// The pads of the two layers' pictures: the main video's second copy and the collage video.
inline const QString main_layer_video = QStringLiteral("main_video_copy2");
inline const QString collage_layer_video = QStringLiteral("collage_video");
// The opacity switch of the main video's layer or of the collage video's.
bool layer_opacity_on(const BuildState& state, bool main_video);
// The layer's opacity multiplier as an alpha value of 0 to 255, truncated.
Number layer_opacity(const CollageLayerParameters& parameters);
// The chain that turns `input` by whole degrees into `output`, the corners left transparent and
// the box grown to fit.
QString rotation_chain(const QString& input, std::int64_t rotation, const QString& output);
// The picture a layer is laid over and the pad its overlay ends in: the bottom layer goes over
// the blurred main video, the top layer over that.
QString overlay_base(bool top);
QString overlay_output(bool top);

} // namespace video_processing
