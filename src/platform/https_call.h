// HTTPS calls to the maker's server, verified against the CA file of the deployment settings.
#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include "platform/https_exchange.h"
#include "platform/stop_callbacks.h"

#include <chrono>
#include <optional>

namespace platform {

// A TLS client configuration that accepts exactly the certificate authorities of `ca_file`
// (none when it cannot be read, so every call fails) and verifies the peer and its host name.
QSslConfiguration make_ssl_context(const QString& ca_file);

// Sends one request, once, and waits for its reply in a local event loop, so the calling thread
// needs no running event loop of its own (but a QCoreApplication must exist). The reply's body
// comes whatever its status; no body when no whole reply came (no connection, a TLS or
// certificate failure, the time-out, a reply that is no HTTP, one cut short or longer than the
// limit). A `json_body` is sent with the content type "application/json". Nothing carries over
// between calls. While it waits, `stop_requested` (when given) is asked every 100 ms; true
// abandons the request, which then fails. A body longer than `max_body_bytes` is never held:
// the request is abandoned as soon as the reply announces or brings more. `user_agent` names
// the program and its version to the server.
HttpsReply blocking_https_request(const QByteArray& method, const QUrl& url,
                                  const std::optional<QByteArray>& json_body,
                                  const QSslConfiguration& ssl_context,
                                  const QByteArray& user_agent,
                                  std::chrono::milliseconds timeout = HTTPS_CALL_TIMEOUT,
                                  const StopRequestedCallback& stop_requested = {},
                                  qint64 max_body_bytes = HTTPS_REPLY_LIMIT);

// The https address behind an endpoint setting (base64 text of the address); no value when it
// does not decode to an https address.
std::optional<QUrl> decode_endpoint(const QString& base64_address);

} // namespace platform
