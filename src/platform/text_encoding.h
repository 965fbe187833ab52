// Text from bytes: strict UTF-8, and base64 read leniently the way the maker's server writes it.
#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

// Decodes the UTF-8 sequence at `i` and moves `i` past it. No value for a malformed sequence
// (overlong forms, surrogates, anything beyond U+10FFFF, a cut-off sequence); `i` then stays.
std::optional<char32_t> next_utf8_code_point(std::string_view bytes, std::size_t& i);

// Strict UTF-8, by the rule of next_utf8_code_point.
bool is_valid_utf8(std::string_view bytes);

// The text of strict UTF-8 bytes; no value when they are not valid UTF-8.
std::optional<QString> decode_utf8(const QByteArray& bytes);

// Base64 text that cannot be read at all: a character outside ASCII, an incomplete last group.
class Base64Error : public Error {
public:
    using Error::Error;
};

// Lenient base64 as the server writes it: characters outside the alphabet are skipped and
// decoding ends at the first complete padding. Throws Base64Error for a character outside ASCII
// or an incomplete last group.
QByteArray decode_base64_text(const QString& text);
// The same for raw bytes, whose bytes outside ASCII are skipped like any non-base64 character.
QByteArray decode_base64_bytes(const QByteArray& bytes);

// The text behind lenient base64 of strict UTF-8 bytes; no value when either reading fails.
std::optional<QString> base64_to_text(const QString& base64);

} // namespace platform
