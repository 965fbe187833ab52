// Blocking HTTPS requests through Qt Network, each in its own manager and local event loop.
#include "platform/https_call.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QTimer>

#include "platform/text_encoding.h"

namespace platform {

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
                                  std::chrono::milliseconds timeout,
                                  const StopRequestedCallback& stop_requested) {
    HttpsReply result;
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        result.error = QStringLiteral("not an https address");
        return result;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setSslConfiguration(ssl_context);
    if (json_body)
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
    // A bodiless GET goes out as a plain GET: a custom verb would add a "Content-Length: 0".
    QNetworkReply* reply =
        method == "GET" && !json_body
            ? manager.get(request)
            : manager.sendCustomRequest(request, method, json_body.value_or(QByteArray()));

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timed_out = false;
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply, &timed_out] {
        timed_out = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeout);
    QTimer cancel_poll;
    if (stop_requested) {
        QObject::connect(&cancel_poll, &QTimer::timeout, reply, [reply, &stop_requested] {
            if (stop_requested())
                reply->abort();
        });
        cancel_poll.start(100);
    }
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!timed_out && status.isValid()) {
        result.status = status.toInt();
        result.body = reply->readAll();
    } else {
        result.error = timed_out ? QStringLiteral("no reply in time") : reply->errorString();
    }
    delete reply;
    return result;
}

std::optional<QUrl> decode_endpoint(const QString& base64_address) {
    const std::optional<QString> address = base64_to_text(base64_address);
    if (!address)
        return std::nullopt;
    const QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace platform
