// HTTPS calls to the maker's server, verified against the CA file of the deployment settings.
#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include "platform/stop_callbacks.h"

#include <chrono>
#include <optional>

class QNetworkReply;

namespace platform {

// Every call to the maker's server is cut off after this long, counted from its start; a
// cut-off call counts as a failed one.
inline constexpr std::chrono::milliseconds HTTPS_CALL_TIMEOUT{30000};

// The largest reply body a blocking call takes. The manifest and identifier replies are well under
// a kilobyte; a reply that announces or brings more is cut off there, and the call fails.
inline constexpr qint64 HTTPS_REPLY_LIMIT = 64 * 1024;

// A TLS client configuration that accepts exactly the certificate authorities of `ca_file`
// (none when it cannot be read, so every call fails) and verifies the peer and its host name.
QSslConfiguration make_ssl_context(const QString& ca_file);

// The body of a reply, whatever its status; no value when no whole reply came (no connection, a
// TLS or certificate failure, the time-out, a malformed reply, a body cut short by a network
// error or longer than the limit).
struct HttpsReply {
    std::optional<QByteArray> body;
    int status = 0;
    QString error;
};

// Sends one request and waits for its reply in a local event loop, so the calling thread needs
// no running event loop of its own (but a QCoreApplication must exist). A `json_body` is sent
// with the content type "application/json". Nothing carries over between calls. While it waits,
// `stop_requested` (when given) is asked every 100 ms; true abandons the request, which then
// fails. A body longer than `max_body_bytes` is never held: the request is abandoned as soon as
// the reply announces or brings more. The reply's header lines are not bounded beyond the
// time-out: Qt 6.4 offers no limit for them.
HttpsReply blocking_https_request(const QByteArray& method, const QUrl& url,
                                  const std::optional<QByteArray>& json_body,
                                  const QSslConfiguration& ssl_context,
                                  std::chrono::milliseconds timeout = HTTPS_CALL_TIMEOUT,
                                  const StopRequestedCallback& stop_requested = {},
                                  qint64 max_body_bytes = HTTPS_REPLY_LIMIT);

// Keeps `reply` from holding its body: whatever arrives is dropped at once. For a reply nobody
// reads, which would otherwise keep all of it in memory until it is deleted.
void discard_reply_body(QNetworkReply* reply);

// The https address behind an endpoint setting (base64 text of the address); no value when it
// does not decode to an https address.
std::optional<QUrl> decode_endpoint(const QString& base64_address);

} // namespace platform
