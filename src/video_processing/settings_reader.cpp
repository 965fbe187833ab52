// The checked settings reads.
#include "video_processing/settings_reader.h"

#include "platform/text_encoding.h"
#include "video_processing/command_build_error.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace video_processing {

namespace {

// Every read error passes through here: the message leads with the dotted path, and the path text
// is also handed to CommandBuildError as its own argument.
[[noreturn]] void fail(const KeyPath& path, const QString& problem) {
    throw CommandBuildError(QStringLiteral("Settings key %1 %2").arg(path.text(), problem),
                            path.text());
}

// Example: 150 under a range of 0 to 100 at general.add_noise.min gives "Settings key
// general.add_noise.min is 150: must lie within 0 to 100".
[[noreturn]] void fail_range(const KeyPath& path, const QString& value, const ValueRange& allowed) {
    fail(path, QStringLiteral("is %1: must lie within %2 to %3")
                   .arg(value, number_text(allowed.low), number_text(allowed.high)));
}

// A JSON number (never true or false), finite and within `allowed`.
Number checked_number(const nlohmann::ordered_json& value, const KeyPath& path,
                      const ValueRange& allowed) {
    Number number;
    // The bound is tested before the cast: a value above the int64 maximum would turn negative in
    // the cast and could then pass the low bound. A negative high admits no unsigned value, and
    // comparing it as uint64 would make it huge, so it is refused first.
    if (value.is_number_unsigned()) {
        // Every whole number from 0 up is stored so; one beyond the int64 range is beyond every
        // range too.
        const std::uint64_t whole = value.get<std::uint64_t>();
        if (allowed.high < 0 || whole > static_cast<std::uint64_t>(allowed.high))
            fail_range(path, QString::number(static_cast<qulonglong>(whole)), allowed);
        number = Number(static_cast<std::int64_t>(whole));
    } else if (value.is_number_integer()) {
        number = Number(value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        // NaN and infinities are refused before they become a Number.
        const double real = value.get<double>();
        if (!std::isfinite(real))
            fail(path, QStringLiteral("must be a finite number"));
        number = Number(real);
    } else {
        fail(path, QStringLiteral("must be a number"));
    }
    // The range test covers all three branches; for an unsigned value only the low bound is still
    // open here.
    if (number < Number(allowed.low) || number > Number(allowed.high))
        fail_range(path, number_text(number), allowed);
    return number;
}

QString checked_text(const nlohmann::ordered_json& value, const KeyPath& path) {
    if (!value.is_string())
        fail(path, QStringLiteral("must be a text"));
    const std::string& bytes = value.get_ref<const std::string&>();
    // Invalid bytes are refused rather than letting QString::fromStdString turn them into
    // replacement characters, which would pass on a text the settings never held.
    if (!platform::is_valid_utf8(bytes))
        fail(path, QStringLiteral("is no valid UTF-8 text"));
    return QString::fromStdString(bytes);
}

QString checked_existing_file(const nlohmann::ordered_json& value, const KeyPath& path) {
    const QString file = checked_text(value, path);
    // The empty text is refused before the file system is asked; isFile is false for a folder as
    // well as for nothing at the path.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        fail(path, QStringLiteral("names no existing file: \"%1\"").arg(file));
    return file;
}

} // namespace

KeyPath::KeyPath(std::string_view key) {
    segments_.push_back({std::string(key), std::nullopt});
}

// The receiver is copied, so one base path can be extended in several directions: entry / "min"
// and entry / "max" leave entry itself unchanged.
KeyPath KeyPath::operator/(std::string_view key) const {
    KeyPath longer = *this;
    longer.segments_.push_back({std::string(key), std::nullopt});
    return longer;
}

KeyPath KeyPath::at(std::size_t index) const {
    KeyPath longer = *this;
    longer.segments_.push_back({{}, index});
    return longer;
}

// Keys are joined by dots and list positions appended in brackets with no dot: general, add_text,
// coordinates, 2 gives general.add_text.coordinates[2]; a key after a position still gets its dot,
// as in coordinates[3].width.
QString KeyPath::text() const {
    QString result;
    for (const Segment& segment : segments_) {
        if (segment.index) {
            result += QStringLiteral("[%1]").arg(static_cast<qulonglong>(*segment.index));
        } else {
            if (!result.isEmpty())
                result += QLatin1Char('.');
            result += QString::fromStdString(segment.key);
        }
    }
    return result;
}

// A depth-first walk with an explicit stack of levels. A member's path is `path` plus one segment
// per open level, so with a `path` of 3 segments a member met while 30 levels are open has 33
// segments and fails, since 33 > 32. Scalars and empty maps or lists are stepped over, never
// opened.
void SettingsReader::check_depth(const KeyPath& path) const {
    const nlohmann::ordered_json& value = node(path);
    if (!value.is_structured())
        return;
    // One level per map or list on the way down: the container and the member being looked at.
    struct Level {
        const nlohmann::ordered_json* container;
        nlohmann::ordered_json::const_iterator member;
        std::size_t index;
    };
    std::vector<Level> levels{{&value, value.cbegin(), 0}};
    while (!levels.empty()) {
        Level& level = levels.back();
        // A finished container is dropped, and its parent steps past the member that was that
        // container, keeping list index and iterator in step.
        if (level.member == level.container->cend()) {
            levels.pop_back();
            if (!levels.empty()) {
                ++levels.back().member;
                ++levels.back().index;
            }
            continue;
        }
        // The member's path has the keys of `path` and one key or list position per level.
        if (path.segments_.size() + levels.size() > settings_ranges::max_depth) {
            // The failing path is rebuilt from each open level's current member: a list gives the
            // counted position, a map the iterator's key, which nlohmann offers only for map
            // iterators.
            KeyPath deep = path;
            for (const Level& on_the_way : levels) {
                if (on_the_way.container->is_array())
                    deep.segments_.push_back({{}, on_the_way.index});
                else
                    deep.segments_.push_back({on_the_way.member.key(), std::nullopt});
            }
            fail(deep, QStringLiteral("is nested more than %1 levels deep, deeper than settings "
                                      "may nest")
                           .arg(static_cast<qulonglong>(settings_ranges::max_depth)));
        }
        const nlohmann::ordered_json& member = *level.member;
        if (member.is_structured() && !member.empty()) {
            levels.push_back({&member, member.cbegin(), 0});
        } else {
            ++level.member;
            ++level.index;
        }
    }
}

// Walks from the root of the held value one segment at a time. A reader of a part holds only the
// part, so the `where_` prefix is first checked and then skipped, and `walked` starts from it so
// that messages name the whole path.
const nlohmann::ordered_json* SettingsReader::find(const KeyPath& path) const {
    const nlohmann::ordered_json* current = &settings_;
    KeyPath walked;
    std::size_t first = 0;
    if (where_) {
        // A reader of a part takes only the paths inside that part.
        const auto& base = where_->segments_;
        const bool inside = path.segments_.size() >= base.size() &&
                            std::equal(base.begin(), base.end(), path.segments_.begin(),
                                       [](const KeyPath::Segment& a, const KeyPath::Segment& b) {
                                           return a.key == b.key && a.index == b.index;
                                       });
        // A path outside the part throws platform::Error rather than CommandBuildError.
        if (!inside)
            throw platform::Error("settings path " + path.text().toStdString() + " lies outside " +
                                  where_->text().toStdString());
        walked = *where_;
        first = base.size();
    }
    for (std::size_t i = first; i < path.segments_.size(); ++i) {
        const KeyPath::Segment& segment = path.segments_[i];
        if (segment.index) {
            // A list position into a non-list, or a key into a non-map, throws at once, so a
            // wrongly shaped value is told apart from a missing one, which gives null.
            if (!current->is_array())
                fail(path, QStringLiteral("cannot be read: %1 is no list").arg(walked.text()));
            // A position past the list's end gives null like a missing key, and node() then
            // reports it as missing.
            if (*segment.index >= current->size())
                return nullptr;
            current = &(*current)[*segment.index];
            walked.segments_.push_back(segment);
            continue;
        }
        if (!current->is_object()) {
            // `walked` is empty only for a reader of the whole settings at its root, so that
            // message names the settings themselves.
            fail(path, walked.segments_.empty()
                           ? QStringLiteral("cannot be read: the settings are no map")
                           : QStringLiteral("cannot be read: %1 is no map").arg(walked.text()));
        }
        const auto found = current->find(segment.key);
        if (found == current->end())
            return nullptr;
        current = &*found;
        walked.segments_.push_back(segment);
    }
    return current;
}

const nlohmann::ordered_json& SettingsReader::node(const KeyPath& path) const {
    const nlohmann::ordered_json* value = find(path);
    if (!value)
        fail(path, QStringLiteral("is missing"));
    return *value;
}

bool SettingsReader::boolean(const KeyPath& path) const {
    const nlohmann::ordered_json& value = node(path);
    if (!value.is_boolean())
        fail(path, QStringLiteral("must be true or false"));
    return value.get<bool>();
}

std::optional<bool> SettingsReader::boolean_if_present(const KeyPath& path) const {
    const nlohmann::ordered_json* value = find(path);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        fail(path, QStringLiteral("must be true or false"));
    return value->get<bool>();
}

Number SettingsReader::number(const KeyPath& path, const ValueRange& allowed) const {
    return checked_number(node(path), path, allowed);
}

// The range is checked before wholeness, so 2.5 against a range of 0 to 2 is reported as out of
// range.
std::int64_t SettingsReader::whole(const KeyPath& path, const ValueRange& allowed) const {
    const Number value = number(path, allowed);
    if (!value.is_whole())
        fail(path, QStringLiteral("must be a whole number"));
    return value.whole_value();
}

QString SettingsReader::text(const KeyPath& path) const {
    return checked_text(node(path), path);
}

std::pair<Number, Number> SettingsReader::real_range(const KeyPath& entry,
                                                     const ValueRange& allowed) const {
    // `min` is read first, so its error is the one reported when both are bad; no order between
    // the two is asked for.
    const Number low = number(entry / "min", allowed);
    return {low, number(entry / "max", allowed)};
}

std::pair<std::int64_t, std::int64_t> SettingsReader::whole_range(const KeyPath& entry,
                                                                  const ValueRange& allowed) const {
    const std::int64_t low = whole(entry / "min", allowed);
    const std::int64_t high = whole(entry / "max", allowed);
    // Equal ends are kept and give a single value; min 5 with max 3 fails, naming the entry.
    if (low > high)
        fail(entry, QStringLiteral("has min %1 above max %2: no whole number lies between")
                        .arg(static_cast<qlonglong>(low))
                        .arg(static_cast<qlonglong>(high)));
    return {low, high};
}

const nlohmann::ordered_json& SettingsReader::list(const KeyPath& path) const {
    const nlohmann::ordered_json& value = node(path);
    if (!value.is_array())
        fail(path, QStringLiteral("must be a list"));
    if (value.empty())
        fail(path, QStringLiteral("is an empty list: there is nothing to choose from"));
    return value;
}

std::vector<SettingsPoint> SettingsReader::points(const KeyPath& path) const {
    std::vector<SettingsPoint> points;
    // list() runs first, so a value that is no list or is empty is reported as such before the
    // depth walk.
    const nlohmann::ordered_json& entries = list(path);
    // The points are copied whole, and the drawn one goes into the chosen values.
    check_depth(path);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const nlohmann::ordered_json& entry = entries[i];
        const KeyPath element = path.at(i);
        // Each point must be a list of at least two numbers; further elements are kept in the
        // copied entry but not checked.
        if (!entry.is_array() || entry.size() < 2 || entry[0].is_boolean() ||
            entry[1].is_boolean() || !entry[0].is_number() || !entry[1].is_number())
            fail(element, QStringLiteral("must be a point: a list whose first two elements are "
                                         "numbers"));
        points.push_back({entry, checked_number(entry[0], element, settings_ranges::any_number),
                          checked_number(entry[1], element, settings_ranges::any_number)});
    }
    return points;
}

QStringList SettingsReader::colours(const KeyPath& path) const {
    // Anchored at both ends of the whole text: "$" alone would also match before a final "\n".
    thread_local const QRegularExpression colour(
        QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{6}")));
    QStringList colours;
    const nlohmann::ordered_json& entries = list(path);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QString text = checked_text(entries[i], path.at(i));
        // Example: "#1a2B3c" passes; "#abc", "1a2b3c" and "#1a2b3c" followed by a line break fail.
        if (!colour.match(text).hasMatch())
            fail(path.at(i), QStringLiteral("must be a colour: \"#\" and six hexadecimal digits"));
        colours.append(text);
    }
    return colours;
}

QStringList SettingsReader::fonts(const KeyPath& path) const {
    QStringList fonts;
    const nlohmann::ordered_json& entries = list(path);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QString text = checked_text(entries[i], path.at(i));
        // Any character of category Other_Control, such as a tab or a line break, fails the name.
        const bool has_control = std::any_of(
            text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
        if (text.isEmpty() || has_control)
            fail(path.at(i),
                 QStringLiteral("must be a font name: not empty, without control characters"));
        fonts.append(text);
    }
    return fonts;
}

QStringList SettingsReader::texts(const KeyPath& path) const {
    QStringList texts;
    const nlohmann::ordered_json& entries = list(path);
    for (std::size_t i = 0; i < entries.size(); ++i)
        texts.append(checked_text(entries[i], path.at(i)));
    return texts;
}

QString SettingsReader::existing_file(const KeyPath& path) const {
    return checked_existing_file(node(path), path);
}

} // namespace video_processing
