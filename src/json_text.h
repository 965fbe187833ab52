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

// One line, ", " between members and elements, ": " after keys, keys in insertion order,
// everything outside printable ASCII escaped (non-ASCII as lower-case \uXXXX, beyond U+FFFF as
// a surrogate pair). The result is pure ASCII. Throws JsonTextError.
std::string to_json_line(const nlohmann::ordered_json& value);

// Indented by two spaces per level, one member per line, ": " after keys, "," ending every
// member line but the last, CR LF line breaks and none after the last line; non-ASCII text is
// written as raw UTF-8. Throws JsonTextError.
std::string to_json_file_text(const nlohmann::ordered_json& value);

// Parses one JSON text the way the server's reader does: a byte-order mark, trailing text and
// malformed UTF-8 all make it invalid. Gives no value then, with the reason in `error`.
std::optional<nlohmann::ordered_json> parse_json_text(std::string_view text,
                                                      std::string* error = nullptr);
