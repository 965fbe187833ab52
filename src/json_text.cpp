// Hand-written JSON writers: the server and the per-user file need byte-exact text that a
// generic serializer does not give (separators, escaping, line breaks).
#include "json_text.h"

#include "platform/text_encoding.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

void append_hex4(std::string& out, unsigned value) {
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(value >> shift) & 0xF];
}

// Escapes as the server's JSON reader and writer expect: the short escapes for the usual
// control characters, \u00XX for the others, and (ascii_only) \uXXXX for all but printable ASCII.
void append_string(std::string& out, const std::string& text, bool ascii_only) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const std::optional<char32_t> code = platform::next_utf8_code_point(text, i);
        if (!code)
            throw JsonTextError("a text value is not valid UTF-8");
        switch (*code) {
        case U'"':
            out += "\\\"";
            continue;
        case U'\\':
            out += "\\\\";
            continue;
        case U'\n':
            out += "\\n";
            continue;
        case U'\r':
            out += "\\r";
            continue;
        case U'\t':
            out += "\\t";
            continue;
        case U'\b':
            out += "\\b";
            continue;
        case U'\f':
            out += "\\f";
            continue;
        default:
            break;
        }
        if (*code < 0x20) {
            append_hex4(out, static_cast<unsigned>(*code));
        } else if (ascii_only && *code > 0x7E) {
            if (*code >= 0x10000) {
                const char32_t v = *code - 0x10000;
                append_hex4(out, static_cast<unsigned>(0xD800 + (v >> 10)));
                append_hex4(out, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
            } else {
                append_hex4(out, static_cast<unsigned>(*code));
            }
        } else {
            out.append(text, start, i - start);
        }
    }
    out += '"';
}

// `level` counts the lists and objects around a value and the value itself, from 1 at the top.
void check_nesting(int level) {
    if (level > JSON_NESTING_LIMIT)
        throw JsonTextError("the value is nested deeper than " +
                            std::to_string(JSON_NESTING_LIMIT) + " levels");
}

void append_scalar(std::string& out, const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        out += "null";
        return;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        out += value.dump();
        return;
    case Json::value_t::number_float:
        if (!std::isfinite(value.get<double>()))
            throw JsonTextError("a number is not finite");
        out += value.dump();
        return;
    default:
        throw JsonTextError("the value cannot be written as JSON");
    }
}

void append_line(std::string& out, const Json& value, int level) {
    if (value.is_object()) {
        check_nesting(level);
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first)
                out += ", ";
            first = false;
            append_string(out, key, true);
            out += ": ";
            append_line(out, member, level + 1);
        }
        out += '}';
    } else if (value.is_array()) {
        check_nesting(level);
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first)
                out += ", ";
            first = false;
            append_line(out, element, level + 1);
        }
        out += ']';
    } else if (value.is_string()) {
        append_string(out, value.get_ref<const std::string&>(), true);
    } else {
        append_scalar(out, value);
    }
}

void append_indented(std::string& out, const Json& value, int depth) {
    static constexpr const char* newline = "\r\n";
    const std::string inner(static_cast<std::size_t>(depth + 1) * 2, ' ');
    const std::string outer(static_cast<std::size_t>(depth) * 2, ' ');
    if (value.is_object() || value.is_array())
        check_nesting(depth + 1);
    if ((value.is_object() || value.is_array()) && value.empty()) {
        out += value.is_object() ? "{}" : "[]";
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            out += first ? "" : ",";
            first = false;
            out += newline + inner;
            append_string(out, key, false);
            out += ": ";
            append_indented(out, member, depth + 1);
        }
        out += newline + outer + '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            out += first ? "" : ",";
            first = false;
            out += newline + inner;
            append_indented(out, element, depth + 1);
        }
        out += newline + outer + ']';
    } else if (value.is_string()) {
        append_string(out, value.get_ref<const std::string&>(), false);
    } else {
        append_scalar(out, value);
    }
}

} // namespace

std::string to_json_line(const nlohmann::ordered_json& value) {
    std::string out;
    append_line(out, value, 1);
    return out;
}

std::string to_json_file_text(const nlohmann::ordered_json& value) {
    std::string out;
    append_indented(out, value, 0);
    return out;
}

namespace {

// Why `text` is no JSON text before the library reads it, or null.
const char* refusal_before_parsing(std::string_view text) {
    // The library skips a byte-order mark silently; JSON text must not start with one.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        return "unexpected UTF-8 byte-order mark";
    // Outside a string the library's reader takes a NUL for the end of the text and drops what
    // follows it; JSON text holds none (inside a string it must be written \u0000).
    if (text.find('\0') != std::string_view::npos)
        return "the text holds a NUL character";
    if (!platform::is_valid_utf8(text))
        return "the text is not valid UTF-8";
    return nullptr;
}

} // namespace

std::optional<nlohmann::ordered_json> parse_json_text(std::string_view text, std::string* error) {
    const auto fail = [&](const std::string& reason) -> std::optional<nlohmann::ordered_json> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (const char* refusal = refusal_before_parsing(text))
        return fail(refusal);
    struct TooDeep {};
    // The depth the library reports for a list or object is the number of containers around it.
    const nlohmann::ordered_json::parser_callback_t refuse_deep_nesting =
        [](int depth, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json&) {
            if ((event == nlohmann::ordered_json::parse_event_t::object_start ||
                 event == nlohmann::ordered_json::parse_event_t::array_start) &&
                depth >= JSON_NESTING_LIMIT)
                throw TooDeep{};
            return true;
        };
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end(), refuse_deep_nesting);
    } catch (const TooDeep&) {
        return fail("the text is nested deeper than " + std::to_string(JSON_NESTING_LIMIT) +
                    " levels");
    } catch (const nlohmann::json::exception& parse_error) {
        return fail(parse_error.what());
    }
}

bool is_json_text(std::string_view text) {
    // The library's acceptor keeps its place in nested lists and objects in a bit stack, not in
    // recursion, so any depth costs no stack.
    return refusal_before_parsing(text) == nullptr &&
           nlohmann::ordered_json::accept(text.begin(), text.end());
}
