// HTTP/1.1 over QSslSocket: one request per connection, the reply parsed as it arrives.
#include "platform/https_exchange.h"

#include <QList>
#include <QPair>
#include <QSslSocket>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// The status line and header lines of one reply, and the trailer lines of a chunked body; real
// ones are a few hundred bytes.
constexpr qsizetype HEAD_LIMIT = 64 * 1024;
// A chunk-size line with extensions; the size itself is at most 15 hexadecimal digits.
constexpr qsizetype CHUNK_SIZE_LINE_LIMIT = 1024;
// As many as Qt's network access manager follows.
constexpr int REDIRECT_LIMIT = 50;

using Headers = QList<QPair<QByteArray, QByteArray>>; // names in lower case

// Where the block of lines at the start of `bytes` ends (after its empty line), or -1 while
// the empty line has not come. Lines end in CR LF or in a bare LF.
qsizetype end_of_line_block(const QByteArray& bytes) {
    if (bytes.startsWith("\r\n"))
        return 2;
    if (bytes.startsWith('\n'))
        return 1;
    for (qsizetype i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1)) {
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            return i + 2;
        if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n')
            return i + 3;
    }
    return -1;
}

QList<QByteArray> lines_of(const QByteArray& block) {
    QList<QByteArray> lines = block.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// "HTTP/1.x NNN" with an optional reason; 0 when the line is no status line.
int status_of(const QByteArray& line) {
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || !std::isdigit(uchar(line[7])) ||
        line[8] != ' ' || (line.size() > 12 && line[12] != ' '))
        return 0;
    int status = 0;
    for (int i = 9; i < 12; ++i) {
        if (!std::isdigit(uchar(line[i])))
            return 0;
        status = status * 10 + (line[i] - '0');
    }
    return status >= 100 ? status : 0;
}

std::optional<Headers> headers_of(const QList<QByteArray>& lines) {
    Headers headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.startsWith(' ') || line.startsWith('\t')) {
            // A folded line continues the header before it.
            if (headers.isEmpty())
                return std::nullopt;
            headers.last().second += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return std::nullopt;
        const QByteArray name = line.left(colon);
        if (name.contains(' ') || name.contains('\t'))
            return std::nullopt;
        headers.append({name.toLower(), line.mid(colon + 1).trimmed()});
    }
    return headers;
}

QList<QByteArray> values_of(const Headers& headers, const QByteArray& name) {
    QList<QByteArray> values;
    for (const auto& [header, value] : headers) {
        if (header == name)
            values.append(value);
    }
    return values;
}

// Digits only: no sign, no blank, no base prefix, within `max_digits`.
std::optional<qint64> number_of(const QByteArray& text, int base, int max_digits) {
    if (text.isEmpty() || text.size() > max_digits)
        return std::nullopt;
    for (const char c : text) {
        if (!(base == 16 ? std::isxdigit(uchar(c)) : std::isdigit(uchar(c))))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, base);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

HttpsExchange::HttpsExchange(QByteArray method, QUrl url, std::optional<QByteArray> json_body,
                             QSslConfiguration ssl_context, HttpsExchangeOptions options,
                             Finished finished, QObject* parent)
    : QObject(parent), method_(std::move(method)), url_(std::move(url)),
      json_body_(std::move(json_body)), ssl_context_(std::move(ssl_context)), options_(options),
      finished_(std::move(finished)) {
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
    buffer_.append(socket_->readAll());
    while (!ended_ && (stage_ == Stage::head ? parse_head() : parse_body())) {
    }
}

void HttpsExchange::on_connection_closed() {
    if (ended_)
        return;
    take_bytes(); // what came with the end of the connection
    if (ended_)
        return;
    if (stage_ == Stage::close_body)
        succeed();
    else
        fail(answered_ ? QStringLiteral("the connection closed before the reply was whole")
                       : QStringLiteral("the connection closed before any reply"));
}

bool HttpsExchange::parse_head() {
    const qsizetype end = end_of_line_block(buffer_);
    if (end < 0 || end > HEAD_LIMIT) {
        if (end > HEAD_LIMIT || buffer_.size() > HEAD_LIMIT)
            fail(QStringLiteral("the reply's header lines are longer than %1 bytes")
                     .arg(HEAD_LIMIT));
        return false;
    }
    const QList<QByteArray> lines = lines_of(buffer_.left(end));
    buffer_.remove(0, end);
    if (lines.isEmpty())
        return true; // an empty line before the status line
    const int status = status_of(lines.first());
    const std::optional<Headers> headers = headers_of(lines);
    if (status == 0 || !headers) {
        fail(QStringLiteral("the reply is not HTTP"));
        return false;
    }
    if (status == 101) {
        fail(QStringLiteral("the server switched protocols unasked"));
        return false;
    }
    if (status < 200)
        return true; // an interim reply; the real one follows
    answered_ = true;
    status_ = status;

    const QList<QByteArray> locations = values_of(*headers, "location");
    if ((status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
        !locations.isEmpty()) {
        follow_redirect(url_.resolved(QUrl::fromEncoded(locations.first())));
        return false;
    }
    if (status == 204 || status == 304) {
        succeed();
        return false;
    }
    const QList<QByteArray> codings = values_of(*headers, "transfer-encoding");
    if (!codings.isEmpty()) {
        // Chunked when it is the last coding; any other coding runs to the end of the
        // connection.
        const QByteArray last = codings.last().split(',').last().trimmed().toLower();
        stage_ = last == "chunked" ? Stage::chunk_size : Stage::close_body;
        return true;
    }
    const QList<QByteArray> lengths = values_of(*headers, "content-length");
    if (lengths.isEmpty()) {
        stage_ = Stage::close_body;
        return true;
    }
    const std::optional<qint64> length = number_of(lengths.first(), 10, 18);
    if (!length || std::any_of(lengths.begin(), lengths.end(),
                               [&](const QByteArray& other) { return other != lengths.first(); })) {
        fail(QStringLiteral("the reply's length is malformed"));
        return false;
    }
    if (options_.keep_body && *length > options_.max_body_bytes) {
        fail(QStringLiteral("the reply is longer than %1 bytes").arg(options_.max_body_bytes));
        return false;
    }
    remaining_ = *length;
    stage_ = Stage::length_body;
    return true;
}

bool HttpsExchange::parse_body() {
    switch (stage_) {
    case Stage::head:
        return false;
    case Stage::length_body: {
        const qint64 count = std::min<qint64>(remaining_, buffer_.size());
        if (!take_body_bytes(count))
            return false;
        remaining_ -= count;
        if (remaining_ == 0)
            succeed();
        return false;
    }
    case Stage::chunk_size: {
        const qsizetype end = buffer_.indexOf('\n');
        if (end < 0 || end > CHUNK_SIZE_LINE_LIMIT) {
            if (end > CHUNK_SIZE_LINE_LIMIT || buffer_.size() > CHUNK_SIZE_LINE_LIMIT)
                fail(QStringLiteral("the reply's chunk size line is too long"));
            return false;
        }
        QByteArray line = buffer_.left(end);
        buffer_.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype extension = line.indexOf(';');
        const std::optional<qint64> size =
            number_of((extension < 0 ? line : line.left(extension)).trimmed(), 16, 15);
        if (!size) {
            fail(QStringLiteral("the reply's chunk size is malformed"));
            return false;
        }
        if (*size == 0) {
            stage_ = Stage::trailers;
            return true;
        }
        if (options_.keep_body && body_bytes_ + *size > options_.max_body_bytes) {
            fail(QStringLiteral("the reply is longer than %1 bytes").arg(options_.max_body_bytes));
            return false;
        }
        remaining_ = *size;
        stage_ = Stage::chunk_data;
        return true;
    }
    case Stage::chunk_data: {
        const qint64 count = std::min<qint64>(remaining_, buffer_.size());
        if (!take_body_bytes(count))
            return false;
        remaining_ -= count;
        if (remaining_ > 0)
            return false;
        stage_ = Stage::chunk_end;
        return true;
    }
    case Stage::chunk_end:
        if (buffer_.startsWith("\r\n") || buffer_.startsWith('\n')) {
            buffer_.remove(0, buffer_.startsWith('\n') ? 1 : 2);
            stage_ = Stage::chunk_size;
            return true;
        }
        if (buffer_.isEmpty() || buffer_ == "\r")
            return false;
        fail(QStringLiteral("the reply's chunk is malformed"));
        return false;
    case Stage::trailers: {
        const qsizetype end = end_of_line_block(buffer_);
        if (end >= 0 && end <= HEAD_LIMIT)
            succeed();
        else if (end > HEAD_LIMIT || buffer_.size() > HEAD_LIMIT)
            fail(QStringLiteral("the reply's trailer lines are longer than %1 bytes")
                     .arg(HEAD_LIMIT));
        return false;
    }
    case Stage::close_body: {
        take_body_bytes(buffer_.size());
        return false;
    }
    }
    return false;
}

bool HttpsExchange::take_body_bytes(qint64 count) {
    body_bytes_ += count;
    if (options_.keep_body) {
        if (body_bytes_ > options_.max_body_bytes) {
            fail(QStringLiteral("the reply is longer than %1 bytes").arg(options_.max_body_bytes));
            return false;
        }
        body_.append(buffer_.constData(), static_cast<qsizetype>(count));
    }
    buffer_.remove(0, static_cast<qsizetype>(count));
    return true;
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
    if (status_ != 307 && status_ != 308) {
        method_ = "GET";
        json_body_.reset();
    }
    drop_socket();
    buffer_.clear();
    body_.clear();
    body_bytes_ = 0;
    remaining_ = 0;
    status_ = 0;
    stage_ = Stage::head;
    url_ = location;
    connect_to(url_);
}

void HttpsExchange::succeed() {
    HttpsReply reply;
    reply.body = std::move(body_);
    reply.status = status_;
    reply.answered = true;
    end(std::move(reply));
}

void HttpsExchange::fail(const QString& error, bool timed_out) {
    HttpsReply reply;
    reply.error = error;
    reply.answered = answered_;
    reply.timed_out = timed_out;
    end(std::move(reply));
}

void HttpsExchange::end(HttpsReply reply) {
    if (ended_)
        return;
    ended_ = true;
    deadline_.stop();
    drop_socket();
    buffer_.clear();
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
