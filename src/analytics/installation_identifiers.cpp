// Identifier bootstrap: file, then registry (copied into the file), then at most two blocking
// calls.
#include "analytics/installation_identifiers.h"

#include <optional>

#include "constants.h"
#include "deployment_settings.h"
#include "json_text.h"
#include "platform/text_encoding.h"
#include "user_services/encryption.h"
#include "user_services/user_store.h"

namespace {

using Json = nlohmann::ordered_json;

const QString kUserId = QStringLiteral("user_id");
const QString kClientId = QStringLiteral("client_id");
// The user identifier of an installation whose server call failed.
const QString kUserIdFallback = QStringLiteral("ip_request_failed");

// The set-up's boundary: whatever one of its steps throws (a damaged file, an allocation that a
// hostile file or reply made fail), the start goes on with that step's fallback.
template <typename Step, typename Fallback>
auto or_fallback(const Step& step, const Fallback& fallback) -> decltype(step()) {
    try {
        return step();
    } catch (...) {
        return fallback;
    }
}

std::optional<QString> stored_text(const QString& name) {
    // A file that cannot be read holds nothing this run can use.
    return or_fallback(
        [&]() -> std::optional<QString> {
            const std::optional<Json> value = get_appdata_value(name);
            if (value && value->is_string())
                return QString::fromStdString(value->get<std::string>());
            return std::nullopt;
        },
        std::nullopt);
}

void store_text(const QString& name, const QString& value) {
    // An entry the store will not replace leaves the start with this run's identifiers.
    or_fallback(
        [&] {
            write_appdata_value(name, value.toStdString());
            return true;
        },
        false);
}

std::optional<QString> registry_text(const QString& name) {
    return or_fallback(
        [&] { return get_registry_value(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, name); },
        std::optional<QString>());
}

QString encode_client_id(const QString& client_id) {
    return QString::fromLatin1(client_id.toUtf8().toBase64());
}

// The object inside a sealed reply: the opened value must be a JSON string that holds the
// JSON text of an object.
std::optional<Json> open_reply(const platform::HttpsReply& reply) {
    if (!reply.body)
        return std::nullopt;
    std::optional<Json> opened;
    try {
        opened = decrypt_data(QString::fromUtf8(*reply.body));
    } catch (const SealingError&) {
        return std::nullopt;
    }
    if (!opened || !opened->is_string())
        return std::nullopt;
    std::optional<Json> inner = parse_json_text(opened->get_ref<const std::string&>());
    if (!inner || !inner->is_object())
        return std::nullopt;
    return inner;
}

} // namespace

std::optional<QString> user_id_in_reply(const platform::HttpsReply& reply) {
    const std::optional<Json> object = open_reply(reply);
    if (!object)
        return std::nullopt;
    const auto ip = object->find("ip");
    if (ip == object->end() || !ip->is_string())
        return std::nullopt;
    return QString::fromLatin1(QByteArray::fromStdString(ip->get<std::string>()).toBase64());
}

std::optional<QString> client_id_in_reply(const platform::HttpsReply& reply) {
    const std::optional<Json> object = open_reply(reply);
    if (!object)
        return std::nullopt;
    const auto client_id = object->find("client_id");
    // A missing, empty or non-text identifier is no identifier.
    if (client_id == object->end() || !client_id->is_string() ||
        client_id->get_ref<const std::string&>().empty())
        return std::nullopt;
    return QString::fromStdString(client_id->get<std::string>());
}

QString request_user_id(const QSslConfiguration& ssl_context, std::chrono::milliseconds timeout) {
    const std::optional<QUrl> endpoint =
        platform::decode_endpoint(deployment_settings().user_id_endpoint);
    if (!endpoint)
        return kUserIdFallback;
    return user_id_in_reply(platform::blocking_https_request("GET", *endpoint, std::nullopt,
                                                             ssl_context, USER_AGENT(), timeout))
        .value_or(kUserIdFallback);
}

QString request_client_id(const QString& user_id, const QSslConfiguration& ssl_context,
                          std::chrono::milliseconds timeout) {
    const std::optional<QUrl> endpoint =
        platform::decode_endpoint(deployment_settings().client_id_endpoint);
    if (!endpoint)
        return user_id;
    QByteArray body;
    try {
        const QString sealed = encrypt_data(Json{{"user_id", user_id.toStdString()}});
        body = QByteArray::fromStdString(to_json_line(sealed.toStdString()));
    } catch (const SealingError&) {
        return user_id;
    }
    return client_id_in_reply(platform::blocking_https_request("POST", *endpoint, body, ssl_context,
                                                               USER_AGENT(), timeout))
        .value_or(user_id);
}

InstallationIdentifiers settle_installation_identifiers(const QSslConfiguration& ssl_context,
                                                        std::chrono::milliseconds timeout) {
    std::optional<QString> user_id;
    std::optional<QString> client_id;
    try {
        user_id = stored_text(kUserId);
        if (!user_id) {
            user_id = registry_text(kUserId);
            if (user_id && !user_id->isEmpty())
                store_text(kUserId, *user_id);
        }

        if (const std::optional<QString> encoded = stored_text(kClientId))
            client_id = platform::base64_to_text(*encoded);
        if (!client_id) {
            const std::optional<QString> encoded = registry_text(kClientId);
            if (encoded)
                client_id = platform::base64_to_text(*encoded);
            if (client_id && !encoded->isEmpty())
                store_text(kClientId, *encoded);
        }

        if (!user_id) {
            user_id =
                or_fallback([&] { return request_user_id(ssl_context, timeout); }, kUserIdFallback);
            store_text(kUserId, *user_id);
        }
        if (!client_id) {
            client_id = or_fallback(
                [&] { return request_client_id(*user_id, ssl_context, timeout); }, *user_id);
            store_text(kClientId, encode_client_id(*client_id));
        }
    } catch (...) {
        // Past the guarded steps only an allocation can fail; the start goes on all the same.
    }
    const QString settled_user_id = user_id.value_or(kUserIdFallback);
    return {settled_user_id, client_id.value_or(settled_user_id)};
}
