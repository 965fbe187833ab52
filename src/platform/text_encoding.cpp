// Strict UTF-8 and lenient base64, written out by hand: both must read bytes exactly as the
// maker's server (Python) does.
#include "platform/text_encoding.h"

namespace platform {

namespace {

// Maps the standard base64 alphabet to its 6-bit values, for example 'a' to 26 and '9' to 61; any
// other byte gives -1, which the decoder skips.
int base64_digit(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Python's non-strict base64 reading, which is how the server and its clients read ours.
QByteArray decode_base64_ascii(const QByteArray& ascii) {
    QByteArray out;
    // Every four digits yield three bytes; the extra three leave room for a last group that is cut
    // short.
    out.reserve(ascii.size() / 4 * 3 + 3);
    int quad_position = 0;
    int pads = 0;
    unsigned left = 0;
    for (const char ch : ascii) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '=') {
            // A '=' counts only once a group holds at least two digits, and it ends decoding once
            // digits plus pads reach four. For "QQ==", the first '=' makes 2 + 1 = 3, and the
            // second makes 4, so "A" is returned. A '=' earlier in a group is skipped.
            if (quad_position >= 2 && quad_position + ++pads >= 4)
                return out;
            continue;
        }
        const int digit = base64_digit(c);
        if (digit < 0)
            continue;
        // A digit between two '=' starts the pad count again; skipped characters between them do
        // not.
        pads = 0;
        const auto d = static_cast<unsigned>(digit);
        // Each digit brings 6 bits, and `left` keeps those not yet written out: case 1 writes 6 +
        // 2 bits and keeps 4, case 2 writes 4 + 4 and keeps 2, and case 3 writes 2 + 6.
        switch (quad_position) {
        case 0:
            left = d;
            quad_position = 1;
            break;
        case 1:
            out += static_cast<char>(((left << 2) | (d >> 4)) & 0xFF);
            left = d & 0x0F;
            quad_position = 2;
            break;
        case 2:
            out += static_cast<char>(((left << 4) | (d >> 2)) & 0xFF);
            left = d & 0x03;
            quad_position = 3;
            break;
        default:
            out += static_cast<char>(((left << 6) | d) & 0xFF);
            quad_position = 0;
            break;
        }
    }
    // The bytes already written for an unfinished group are dropped with the throw. A single
    // leftover digit holds only 6 bits, so it cannot make a byte.
    if (quad_position == 1)
        throw Base64Error("invalid base64 text: one character more than a multiple of four");
    if (quad_position != 0)
        throw Base64Error("invalid base64 text: incorrect padding");
    return out;
}

} // namespace

// `bytes[i]` is read without a bounds check, so the caller must pass `i` below the size, as
// is_valid_utf8 does.
std::optional<char32_t> next_utf8_code_point(std::string_view bytes, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // The lead byte sets the length. A stray continuation byte (80 to BF) or a byte of F8 and
    // above falls to the else branch.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the input is rejected before any byte past the end is read.
    if (i + length > bytes.size())
        return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    // `minimum` rejects overlong forms: C0 80 decodes to 0, which is below 0x80. F4 90 80 80
    // decodes to 0x110000, which is above the limit.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    i += length;
    return code;
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (!next_utf8_code_point(bytes, i))
            return false;
    }
    return true;
}

std::optional<QString> decode_utf8(const QByteArray& bytes) {
    // Checked first because QString::fromUtf8 replaces malformed sequences with U+FFFD instead of
    // failing.
    if (!is_valid_utf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

QByteArray decode_base64_text(const QString& text) {
    // A character above 0x7F throws here, while decode_base64_bytes skips a high byte. toLatin1
    // could not carry such characters faithfully.
    for (const QChar ch : text) {
        if (ch.unicode() > 0x7F)
            throw Base64Error("the text holds a character outside ASCII");
    }
    return decode_base64_ascii(text.toLatin1());
}

QByteArray decode_base64_bytes(const QByteArray& bytes) {
    return decode_base64_ascii(bytes);
}

std::optional<QString> base64_to_text(const QString& base64) {
    try {
        // Only Base64Error needs catching: invalid UTF-8 already comes back from decode_utf8 as no
        // value.
        return decode_utf8(decode_base64_text(base64));
    } catch (const Base64Error&) {
        return std::nullopt;
    }
}

} // namespace platform
