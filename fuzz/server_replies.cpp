// Fuzzes the readers of the maker's server replies. The first byte picks the reply: an update
// manifest of any bytes (with a status from the second byte), an identifier reply of any bytes,
// or an identifier reply in the server's own form, the input as the JSON string sealed inside.
// Every reader gives a value or no value and nothing else; a manifest's version is compared.
#include "analytics/installation_identifiers.h"
#include "json_text.h"
#include "user_services/encryption.h"
#include "user_services/startup_check.h"

#include "fuzz_support.h"

namespace {

void read_identifiers(const platform::HttpsReply& reply) {
    const std::optional<QString> user_id = user_id_in_reply(reply);
    const std::optional<QString> client_id = client_id_in_reply(reply);
    if (client_id)
        fuzz_support::require(!client_id->isEmpty(), "a client identifier is never empty");
    (void)user_id;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fuzz_support::use_fixed_payload_key();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const QByteArray rest = fuzz_support::bytes(data + 2, size - 2);
    platform::HttpsReply reply;
    reply.status = 200 + data[1] * 2; // 200 to 710
    switch (data[0] % 3) {
    case 0: {
        reply.body = rest;
        const std::optional<UpdateManifest> manifest = read_update_manifest(reply);
        if (manifest) {
            fuzz_support::require(reply.status < 400 || reply.status > 599,
                                  "a failed status gives no manifest");
            (void)is_newer_version(manifest->latest_version, QStringLiteral("1.0.0"));
        }
        break;
    }
    case 1:
        reply.body = rest;
        read_identifiers(reply);
        break;
    default:
        try {
            reply.body = encrypt_data(std::string(rest.constData(), rest.size())).toLatin1();
        } catch (const SealingError&) {
            return 0; // not UTF-8: the server never sends such a text
        }
        read_identifiers(reply);
        break;
    }
    return 0;
}
