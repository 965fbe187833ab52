// A real HTTPS server on 127.0.0.1 for tests, with a certificate authority made at run time.
#pragma once

#include "support/core/time_limits.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace test_support {

// Listens on 127.0.0.1 on a free port, on a thread of its own, so that a test may block its
// own thread (a blocking call, a drain) while the server answers. At construction it makes,
// with the openssl program in a temporary folder, a CA and a server certificate for
// "localhost" and 127.0.0.1 signed by it; on request the server certificate is signed by a
// second, foreign CA instead, which clients trusting ca_file() must refuse, or names another
// host.
class LoopbackHttpsServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;                      // with the query, as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray content_type = "application/json";
        // Sent byte for byte in place of the reply formed from the fields above (a reply cut
        // short, a header block that never ends); the connection is closed after it, unless
        // `hold_open`.
        QByteArray raw = {};
        // Sent again and again after the reply (or `raw`) until the client goes: an endless
        // body or header block. The connection then stays open.
        QByteArray repeat = {};
        // The connection stays open after the reply until the client goes, as a peer's that
        // waits for more from the client would.
        bool hold_open = false;
        // No reply at all: the connection is reset (a TCP RST) once the request has arrived.
        bool reset = false;
        // The reply waits this long after the request has arrived, its connection held open,
        // as a slow server's would.
        int hold_ms = 0;
    };
    // Runs on the server's thread, once per complete request; an exception becomes a 500.
    using Handler = std::function<Response(const Request&)>;

    struct Options {
        bool certificate_from_foreign_ca = false;
        bool silent = false; // accept and read requests but never answer
        // The one name of the server certificate, in place of "localhost" and 127.0.0.1: a
        // certificate from the right authority for the wrong host.
        QString certificate_host = {};
    };

    explicit LoopbackHttpsServer(Handler handler = {});
    LoopbackHttpsServer(Handler handler, Options options);
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    // False when the certificates could not be made or the port not bound; error() says why.
    bool is_ready() const;
    QString error() const;

    quint16 port() const;
    // The CA certificate (PEM) that signed the server certificate, unless the foreign one did.
    QString ca_file() const;
    // The second CA (PEM); empty unless certificate_from_foreign_ca.
    QString foreign_ca_file() const;
    // "https://127.0.0.1:<port>" followed by `path`.
    QString url(const QString& path = QStringLiteral("/")) const;

    void set_handler(Handler handler);
    void set_silent(bool silent);

    // Every complete request received so far, in arrival order.
    QList<Request> requests() const;
    // Waits until at least `count` requests have arrived; false when `timeout_ms` passed first.
    bool wait_for_requests(int count, int timeout_ms = time_limit_ms(30000)) const;

    // Bytes written to clients so far, replies and repeats together (what the TLS layer took,
    // before encryption).
    qint64 bytes_sent() const;
    // Connections that are open now (accepted and not yet ended by either side), and the most
    // that were open at once so far.
    int open_connections() const;
    int peak_connections() const;

    // A port on 127.0.0.1 on which nothing listens (bound, then released).
    static quint16 closed_port();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace test_support
