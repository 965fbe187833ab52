// HTTP/1.1 over QSslSocket: one request per connection, the reply parsed as it arrives.
#include "platform/https_exchange.h"

#include <QSslSocket>

namespace platform {

namespace {

// As many as Qt's network access manager follows.
constexpr int REDIRECT_LIMIT = 50;

// One request of an exchange: its method and its address, spelt alike however the server wrote
// it (no fragment, dot segments resolved, no default port).
QString request_key(const QByteArray& method, const QUrl& url) {
    QUrl address = url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
    if (address.port() == 443)
        address.setPort(-1);
    return QString::fromLatin1(method) + QLatin1Char(' ') + address.toString(QUrl::FullyEncoded);
}

} // namespace

HttpsExchange::HttpsExchange(QByteArray method, QUrl url, std::optional<QByteArray> json_body,
                             QSslConfiguration ssl_context, QByteArray user_agent,
                             HttpsExchangeOptions options, Finished finished, QObject* parent)
    : QObject(parent), method_(std::move(method)), url_(std::move(url)),
      json_body_(std::move(json_body)), ssl_context_(std::move(ssl_context)),
      user_agent_(std::move(user_agent)), options_(options), finished_(std::move(finished)),
      parser_(options.max_body_bytes, options.keep_body) {
    deadline_.setSingleShot(true);
    // A coarse timer may fire up to 5 % early, which at 30 s would cut a call 1.5 s short.
    deadline_.setTimerType(Qt::PreciseTimer);
    connect(&deadline_, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("no reply in time"), true); });
}

HttpsExchange::~HttpsExchange() {
    drop_socket();
}

void HttpsExchange::start() {
    if (!url_.isValid() || url_.scheme() != QLatin1String("https") || url_.host().isEmpty()) {
        fail(QStringLiteral("not an https address"));
        return;
    }
    deadline_.start(options_.timeout);
    asked_.insert(request_key(method_, url_));
    connect_to(url_);
}

void HttpsExchange::abort(const QString& reason) {
    if (!ended_)
        fail(reason);
}

void HttpsExchange::connect_to(const QUrl& url) {
    socket_ = new QSslSocket(this);
    QSslConfiguration configuration = ssl_context_;
    configuration.setAllowedNextProtocols({QByteArray(QSslConfiguration::NextProtocolHttp1_1)});
    socket_->setSslConfiguration(configuration);
    // Reading stops while this much waits unread, so a fast server never fills memory.
    socket_->setReadBufferSize(64 * 1024);
    connect(socket_, &QSslSocket::encrypted, this, &HttpsExchange::send_request);
    connect(socket_, &QIODevice::readyRead, this, &HttpsExchange::take_bytes);
    connect(socket_, &QAbstractSocket::disconnected, this, &HttpsExchange::on_connection_closed);
    connect(socket_, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) {
                if (error == QAbstractSocket::RemoteHostClosedError)
                    on_connection_closed();
                else if (!ended_)
                    fail(socket_->errorString());
            });
    // The host name is what the certificate is checked against.
    socket_->connectToHostEncrypted(url.host(), static_cast<quint16>(url.port(443)));
}

void HttpsExchange::send_request() {
    QByteArray target = url_.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url_.hasQuery())
        target += '?' + url_.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url_.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url_.port() != -1 && url_.port() != 443)
        host += ':' + QByteArray::number(url_.port());
    QByteArray request = method_ + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    if (!user_agent_.isEmpty())
        request += "User-Agent: " + user_agent_ + "\r\n";
    if (json_body_) {
        request += "Content-Type: application/json\r\nContent-Length: " +
                   QByteArray::number(json_body_->size()) + "\r\n";
    } else if (method_ != "GET") {
        request += "Content-Length: 0\r\n";
    }
    request += "Connection: close\r\n\r\n";
    if (json_body_)
        request += *json_body_;
    socket_->write(request);
}

void HttpsExchange::take_bytes() {
    if (ended_ || !socket_)
        return;
    parser_.feed(socket_->readAll());
    on_parsed();
}

void HttpsExchange::on_connection_closed() {
    if (ended_)
        return;
    const QSslSocket* const closed = socket_;
    take_bytes(); // what came with the end of the connection
    // Those bytes may have ended the exchange, or led it on to a connection of its own.
    if (ended_ || socket_ != closed)
        return;
    parser_.close();
    on_parsed();
}

void HttpsExchange::on_parsed() {
    switch (parser_.state()) {
    case HttpReplyParser::State::incomplete:
        break;
    case HttpReplyParser::State::whole:
        succeed();
        break;
    case HttpReplyParser::State::failed:
        fail(parser_.error());
        break;
    case HttpReplyParser::State::redirect:
        follow_redirect(url_.resolved(QUrl::fromEncoded(parser_.location())));
        break;
    }
}

void HttpsExchange::follow_redirect(const QUrl& location) {
    if (++redirects_ > REDIRECT_LIMIT) {
        fail(QStringLiteral("too many redirects"));
        return;
    }
    if (!location.isValid() || location.scheme() != QLatin1String("https") ||
        location.host().isEmpty()) {
        fail(QStringLiteral("a redirect leads away from https"));
        return;
    }
    // As browsers do: only 307 and 308 repeat the method and its body at the new address.
    if (parser_.status() != 307 && parser_.status() != 308) {
        method_ = "GET";
        json_body_.reset();
    }
    // A server that sends a call back where it has been would have it made again, its body
    // posted again, until the redirect limit.
    const QString key = request_key(method_, location);
    if (asked_.contains(key)) {
        fail(QStringLiteral("a redirect leads back to an address already asked"));
        return;
    }
    asked_.insert(key);
    drop_socket();
    parser_.restart();
    url_ = location;
    connect_to(url_);
}

void HttpsExchange::succeed() {
    HttpsReply reply;
    reply.body = parser_.take_body();
    reply.status = parser_.status();
    reply.answered = true;
    end(std::move(reply));
}

void HttpsExchange::fail(const QString& error, bool timed_out) {
    HttpsReply reply;
    reply.error = error;
    reply.answered = parser_.answered();
    reply.timed_out = timed_out;
    end(std::move(reply));
}

void HttpsExchange::end(HttpsReply reply) {
    if (ended_)
        return;
    ended_ = true;
    deadline_.stop();
    drop_socket();
    // From the event loop in every case, so a caller never meets it inside its own call.
    QMetaObject::invokeMethod(
        this, [this, reply = std::move(reply)] { finished_(reply); }, Qt::QueuedConnection);
}

void HttpsExchange::drop_socket() {
    if (!socket_)
        return;
    socket_->disconnect(this);
    socket_->abort();
    socket_->deleteLater();
    socket_ = nullptr;
}

} // namespace platform
