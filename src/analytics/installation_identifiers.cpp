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

std::optional<QString> stored_text(const QString& name) {
    try {
        const std::optional<Json> value = get_appdata_value(name);
        if (value && value->is_string())
            return QString::fromStdString(value->get<std::string>());
    } catch (const UserStoreError&) {
        // An unreadable file holds nothing this run can use; it is left for the user to inspect.
    }
    return std::nullopt;
}

void store_text(const QString& name, const QString& value) {
    try {
        write_appdata_value(name, value.toStdString());
    } catch (const UserStoreError&) {
        // The start goes on with this run's identifiers; a damaged file is not replaced.
    }
}

std::optional<QString> registry_text(const QString& name) {
    return get_registry_value(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, name);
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

QString request_user_id(const QSslConfiguration& ssl_context, std::chrono::milliseconds timeout) {
    static const QString fallback = QStringLiteral("ip_request_failed");
    const std::optional<QUrl> endpoint =
        platform::decode_endpoint(deployment_settings().user_id_endpoint);
    if (!endpoint)
        return fallback;
    const std::optional<Json> reply = open_reply(
        platform::blocking_https_request("GET", *endpoint, std::nullopt, ssl_context, timeout));
    if (!reply)
        return fallback;
    const auto ip = reply->find("ip");
    if (ip == reply->end() || !ip->is_string())
        return fallback;
    return QString::fromLatin1(QByteArray::fromStdString(ip->get<std::string>()).toBase64());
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
    const std::optional<Json> reply =
        open_reply(platform::blocking_https_request("POST", *endpoint, body, ssl_context, timeout));
    if (!reply)
        return user_id;
    const auto client_id = reply->find("client_id");
    // A missing, empty or non-text identifier is no identifier.
    if (client_id == reply->end() || !client_id->is_string() ||
        client_id->get_ref<const std::string&>().empty())
        return user_id;
    return QString::fromStdString(client_id->get<std::string>());
}

InstallationIdentifiers settle_installation_identifiers(const QSslConfiguration& ssl_context,
                                                        std::chrono::milliseconds timeout) {
    std::optional<QString> user_id = stored_text(kUserId);
    if (!user_id) {
        user_id = registry_text(kUserId);
        if (user_id && !user_id->isEmpty())
            store_text(kUserId, *user_id);
    }

    std::optional<QString> client_id;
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
        user_id = request_user_id(ssl_context, timeout);
        store_text(kUserId, *user_id);
    }
    if (!client_id) {
        client_id = request_client_id(*user_id, ssl_context, timeout);
        store_text(kClientId, encode_client_id(*client_id));
    }
    return {*user_id, *client_id};
}
