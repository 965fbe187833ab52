// The collage's places in the command builder: its input, its stage between the first chains and
// the watermark, and its sound in the audio stage.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace video_processing {

struct BuildState;

// With general.add_collage.status on: draws the collage video, probes it and appends its input
// (after the watermark's). Off: nothing.
void add_collage_input(BuildState& state);

// From [main_video] (and [collage_video]) to [video_ready_for_watermark]; the pass-through
// chain when the collage is off.
void add_collage_stage(BuildState& state);

// The input chain of the collage video's sound, input `index`, when that sound is used.
std::optional<QString> collage_audio_input_chain(BuildState& state, std::size_t index);

// The collage sound's volume and its mix into `current_audio` (a pad name without brackets).
void add_collage_audio_mix(BuildState& state, QStringList& audio_filters, QString& current_audio);

} // namespace video_processing
