// Sealing of JSON payloads with AES-256-GCM under the payload key shared with the maker's server.
#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

#include "platform/errors.h"

// A payload that cannot be sealed or opened at all: no usable payload key, a value JSON
// cannot carry, a text that is not base64, a text that decodes to nothing.
class SealingError : public platform::Error {
public:
    using platform::Error::Error;
};

// Base64 text of: a fresh 12-byte nonce, the 16-byte tag, and the AES-256-GCM ciphertext of the
// value's one-line JSON text. Throws SealingError.
QString encrypt_data(const nlohmann::ordered_json& data);

// The value that was sealed. Gives no value after writing the line
// "Ошибка при расшифровке: <error>" when the tag does not verify or the plaintext is not UTF-8
// JSON; a sealed null also opens to no value (without a line). Throws SealingError for a text
// holding a character outside ASCII, an incomplete last base64 group, or nothing to decode.
std::optional<nlohmann::ordered_json> decrypt_data(const QString& encrypted_data);
// The same for raw bytes, whose bytes outside ASCII are skipped like any non-base64 character.
std::optional<nlohmann::ordered_json> decrypt_data(const QByteArray& encrypted_data);

// The 32 key bytes from the payload key setting (base64 of 64 hexadecimal digits). Throws
// SealingError when no key is set or it does not have that form.
QByteArray payload_key_bytes(const QString& base64_key);

// The raw cipher: AES-256-GCM without associated data and with a 16-byte tag.
struct SealedParts {
    QByteArray ciphertext;
    QByteArray tag;
};
SealedParts aes_256_gcm_seal(const QByteArray& key, const QByteArray& nonce,
                             const QByteArray& plaintext);
// The plaintext, or no value when the tag does not verify (a tag of another length never does).
std::optional<QByteArray> aes_256_gcm_open(const QByteArray& key, const QByteArray& nonce,
                                           const QByteArray& ciphertext, const QByteArray& tag);
