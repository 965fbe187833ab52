// AES-256-GCM sealing through OpenSSL; the key is derived from the setting on every call.
#include "user_services/encryption.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "console_line.h"
#include "deployment_settings.h"
#include "json_text.h"

namespace {

constexpr int kNonceLength = 12;
constexpr int kTagLength = 16;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* bytes_of(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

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
    out.reserve(ascii.size() / 4 * 3 + 3);
    int quad_position = 0;
    int pads = 0;
    unsigned left = 0;
    for (const char ch : ascii) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '=') {
            if (quad_position >= 2 && quad_position + ++pads >= 4)
                return out;
            continue;
        }
        const int digit = base64_digit(c);
        if (digit < 0)
            continue;
        pads = 0;
        const auto d = static_cast<unsigned>(digit);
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
    if (quad_position == 1)
        throw SealingError("invalid base64 text: one character more than a multiple of four");
    if (quad_position != 0)
        throw SealingError("invalid base64 text: incorrect padding");
    return out;
}

// bytes.fromhex: pairs of hexadecimal digits, white space allowed between pairs.
std::optional<QByteArray> decode_hex(const QString& text) {
    QByteArray out;
    int high = -1;
    for (const QChar ch : text) {
        if (high < 0 && ch.isSpace())
            continue;
        const int digit = ch.isDigit() && ch.unicode() < 128             ? ch.unicode() - '0'
                          : (ch.unicode() >= 'a' && ch.unicode() <= 'f') ? ch.unicode() - 'a' + 10
                          : (ch.unicode() >= 'A' && ch.unicode() <= 'F') ? ch.unicode() - 'A' + 10
                                                                         : -1;
        if (digit < 0)
            return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            out += static_cast<char>((high << 4) | digit);
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return out;
}

QByteArray current_key() {
    return payload_key_bytes(deployment_settings().payload_key);
}

std::optional<nlohmann::ordered_json> open_blob(const QByteArray& key, const QByteArray& blob) {
    const QByteArray nonce = blob.left(kNonceLength);
    const QByteArray tag = blob.mid(kNonceLength, kTagLength);
    const QByteArray ciphertext = blob.mid(kNonceLength + kTagLength);
    if (nonce.isEmpty())
        throw SealingError("the sealed text holds no nonce");

    const auto fail = [](const QString& error) -> std::optional<nlohmann::ordered_json> {
        write_console_line(QStringLiteral("Ошибка при расшифровке: ") + error);
        return std::nullopt;
    };
    const std::optional<QByteArray> plaintext = aes_256_gcm_open(key, nonce, ciphertext, tag);
    if (!plaintext)
        return fail(QStringLiteral("the authentication tag does not verify"));
    const std::string_view text(plaintext->constData(),
                                static_cast<std::size_t>(plaintext->size()));
    if (!is_valid_utf8(text))
        return fail(QStringLiteral("the plaintext is not valid UTF-8"));
    std::string error;
    std::optional<nlohmann::ordered_json> value = parse_json_text(text, &error);
    if (!value)
        return fail(QString::fromStdString(error));
    if (value->is_null())
        return std::nullopt;
    return value;
}

} // namespace

QByteArray decode_base64_text(const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() > 0x7F)
            throw SealingError("the text holds a character outside ASCII");
    }
    return decode_base64_ascii(text.toLatin1());
}

QByteArray decode_base64_bytes(const QByteArray& bytes) {
    return decode_base64_ascii(bytes);
}

QByteArray payload_key_bytes(const QString& base64_key) {
    if (base64_key.trimmed().isEmpty())
        throw SealingError("no payload key is set");
    QByteArray hex_bytes;
    try {
        hex_bytes = decode_base64_text(base64_key);
    } catch (const SealingError&) {
        throw SealingError("the payload key is not base64 text");
    }
    if (!is_valid_utf8(
            std::string_view(hex_bytes.constData(), static_cast<std::size_t>(hex_bytes.size()))))
        throw SealingError("the payload key is not hexadecimal text");
    const std::optional<QByteArray> key = decode_hex(QString::fromUtf8(hex_bytes));
    if (!key)
        throw SealingError("the payload key is not hexadecimal text");
    if (key->size() != 32)
        throw SealingError("the payload key is not 32 bytes long");
    return *key;
}

SealedParts aes_256_gcm_seal(const QByteArray& key, const QByteArray& nonce,
                             const QByteArray& plaintext) {
    if (key.size() != 32 || nonce.isEmpty())
        throw SealingError("AES-256-GCM needs a 32-byte key and a nonce");
    CipherContext context(EVP_CIPHER_CTX_new());
    SealedParts parts;
    parts.ciphertext.resize(plaintext.size() + kTagLength);
    parts.tag.resize(kTagLength);
    int written = 0;
    int final_written = 0;
    const bool ok =
        context &&
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()),
                            nullptr) == 1 &&
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes_of(key), bytes_of(nonce)) == 1 &&
        EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(parts.ciphertext.data()),
                          &written, bytes_of(plaintext), static_cast<int>(plaintext.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(),
                            reinterpret_cast<unsigned char*>(parts.ciphertext.data()) + written,
                            &final_written) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagLength, parts.tag.data()) == 1;
    if (!ok)
        throw SealingError("the cipher failed");
    parts.ciphertext.resize(written + final_written);
    return parts;
}

std::optional<QByteArray> aes_256_gcm_open(const QByteArray& key, const QByteArray& nonce,
                                           const QByteArray& ciphertext, const QByteArray& tag) {
    if (key.size() != 32 || nonce.isEmpty())
        throw SealingError("AES-256-GCM needs a 32-byte key and a nonce");
    if (tag.size() != kTagLength)
        return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        throw SealingError("the cipher failed");
    QByteArray plaintext(ciphertext.size() + kTagLength, Qt::Uninitialized);
    int written = 0;
    int final_written = 0;
    QByteArray expected_tag = tag;
    const bool set_up =
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()),
                            nullptr) == 1 &&
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes_of(key), bytes_of(nonce)) == 1;
    if (!set_up)
        throw SealingError("the cipher failed");
    const bool opened =
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plaintext.data()),
                          &written, bytes_of(ciphertext),
                          static_cast<int>(ciphertext.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagLength, expected_tag.data()) ==
            1 &&
        EVP_DecryptFinal_ex(context.get(),
                            reinterpret_cast<unsigned char*>(plaintext.data()) + written,
                            &final_written) == 1;
    if (!opened)
        return std::nullopt;
    plaintext.resize(written + final_written);
    return plaintext;
}

QString encrypt_data(const nlohmann::ordered_json& data) {
    const QByteArray key = current_key();
    std::string text;
    try {
        text = to_json_line(data);
    } catch (const JsonTextError& error) {
        throw SealingError(error.what());
    }
    QByteArray nonce(kNonceLength, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceLength) != 1)
        throw SealingError("the secure random source failed");
    const SealedParts parts =
        aes_256_gcm_seal(key, nonce, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    return QString::fromLatin1((nonce + parts.tag + parts.ciphertext).toBase64());
}

std::optional<nlohmann::ordered_json> decrypt_data(const QString& encrypted_data) {
    const QByteArray key = current_key();
    return open_blob(key, decode_base64_text(encrypted_data));
}

std::optional<nlohmann::ordered_json> decrypt_data(const QByteArray& encrypted_data) {
    const QByteArray key = current_key();
    return open_blob(key, decode_base64_bytes(encrypted_data));
}
