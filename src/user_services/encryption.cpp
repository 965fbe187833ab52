// AES-256-GCM sealing through OpenSSL; the key is derived from the setting on every call.
#include "user_services/encryption.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <functional>
#include <memory>

#include "console_line.h"
#include "deployment_settings.h"
#include "json_text.h"
#include "platform/text_encoding.h"

namespace {

// A sealed blob is laid out as 12 nonce bytes, then 16 tag bytes, then the ciphertext;
// encrypt_data writes this layout and open_blob splits it.
constexpr int kNonceLength = 12;
constexpr int kTagLength = 16;

// This deleter lets CipherContext free the OpenSSL context on every return and throw path.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* bytes_of(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// bytes.fromhex: pairs of hexadecimal digits, white space allowed between pairs.
std::optional<QByteArray> decode_hex(const QString& text) {
    QByteArray out;
    // high holds the first digit of a pending pair, or -1 when no pair is open. Spaces are skipped
    // only between pairs: for "ab cd" the result is bytes 0xAB and 0xCD, while for "a b" the space
    // arrives with high at 10 and fails as a non-digit.
    int high = -1;
    for (const QChar ch : text) {
        if (high < 0 && ch.isSpace())
            continue;
        // The check below 128 keeps only ASCII digits, because isDigit also accepts other Unicode
        // decimal digits.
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
    // An odd number of digits leaves a half-finished pair, which is rejected.
    if (high >= 0)
        return std::nullopt;
    return out;
}

// The setting is read on each call, so a changed key applies to the next seal or open. A missing
// or malformed key throws SealingError.
QByteArray current_key() {
    return payload_key_bytes(deployment_settings().payload_key);
}

std::optional<nlohmann::ordered_json> open_blob(const QByteArray& key, const QByteArray& blob) {
    // left and mid clip to the blob's length. A 20-byte blob gives a 12-byte nonce, an 8-byte tag
    // and an empty ciphertext; the short tag makes aes_256_gcm_open return nullopt, which is
    // logged as a failed tag. Only an empty blob throws.
    const QByteArray nonce = blob.left(kNonceLength);
    const QByteArray tag = blob.mid(kNonceLength, kTagLength);
    const QByteArray ciphertext = blob.mid(kNonceLength + kTagLength);
    if (nonce.isEmpty())
        throw SealingError("the sealed text holds no nonce");

    // Failures after the nonce check are written to the console and returned as nullopt rather
    // than thrown.
    const auto fail = [](const QString& error) -> std::optional<nlohmann::ordered_json> {
        write_console_line(QStringLiteral("Ошибка при расшифровке: ") + error);
        return std::nullopt;
    };
    const std::optional<QByteArray> plaintext = aes_256_gcm_open(key, nonce, ciphertext, tag);
    if (!plaintext)
        return fail(QStringLiteral("the authentication tag does not verify"));
    const std::string_view text(plaintext->constData(),
                                static_cast<std::size_t>(plaintext->size()));
    if (!platform::is_valid_utf8(text))
        return fail(QStringLiteral("the plaintext is not valid UTF-8"));
    std::string error;
    std::optional<nlohmann::ordered_json> value = parse_json_text(text, &error);
    if (!value)
        return fail(QString::fromStdString(error));
    // A sealed JSON null also gives nullopt, so callers cannot tell it apart from a failure.
    if (value->is_null())
        return std::nullopt;
    return value;
}

// The key is read before the text: without a key nothing is decoded at all.
std::optional<nlohmann::ordered_json> open_base64(const std::function<QByteArray()>& decode) {
    const QByteArray key = current_key();
    QByteArray blob;
    try {
        // Base64 errors become SealingError, the same type that key errors throw.
        blob = decode();
    } catch (const platform::Base64Error& error) {
        throw SealingError(error.message());
    }
    return open_blob(key, blob);
}

} // namespace

// The setting is base64 of hexadecimal text: 64 hex digits decode to the 32 key bytes. Each
// decoding stage throws SealingError on failure, and a blank or whitespace-only setting throws
// before any decoding.
QByteArray payload_key_bytes(const QString& base64_key) {
    if (base64_key.trimmed().isEmpty())
        throw SealingError("no payload key is set");
    QByteArray hex_bytes;
    try {
        hex_bytes = platform::decode_base64_text(base64_key);
    } catch (const platform::Base64Error&) {
        throw SealingError("the payload key is not base64 text");
    }
    const std::optional<QString> hex_text = platform::decode_utf8(hex_bytes);
    if (!hex_text)
        throw SealingError("the payload key is not hexadecimal text");
    const std::optional<QByteArray> key = decode_hex(*hex_text);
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
    // GCM writes exactly as many bytes as it reads, so the 16 extra bytes are slack that the
    // resize below trims off.
    parts.ciphertext.resize(plaintext.size() + kTagLength);
    parts.tag.resize(kTagLength);
    int written = 0;
    int final_written = 0;
    // The && chain stops at the first failing step; a null context from EVP_CIPHER_CTX_new fails
    // the first term.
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
    // A tag of the wrong size is treated like a failed check, returning nullopt instead of
    // throwing.
    if (tag.size() != kTagLength)
        return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        throw SealingError("the cipher failed");
    QByteArray plaintext(ciphertext.size() + kTagLength, Qt::Uninitialized);
    int written = 0;
    int final_written = 0;
    // The control call takes a non-const pointer, so the tag is copied rather than passed from the
    // const argument.
    QByteArray expected_tag = tag;
    const bool set_up =
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()),
                            nullptr) == 1 &&
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes_of(key), bytes_of(nonce)) == 1;
    // Setup failures throw; from the update onward, any failure, including a tag mismatch found by
    // DecryptFinal_ex, returns nullopt.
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
    // Each call draws a fresh random nonce, because GCM must not reuse a nonce under the same key.
    QByteArray nonce(kNonceLength, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceLength) != 1)
        throw SealingError("the secure random source failed");
    const SealedParts parts =
        aes_256_gcm_seal(key, nonce, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    // The result is base64 of nonce, tag and ciphertext. A 10-byte JSON text gives 12 + 16 + 10 =
    // 38 bytes, which encode to 52 characters; Latin-1 holds base64 output unchanged.
    return QString::fromLatin1((nonce + parts.tag + parts.ciphertext).toBase64());
}

// The two overloads differ only in which base64 decoder they hand to open_base64, one for text and
// one for raw bytes.
std::optional<nlohmann::ordered_json> decrypt_data(const QString& encrypted_data) {
    return open_base64([&] { return platform::decode_base64_text(encrypted_data); });
}

std::optional<nlohmann::ordered_json> decrypt_data(const QByteArray& encrypted_data) {
    return open_base64([&] { return platform::decode_base64_bytes(encrypted_data); });
}
