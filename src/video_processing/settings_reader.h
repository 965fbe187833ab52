// Checked reads of the variant settings dictionary: every value is fetched by its key path and
// checked for its type and range when read, and a failure names the path.
#pragma once

#include "number_text.h"
#include "video_processing/settings_ranges.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace video_processing {

// A path into the settings: map keys from the outside in, and list positions.
class KeyPath {
public:
    explicit KeyPath(std::string_view key);

    // The member `key` of the map at this path.
    KeyPath operator/(std::string_view key) const;
    // The element at `index` of the list at this path.
    KeyPath at(std::size_t index) const;

    // general.add_text.coordinates[2]
    QString text() const;

private:
    KeyPath() = default;
    struct Segment {
        std::string key;
        std::optional<std::size_t> index;
    };
    std::vector<Segment> segments_;
    friend class SettingsReader;
};

// One point of a coordinate list: the entry as the settings hold it, and its first two elements.
struct SettingsPoint {
    nlohmann::ordered_json entry;
    Number x;
    Number y;
};

// Every read throws CommandBuildError naming the path when the key is missing or its value does
// not pass the check. Numbers are JSON numbers (never true/false), finite and within the range a
// read names (settings_ranges::any_number when it names none); whole numbers are JSON integers. The
// lists are lists to choose from: an empty one fails, and every element is checked, so one bad
// element fails whichever element would be chosen.
class SettingsReader {
public:
    explicit SettingsReader(const nlohmann::ordered_json& settings) : settings_(settings) {}

    // Throws CommandBuildError naming the first value below `path` nested deeper than
    // settings_ranges::max_depth, counted from the settings' top. It walks without recursion, so
    // that a deeper value fails here before anything that recurses (a copy, the console form of
    // a layer) reaches it. Only a value the build copies whole needs it: the other reads take
    // single values at known paths.
    void check_depth(const KeyPath& path) const;

    // Reads inside `part`, a working copy of the value that stands at `where` in the settings
    // (a collage layer, say): the paths it is given begin with `where`, so its errors name the
    // whole path, like general.add_collage.coordinates[3].width.
    SettingsReader(const nlohmann::ordered_json& part, KeyPath where)
        : settings_(part), where_(std::move(where)) {}

    const nlohmann::ordered_json& node(const KeyPath& path) const;
    bool boolean(const KeyPath& path) const;
    // A switch whose absence means off: a missing map on the way or a missing value gives
    // nothing; what is there must be a map on the way and true or false at the end.
    std::optional<bool> boolean_if_present(const KeyPath& path) const;
    Number number(const KeyPath& path,
                  const ValueRange& allowed = settings_ranges::any_number) const;
    std::int64_t whole(const KeyPath& path,
                       const ValueRange& allowed = settings_ranges::any_number) const;
    QString text(const KeyPath& path) const;

    // The `min` and then the `max` of a range entry, each within `allowed`, for a real draw
    // (either order serves).
    std::pair<Number, Number> real_range(const KeyPath& entry, const ValueRange& allowed) const;
    // The `min` and `max` of a range entry as whole numbers within `allowed`, `min` not above
    // `max`.
    std::pair<std::int64_t, std::int64_t> whole_range(const KeyPath& entry,
                                                      const ValueRange& allowed) const;

    // Points: lists whose first two elements are numbers.
    std::vector<SettingsPoint> points(const KeyPath& path) const;
    // Colour texts: "#" and six hexadecimal digits.
    QStringList colours(const KeyPath& path) const;
    // Font family names: not empty, no control characters.
    QStringList fonts(const KeyPath& path) const;
    // Texts, such as the file paths of a list to draw from; whether a file exists is asked of the
    // drawn one alone, with existing_file() on its element.
    QStringList texts(const KeyPath& path) const;
    // The path of an existing file.
    QString existing_file(const KeyPath& path) const;

private:
    const nlohmann::ordered_json& list(const KeyPath& path) const;
    // The value at `path`, or null when a key on the way is missing (never for a list index).
    const nlohmann::ordered_json* find(const KeyPath& path) const;
    const nlohmann::ordered_json& settings_;
    std::optional<KeyPath> where_;
};

} // namespace video_processing
