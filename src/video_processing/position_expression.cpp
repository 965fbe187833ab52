// The time expressions that move a collage layer from checkpoint to checkpoint.
#include "video_processing/collage.h"

#include "video_processing/command_build_error.h"

#include <cmath>
#include <numbers>

namespace video_processing {

namespace {

// Degrees to radians as one multiplication by a factor formed once: multiplying by pi and then
// dividing by 180 differs in the last digit for some angles.
constexpr double radians_per_degree = std::numbers::pi / 180.0;

// Index 0 picks the main layer and every other index the collage layer; operator() refuses indexes
// above 1 before any checkpoint is read, so only 0 and 1 reach here.
const CollageLayerCopy& layer_of(const CollagePair& pair, std::size_t video_index) {
    return video_index == 0 ? pair.main : pair.collage;
}

} // namespace

PositionExpression::PositionExpression(const std::vector<CollagePair>& coordinates_pairs,
                                       const std::vector<Number>& transition_durations,
                                       Number main_video_size_multiplier,
                                       Number additional_video_size_multiplier)
    : coordinates_pairs_(coordinates_pairs), transition_durations_(transition_durations),
      main_video_size_multiplier_(main_video_size_multiplier),
      additional_video_size_multiplier_(additional_video_size_multiplier) {}

// Only width and height are scaled by the layer's size multiplier and widened for the rotation;
// every other parameter, such as a coordinate, is the stored number as it stands.
Number PositionExpression::checkpoint_value(const CollagePair& pair, std::size_t video_index,
                                            std::string_view param_name,
                                            const Number& rotation_angle) const {
    const CollageLayerCopy& video_params = layer_of(pair, video_index);
    if (param_name != "width" && param_name != "height")
        return video_params.number(param_name);
    const Number& multiplier =
        video_index == 0 ? main_video_size_multiplier_ : additional_video_size_multiplier_;
    const Number base_value = video_params.number(param_name) * multiplier;
    // With no rotation the scaled side stays in Number arithmetic, without the round trip through
    // double and the trigonometry.
    if (rotation_angle == Number(0))
        return at_least_a_pixel(base_value);
    // The bounding box of the scaled picture turned by the angle: the same for +θ and −θ.
    const double angle_rad = (rotation_angle * Number(radians_per_degree)).as_double();
    const Number other_param =
        video_params.number(param_name == "width" ? "height" : "width") * multiplier;
    // The turned picture's extent along one axis is |side·cos θ| + |other side·sin θ|: a 100 × 50
    // layer with multiplier 1 turned by 90° gives a width of about 0 + 50 = 50 and a height of
    // about 100 + 0 = 100.
    return at_least_a_pixel(
        Number(std::fabs((base_value * Number(std::cos(angle_rad))).as_double())) +
        Number(std::fabs((other_param * Number(std::sin(angle_rad))).as_double())));
}

// Builds one nested if per checkpoint. With three checkpoints and durations 2 and 3 the parts are
// if(between(t,0,2),v0+(v1-v0)*(t-0)/2 and if(between(t,2,5),v1+(v2-v1)*(t-2)/3 and
// if(gte(t,5),v2, joined by commas and closed as ,v0))), so the layer glides from checkpoint to
// checkpoint and rests on the last.
QString PositionExpression::operator()(std::size_t video_index, std::string_view param_name,
                                       const Number& rotation_angle) const {
    if (video_index > 1)
        throw CommandBuildError(QStringLiteral("A collage pair has no layer %1")
                                    .arg(static_cast<qulonglong>(video_index)));
    if (coordinates_pairs_.empty())
        throw CommandBuildError(QStringLiteral("A position expression needs a checkpoint"));

    // The sum of every duration, the end time given to checkpoints that lie beyond the list of
    // durations.
    Number all_durations(0);
    for (const Number& duration : transition_durations_)
        all_durations = all_durations + duration;

    QStringList parts;
    Number cumulative_time(0);
    std::optional<Number> current_transition_duration;
    for (std::size_t i = 0; i < coordinates_pairs_.size(); ++i) {
        const Number time_start = cumulative_time;
        Number time_end = all_durations;
        if (i < transition_durations_.size()) {
            current_transition_duration = transition_durations_[i];
            time_end = cumulative_time + *current_transition_duration;
            cumulative_time = cumulative_time + *current_transition_duration;
        }
        const Number value =
            checkpoint_value(coordinates_pairs_[i], video_index, param_name, rotation_angle);
        // The last checkpoint has no next value to glide to: it holds from its start time on.
        if (i + 1 == coordinates_pairs_.size()) {
            parts << QStringLiteral("if(gte(t,%1),%2")
                         .arg(filter_number(time_start), filter_number(value));
            continue;
        }
        const Number next_value =
            checkpoint_value(coordinates_pairs_[i + 1], video_index, param_name, rotation_angle);
        // The optional is set at the first checkpoint whenever any duration exists, so this throws
        // only when the durations are empty and there are two checkpoints or more; a single
        // checkpoint needs none.
        if (!current_transition_duration)
            throw CommandBuildError(
                QStringLiteral("current_transition_duration has no value: the move from "
                               "checkpoint %1 has no transition duration")
                    .arg(static_cast<qulonglong>(i + 1)));
        const QString progress =
            QStringLiteral("(t-%1)/%2")
                .arg(filter_number(time_start), filter_number(*current_transition_duration));
        const QString interpolation =
            QStringLiteral("%1+(%2-%1)*%3")
                .arg(filter_number(value), filter_number(next_value), progress);
        parts << QStringLiteral("if(between(t,%1,%2),%3")
                     .arg(filter_number(time_start), filter_number(time_end), interpolation);
    }
    // The value when no condition holds, such as for a negative t, is the first checkpoint's.
    const Number default_value =
        checkpoint_value(coordinates_pairs_.front(), video_index, param_name, rotation_angle);
    // Each part leaves exactly one if( open, so one closing parenthesis per part balances the
    // expression.
    return parts.join(QLatin1Char(',')) + QLatin1Char(',') + filter_number(default_value) +
           QString(parts.size(), QLatin1Char(')'));
}

} // namespace video_processing
