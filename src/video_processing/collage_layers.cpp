// The working copies of the collage layers, and what the two layouts share.
#include "video_processing/collage.h"

#include "video_processing/build_state.h"

#include <cmath>

namespace video_processing {

namespace {

// A settings value as the console shows it: numbers as number text, texts in quotes, True,
// False and None, lists and maps in brackets and braces.
QString console_form(const nlohmann::ordered_json& value) {
    // Each settings type gets its own console form; unsigned values go through QString::number
    // rather than the int64 conversion, so a value above the int64 range prints in full.
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::number_integer:
        return number_text(value.get<std::int64_t>());
    case nlohmann::ordered_json::value_t::number_unsigned:
        return QString::number(static_cast<qulonglong>(value.get<std::uint64_t>()));
    case nlohmann::ordered_json::value_t::number_float:
        return number_text(value.get<double>());
    case nlohmann::ordered_json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    case nlohmann::ordered_json::value_t::null:
        return QStringLiteral("None");
    case nlohmann::ordered_json::value_t::string: {
        QString text = QString::fromStdString(value.get<std::string>());
        // Double quotes are chosen only when the text has a single quote and no double quote, so
        // "it's" prints as "it's" while a text holding both kinds is wrapped in single quotes.
        const QChar quote = text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('"'))
                                ? QLatin1Char('"')
                                : QLatin1Char('\'');
        // Backslashes are doubled first, so the backslashes added by the later replacements are
        // not doubled again.
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
            .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
            .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
        // Only inside single quotes does a single quote need its backslash; inside double quotes
        // it is left as it is.
        if (quote == QLatin1Char('\''))
            text.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return quote + text + quote;
    }
    case nlohmann::ordered_json::value_t::array: {
        QStringList items;
        for (const nlohmann::ordered_json& item : value)
            items << console_form(item);
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case nlohmann::ordered_json::value_t::object: {
        QStringList entries;
        for (auto it = value.begin(); it != value.end(); ++it)
            entries << console_form(nlohmann::ordered_json(it.key())) + QStringLiteral(": ") +
                           console_form(it.value());
        return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    // Any other type, such as binary data, falls back to the library's own JSON dump.
    default:
        return QString::fromStdString(value.dump());
    }
}

// A dimension that the probe could not supply stops the collage build here, naming the file and
// the missing width or height.
Number required_size(const std::optional<Number>& value, const QString& file, const char* name) {
    if (!value)
        throw MediaProbeError(
            QStringLiteral("MediaInfo gives no %1 of the video track of %2, which the collage "
                           "needs")
                .arg(QLatin1String(name), file));
    return *value;
}

} // namespace

Number CollageLayerCopy::number(std::string_view key) const {
    // Width and height are checked against the layer size range, and every other key against any
    // number.
    return SettingsReader(layer, path).number(path / key, field_range(key));
}

// An absent, null, false or zero original size all mean that there is none, and normalisation then
// skips the rescaling. The zero test reads the value without a range, so a zero never fails the
// range check.
std::optional<Number> CollageLayerCopy::original_size(std::string_view key) const {
    const auto found = layer.find(std::string(key));
    if (found == layer.end() || found->is_null())
        return std::nullopt;
    if (found->is_boolean() && !found->get<bool>())
        return std::nullopt;
    const SettingsReader reader(layer, path);
    if (reader.number(path / key) == Number(0))
        return std::nullopt;
    return reader.number(path / key, settings_ranges::layer_original_size);
}

void CollageLayerCopy::set(std::string_view key, const Number& value) {
    // Whole values are stored as JSON integers and real values as doubles, so each keeps its kind
    // in the layer copy.
    layer[std::string(key)] = value.is_whole() ? nlohmann::ordered_json(value.whole_value())
                                               : nlohmann::ordered_json(value.as_double());
}

void CollageLayerCopy::rescale(std::string_view key, const Number& factor, const QString& how) {
    // The product is truncated toward zero, so an x of 100 times a factor of 0.5625 becomes 56.
    const Number product = number(key) * factor;
    const ValueRange allowed = field_range(key);
    // Checked before the whole part is taken, which a product beyond the int64 range has not.
    const double whole = std::trunc(product.as_double());
    // The test is written negated so that a NaN product also fails and throws.
    if (!(whole >= static_cast<double>(allowed.low) &&
          whole <= static_cast<double>(allowed.high))) {
        const KeyPath field = path / key;
        // The whole part as a whole number where one holds it.
        const QString became = std::abs(whole) < 1e18
                                   ? number_text(static_cast<std::int64_t>(whole))
                                   : number_text(whole);
        throw CommandBuildError(QStringLiteral("Settings key %1 becomes %2 %3: must lie within %4 "
                                               "to %5")
                                    .arg(field.text(), became, how, number_text(allowed.low),
                                         number_text(allowed.high)),
                                field.text());
    }
    set(key, product.trunc_whole());
}

// Only width and height have a restricted range; every other key accepts any number.
ValueRange CollageLayerCopy::field_range(std::string_view key) {
    return key == "width" || key == "height" ? settings_ranges::layer_size
                                             : settings_ranges::any_number;
}

QString CollageLayerCopy::text() const {
    return console_form(layer);
}

KeyPath collage_settings() {
    return KeyPath("general") / "add_collage";
}

// A missing status counts as off, whereas layer_opacity_on reads its status with the plain boolean
// reader.
bool collage_normalisation_on(const BuildState& state) {
    return state.settings.boolean_if_present(collage_settings() / "normalize_resolution" / "status")
        .value_or(false);
}

Number main_video_width(const BuildState& state) {
    return required_size(state.main_video_dimensions.width, state.input_file, "width");
}

Number main_video_height(const BuildState& state) {
    return required_size(state.main_video_dimensions.height, state.input_file, "height");
}

Number collage_video_width(const BuildState& state) {
    return required_size(state.collage_video_dimensions.width, state.random_collage_video, "width");
}

Number collage_video_height(const BuildState& state) {
    return required_size(state.collage_video_dimensions.height, state.random_collage_video,
                         "height");
}

bool layer_opacity_on(const BuildState& state, bool main_video) {
    return state.settings.boolean(
        collage_settings() / (main_video ? "main_video" : "collage_video") / "opacity" / "status");
}

// The multiplier is turned into an alpha value and truncated: 0.5 gives 127.
Number layer_opacity(const CollageLayerParameters& parameters) {
    return (parameters.opacity_multiplier * Number(255)).trunc_whole();
}

// The frame is converted to yuva420p so that the corners uncovered by the turn can be transparent
// (c=none), and ow/oh grow the output to fit the turned frame. A rotation of 30 is passed as
// 30*PI/180.
QString rotation_chain(const QString& input, std::int64_t rotation, const QString& output) {
    const QString r = number_text(rotation);
    return QStringLiteral("[%1]format=yuva420p,rotate=%2*PI/180:c=none:ow='rotw(%2*PI/180)':"
                          "oh='roth(%2*PI/180)'[%3]")
        .arg(input, r, output);
}

// The bottom layer goes over the blurred main video into [overlay_bottom], and the top layer goes
// over that label. For this reason the bottom layer must be added first.
QString overlay_base(bool top) {
    return top ? QStringLiteral("[overlay_bottom]") : QStringLiteral("[main_video_blurred]");
}

QString overlay_output(bool top) {
    return top ? QStringLiteral("[video_ready_for_watermark]") : QStringLiteral("[overlay_bottom]");
}

QString normalisation_text(const Number& original_width, const Number& original_height,
                           const Number& main_width, const Number& main_height) {
    return QStringLiteral("when the layout drawn for %1x%2 is normalised to the %3x%4 picture")
        .arg(number_text(original_width), number_text(original_height), number_text(main_width),
             number_text(main_height));
}

// Sizes below 1, including 0, negatives and fractions such as 0.4, become 1.
Number at_least_a_pixel(const Number& size) {
    return size < Number(1) ? Number(1) : size;
}

QString filter_number(const Number& value) {
    // Only real values can be infinite or NaN; whole values always pass straight to number_text.
    if (value.is_real() && !std::isfinite(value.as_double()))
        throw CommandBuildError(
            QStringLiteral("The collage computed %1 for a filter: no finite number")
                .arg(number_text(value)));
    return number_text(value);
}

} // namespace video_processing
