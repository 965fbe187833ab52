// Fuzzes the opening of sealed payloads. The first byte picks the form: sealed text as raw bytes
// or as text (lenient base64, any bytes), or a plaintext that is sealed here under the key, so
// that the fuzzer reaches the plaintext reader past the tag. Opening gives a value, no value, or
// SealingError, and a sealed plaintext opens exactly when the JSON reader takes it.
#include "user_services/encryption.h"

#include "json_text.h"

#include "fuzz_support.h"

namespace {

QByteArray key;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fuzz_support::use_fixed_payload_key();
    key = payload_key_bytes(deployment_settings().payload_key);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray rest = fuzz_support::bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        try {
            (void)decrypt_data(rest);
        } catch (const SealingError&) {
        }
        break;
    case 1:
        try {
            (void)decrypt_data(QString::fromUtf8(rest));
        } catch (const SealingError&) {
        }
        break;
    default: {
        const QByteArray nonce(12, '\x01');
        const SealedParts parts = aes_256_gcm_seal(key, nonce, rest);
        const QString sealed =
            QString::fromLatin1((nonce + parts.tag + parts.ciphertext).toBase64());
        const std::optional<nlohmann::ordered_json> opened = decrypt_data(sealed);
        const std::optional<nlohmann::ordered_json> read =
            parse_json_text(std::string_view(rest.constData(), rest.size()));
        if (read && !read->is_null()) {
            fuzz_support::require(opened && *opened == *read, "a sealed JSON text opens to it");
        } else {
            fuzz_support::require(!opened, "a sealed text the reader refuses does not open");
        }
        break;
    }
    }
    return 0;
}
