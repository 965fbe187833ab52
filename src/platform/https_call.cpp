// Blocking HTTPS requests through Qt Network, each in its own manager and local event loop.
#include "platform/https_call.h"

#include <QEventLoop>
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

namespace {

// Errors that Qt derives from the reply's status line alone: the reply itself came whole.
// Every other error means the exchange broke off (a connection closed or reset mid-body, TLS,
// a malformed reply, an abort), whatever part of a body had arrived by then.
bool is_status_error(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError: // status 400
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

} // namespace

void discard_reply_body(QNetworkReply* reply) {
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply] {
        while (reply->bytesAvailable() > 0 && reply->skip(reply->bytesAvailable()) > 0) {
        }
    });
}

HttpsReply blocking_https_request(const QByteArray& method, const QUrl& url,
                                  const std::optional<QByteArray>& json_body,
                                  const QSslConfiguration& ssl_context,
                                  std::chrono::milliseconds timeout,
                                  const StopRequestedCallback& stop_requested,
                                  qint64 max_body_bytes) {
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
    // A coarse timer may fire up to 5 % early, which at 30 s would cut a call 1.5 s short.
    deadline.setTimerType(Qt::PreciseTimer);
    bool timed_out = false;
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply, &timed_out] {
        timed_out = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A body past the limit is never buffered whole: the announced length is refused as the
    // headers arrive, an unannounced one as soon as the bytes held pass the limit.
    bool too_large = false;
    const auto refuse_when_too_large = [reply, max_body_bytes, &too_large] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply->bytesAvailable() > max_body_bytes ||
            (announced.isValid() && announced.toLongLong() > max_body_bytes)) {
            too_large = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, refuse_when_too_large);
    QObject::connect(reply, &QIODevice::readyRead, reply, refuse_when_too_large);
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
    if (too_large) {
        result.error = QStringLiteral("the reply is longer than %1 bytes").arg(max_body_bytes);
    } else if (timed_out) {
        result.error = QStringLiteral("no reply in time");
    } else if (status.isValid() && is_status_error(reply->error())) {
        result.status = status.toInt();
        result.body = reply->readAll();
    } else {
        result.error = reply->errorString();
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
