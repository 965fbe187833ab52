// The shared state of one build and its draws.
#include "video_processing/build_state.h"

#include "constants.h"

#include <QDateTime>

namespace video_processing {

// The fixed set of values a build records; the constructor gives each "-", and set_chosen refuses
// any other name. The list is built once, on the first call.
const std::vector<std::string_view>& chosen_value_keys() {
    static const std::vector<std::string_view> keys{
        "random_brightness",
        "random_contrast",
        "random_sharpness",
        "random_horizontal_flip",
        "random_grid_color",
        "random_grid_width",
        "random_grid_height",
        "random_grid_opacity",
        "random_noise",
        "random_video_length",
        "random_scale",
        "random_fade_in",
        "random_volume",
        "collage_main_video_rotation",
        "collage_main_video_size_multiplier",
        "collage_main_video_opacity_multiplier",
        "collage_video",
        "collage_video_start",
        "collage_video_rotation",
        "collage_video_size_multiplier",
        "collage_video_opacity_multiplier",
        "add_text",
        "add_text_coordinates",
        "add_text_font",
        "add_text_size",
        "add_text_color",
        "add_text_background_color",
        "watermark_coordinates",
        "watermark_rotation",
        "watermark_opacity",
        "watermark_size",
    };
    return keys;
}

// The random source comes from the options when set, otherwise process_random(). Filling every key
// with "-" fixes the record's order to the list's, and a value no stage draws stays "-".
BuildState::BuildState(const nlohmann::ordered_json& settings_dictionary, QString input,
                       QString output, std::optional<bool> batch, const BuildOptions& build_options)
    : settings(settings_dictionary),
      random(build_options.random ? *build_options.random : process_random()),
      options(build_options), input_file(std::move(input)), output_file(std::move(output)),
      batch_video_creation(batch), chosen_values(nlohmann::ordered_json::object()) {
    for (const std::string_view key : chosen_value_keys())
        chosen_values[std::string(key)] = "-";
}

void BuildState::set_chosen(std::string_view key, const QString& display) {
    set_chosen(key, nlohmann::ordered_json(display.toStdString()));
}

// Only an existing key is replaced, so a misspelt name throws instead of adding a member to the
// record.
void BuildState::set_chosen(std::string_view key, const nlohmann::ordered_json& value) {
    const auto found = chosen_values.find(std::string(key));
    if (found == chosen_values.end())
        throw platform::Error("no chosen value is named " + std::string(key));
    *found = value;
}

// A clock given in the options replaces the system clock.
std::chrono::system_clock::time_point BuildState::now() const {
    return options.clock ? options.clock() : std::chrono::system_clock::now();
}

// Without an answer from the options, the FFmpeg at FFMPEG_PATH is asked.
bool BuildState::text_align_supported() const {
    return options.text_align_supported ? options.text_align_supported()
                                        : drawtext_supports_text_align(FFMPEG_PATH());
}

std::int64_t BuildState::draw_whole(const KeyPath& range, const ValueRange& allowed) {
    const auto [low, high] = settings.whole_range(range, allowed);
    return random.whole(low, high);
}

// A uniform draw is spread across the range: low 0.8, high 1.2 and a draw of 0.25 give 0.8 + 0.4 ·
// 0.25 = 0.9.
Number BuildState::draw_real(const KeyPath& range, const ValueRange& allowed) {
    const auto [low, high] = settings.real_range(range, allowed);
    return low + (high - low) * Number(random.uniform());
}

Number BuildState::draw_coefficient(const KeyPath& range, const ValueRange& allowed,
                                    const Number& adjustment) {
    const auto [low, high] = settings.real_range(range, allowed);
    return generate_random_coefficient(low, high, adjustment, random);
}

// The index is drawn over the count of listed files, and only the chosen entry is checked by
// existing_file.
QString BuildState::choose_existing_file(const KeyPath& list) {
    const QStringList files = settings.texts(list);
    const std::size_t at = random.index(static_cast<std::size_t>(files.size()));
    return settings.existing_file(list.at(at));
}

// One decimal place, followed by a percent sign.
QString percent_text(const Number& value) {
    return fixed_text(value.as_double(), 1) + QStringLiteral("%");
}

QString signed_percent_text(const Number& value) {
    return fixed_text(value.as_double(), 1, true) + QStringLiteral("%");
}

// The time is cut to whole microseconds and split into seconds and a remainder; floor keeps the
// remainder non-negative before the epoch too. The remainder is padded to six digits, so 42
// microseconds end the text as ".000042Z", and the date is given in UTC.
QString formatted_creation_time(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const sys_time<microseconds> micro = time_point_cast<microseconds>(time);
    const sys_seconds seconds = floor<std::chrono::seconds>(micro);
    const auto fraction = (micro - seconds).count();
    const QDateTime utc =
        QDateTime::fromSecsSinceEpoch(seconds.time_since_epoch().count(), Qt::UTC);
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral(".%1Z").arg(static_cast<qlonglong>(fraction), 6, 10, QLatin1Char('0'));
}

} // namespace video_processing
