// Blocking HTTPS requests, each one exchange in a local event loop.
#include "platform/https_call.h"

#include <QEventLoop>
#include <QSslCertificate>
#include <QTimer>

#include "platform/text_encoding.h"

namespace platform {

// Builds the TLS settings calls verify against, and runs one exchange to its end inside a local
// event loop. The exchange's finished callback stores the reply, marks it done and quits the loop.
// An optional timer asks the stop callback and aborts the exchange. Endpoint addresses are decoded
// from base64 and kept only when they are https.
QSslConfiguration make_ssl_context(const QString& ca_file) {
    QSslConfiguration context = QSslConfiguration::defaultConfiguration();
    // Setting the list replaces the system's authorities and stops Qt from loading them on demand.
    context.setCaCertificates(ca_file.isEmpty() ? QList<QSslCertificate>{}
                                                : QSslCertificate::fromPath(ca_file, QSsl::Pem));
    context.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return context;
}

HttpsReply blocking_https_request(const QByteArray& method, const QUrl& url,
                                  const std::optional<QByteArray>& json_body,
                                  const QSslConfiguration& ssl_context,
                                  const QByteArray& user_agent, std::chrono::milliseconds timeout,
                                  const StopRequestedCallback& stop_requested,
                                  qint64 max_body_bytes) {
    HttpsReply result;
    bool done = false;
    QEventLoop loop;
    HttpsExchange exchange(method, url, json_body, ssl_context, user_agent,
                           {.timeout = timeout, .max_body_bytes = max_body_bytes},
                           [&](const HttpsReply& reply) {
                               // The reply is copied out before the loop quits, because the
                               // exchange is destroyed when this function returns.
                               result = reply;
                               done = true;
                               loop.quit();
                           });
    QTimer cancel_poll;
    if (stop_requested) {
        // The exchange is the context object, so the poll stops once the exchange is gone; abort
        // does nothing after it has ended.
        QObject::connect(&cancel_poll, &QTimer::timeout, &exchange, [&] {
            if (stop_requested())
                exchange.abort(QStringLiteral("the call was stopped"));
        });
        cancel_poll.start(100);
    }
    exchange.start();
    // Blocks until the callback quits the loop; user input stays queued meanwhile.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

std::optional<QUrl> decode_endpoint(const QString& base64_address) {
    const std::optional<QString> address = base64_to_text(base64_address);
    if (!address)
        return std::nullopt;
    // Strict parsing makes a malformed address invalid instead of repairing it.
    const QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace platform
