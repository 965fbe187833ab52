// One HTTPS request and its reply, HTTP/1.1 over a TLS connection of its own, made exactly once.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "platform/http_reply_parser.h"

#include <chrono>
#include <functional>
#include <optional>

class QSslSocket;

namespace platform {

// Every call to the maker's server is cut off after this long, counted from its start; a
// cut-off call counts as a failed one.
inline constexpr std::chrono::milliseconds HTTPS_CALL_TIMEOUT{30000};

// The largest reply body a blocking call takes. The manifest and identifier replies are well under
// a kilobyte; a reply that announces or brings more is cut off there, and the call fails.
inline constexpr qint64 HTTPS_REPLY_LIMIT = 64 * 1024;

// What came of one exchange. `body` and `status` are set only when a whole reply came; a reply
// that broke off, was no HTTP or passed a bound gives no body, whatever part of it had arrived.
struct HttpsReply {
    std::optional<QByteArray> body; // empty when the options drop the body
    int status = 0;
    QString error;
    bool answered = false;  // a status line came back, whatever followed it
    bool timed_out = false; // the exchange's own time limit ended it
};

struct HttpsExchangeOptions {
    // The whole exchange, from connecting to the reply's last byte, redirects included.
    std::chrono::milliseconds timeout = HTTPS_CALL_TIMEOUT;
    // A longer body fails the exchange as soon as it is announced or has come.
    qint64 max_body_bytes = HTTPS_REPLY_LIMIT;
    // False: the body is dropped as it comes and no bound applies to it.
    bool keep_body = true;
};

// Qt's network access manager sends a request again, up to three more times, when a reply
// breaks off or is no HTTP; no call to the maker's server may be repeated, so the exchange
// speaks HTTP itself. It follows redirects within https (a redirect is a new request, not a
// repeated one; 307 and 308 keep the method and body, the others become a GET) but never asks
// one address twice with the same method, so a body is posted at most once per address; it
// frames the body by its length, by chunks or by the end of the connection (HttpReplyParser),
// and never holds more than its bounds: the header block and each chunk-size line are bounded
// too.
class HttpsExchange : public QObject {
public:
    using Finished = std::function<void(const HttpsReply&)>;

    // A `json_body` is sent with the content type "application/json". `user_agent` names the
    // program and its version in every request, redirects included, as blocking_https_request
    // does: servers and the filters in front of them may refuse a request without one. `finished`
    // is called exactly once, always from the event loop of the exchange's thread (never from
    // within start() or abort()); the exchange may be deleted from it with deleteLater.
    HttpsExchange(QByteArray method, QUrl url, std::optional<QByteArray> json_body,
                  QSslConfiguration ssl_context, QByteArray user_agent,
                  HttpsExchangeOptions options, Finished finished, QObject* parent = nullptr);
    ~HttpsExchange() override;
    HttpsExchange(const HttpsExchange&) = delete;
    HttpsExchange& operator=(const HttpsExchange&) = delete;

    void start();
    // Ends the exchange as failed with `reason`; nothing once it has ended.
    void abort(const QString& reason);

private:
    void connect_to(const QUrl& url);
    void send_request();
    void take_bytes();
    void on_connection_closed();
    // Acts on what the parser made of the bytes so far.
    void on_parsed();
    void follow_redirect(const QUrl& location);
    void succeed();
    void fail(const QString& error, bool timed_out = false);
    void end(HttpsReply reply);
    void drop_socket();

    QByteArray method_;
    QUrl url_;
    std::optional<QByteArray> json_body_;
    const QSslConfiguration ssl_context_;
    const QByteArray user_agent_;
    const HttpsExchangeOptions options_;
    Finished finished_;

    QSslSocket* socket_ = nullptr;
    QTimer deadline_;
    HttpReplyParser parser_;
    int redirects_ = 0;
    // Method and address of every request of this exchange so far.
    QSet<QString> asked_;
    bool ended_ = false;
};

} // namespace platform
