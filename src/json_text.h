// The two exact JSON text forms the program writes: the one-line sealed/wire form and the indented
// file form.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "platform/errors.h"

// A value that JSON text cannot carry: a number that is not finite, a text that is not
// UTF-8, binary data.
class JsonTextError : public platform::Error {
public:
    using platform::Error::Error;
};

// The deepest nesting of lists and objects that the reader accepts and the writers write. Every
// JSON text the program reads is small and flat; without a bound a file or a reply of nested
// brackets costs a copy, a rewrite or the stack for every level.
inline constexpr int JSON_NESTING_LIMIT = 100;

// One line, ", " between members and elements, ": " after keys, keys in insertion order,
// everything outside printable ASCII escaped (non-ASCII as lower-case \uXXXX, beyond U+FFFF as
// a surrogate pair). The result is pure ASCII. Throws JsonTextError, also for a value nested
// deeper than JSON_NESTING_LIMIT.
std::string to_json_line(const nlohmann::ordered_json& value);

// Indented by two spaces per level, one member per line, ": " after keys, "," ending every
// member line but the last, CR LF line breaks and none after the last line; non-ASCII text is
// written as raw UTF-8. Throws JsonTextError, as to_json_line does.
std::string to_json_file_text(const nlohmann::ordered_json& value);

// Parses one JSON text the way the server's reader does: a byte-order mark, trailing text, a NUL
// character anywhere and malformed UTF-8 all make it invalid, and so does nesting deeper than
// JSON_NESTING_LIMIT. Gives no value then, with the reason in `error`.
std::optional<nlohmann::ordered_json> parse_json_text(std::string_view text,
                                                      std::string* error = nullptr);

// Whether `text` is one JSON text by the rules of parse_json_text, but at any depth: checked
// without building the value, in memory of a bit per level. For text the reader refuses only
// for its nesting, which is still JSON that someone wrote.
bool is_json_text(std::string_view text);
