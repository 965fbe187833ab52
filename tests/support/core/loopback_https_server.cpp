// The loopback HTTPS server: QSslServer on its own thread, a minimal HTTP/1.1 reader, one
// answer per connection.
#include "support/core/loopback_https_server.h"
#include "support/core/time_limits.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <optional>
#include <utility>

#include <sys/socket.h>

namespace test_support {

namespace {

// Runs openssl in `folder` with its output and errors merged, so a failure message carries what
// openssl printed. Returns an empty string on success, and "openssl <subcommand> failed: <output>"
// otherwise.
QString run_openssl(const QStringList& arguments, const QString& folder) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // A timeout, a crash or a non-zero exit code all count as failure.
    if (!openssl.waitForFinished(time_limit_ms(60000)) ||
        openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return QStringLiteral("openssl %1 failed: %2")
            .arg(arguments.value(0), QString::fromLocal8Bit(openssl.readAll()));
    return {};
}

QString make_ca(const QString& folder, const QString& name, const QString& common_name) {
    // Writes <name>.key and <name>.pem into the folder: a self-signed P-256 certificate, valid for
    // three days, marked as a CA that may sign certificates and revocation lists.
    return run_openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", name + ".key", "-out", name + ".pem", "-days", "3",
                        "-subj", "/CN=" + common_name, "-addext",
                        "basicConstraints=critical,CA:TRUE", "-addext",
                        "keyUsage=critical,keyCertSign,cRLSign"},
                       folder);
}

QString make_server_certificate(const QString& folder, const QString& ca_name,
                                const QString& host) {
    // The extension file is written first because the signing step below reads it through
    // -extfile.
    QFile extensions(QDir(folder).filePath("server.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write server.ext");
    extensions.write(
        "basicConstraints=CA:FALSE\n"
        "keyUsage=critical,digitalSignature,keyEncipherment\n"
        "extendedKeyUsage=serverAuth\n"
        "subjectAltName=" +
        (host.isEmpty() ? QByteArray("DNS:localhost,IP:127.0.0.1") : "DNS:" + host.toLatin1()) +
        "\n");
    extensions.close();
    // The key and the signing request always go to server.key and server.csr, so one folder holds
    // one server certificate.
    QString error = run_openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                 "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                                 "/CN=" + (host.isEmpty() ? QStringLiteral("localhost") : host)},
                                folder);
    if (!error.isEmpty())
        return error;
    // -CAcreateserial lets openssl create the CA's serial file on first use.
    return run_openssl({"x509", "-req", "-in", "server.csr", "-CA", ca_name + ".pem", "-CAkey",
                        ca_name + ".key", "-CAcreateserial", "-out", "server.pem", "-days", "3",
                        "-extfile", "server.ext"},
                       folder);
}

// Only the phrase is looked up here; any other status is still sent with its own number and the
// generic phrase.
QByteArray reason_phrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

// Lives on the server thread: owns the QSslServer and every connection.
class LoopbackServerWorker : public QObject {
public:
    // Set before the worker moves to its thread, and called there once for each parsed request.
    std::function<void(LoopbackHttpsServer::Request, QSslSocket*)> on_request;
    QSslServer* server = nullptr;
    // These are atomic because the test's thread reads them through bytes_sent(),
    // open_connections() and peak_connections() while the server thread updates them.
    std::atomic<qint64> bytes_sent{0};
    std::atomic<int> open_connections{0};
    std::atomic<int> peak_connections{0};
    void accept(QSslSocket* socket);
};

struct LoopbackHttpsServer::State {
    QTemporaryDir folder;
    QString error;
    QString ca_file;
    QString foreign_ca_file;
    quint16 port = 0;
    bool silent = false;
    Handler handler;
    QList<Request> requests;
    // Guards requests, handler and silent, which both the test's thread and the server thread
    // touch.
    mutable QMutex mutex;
    mutable QWaitCondition request_arrived;
    QThread thread;
    LoopbackServerWorker* worker = nullptr; // lives on `thread`
};

namespace {

// Splits one complete request off the front of `buffer`, if it is all there.
std::optional<LoopbackHttpsServer::Request> take_request(QByteArray& buffer) {
    // Nothing is taken until the blank line that ends the headers has arrived. Partial data stays
    // in the buffer for the next read.
    const qsizetype header_end = buffer.indexOf("\r\n\r\n");
    if (header_end < 0)
        return std::nullopt;
    // Lines are split on '\n' only; the trailing '\r' of each line is removed by trimmed() below.
    const QList<QByteArray> lines = buffer.left(header_end).split('\n');
    LoopbackHttpsServer::Request request;
    // For example, "GET /a?b=1 HTTP/1.1" gives method "GET" and path "/a?b=1".
    const QList<QByteArray> request_line = lines.value(0).trimmed().split(' ');
    request.method = request_line.value(0);
    request.path = request_line.value(1);
    // Header names are lower-cased, a repeated header keeps its last value, and lines with no
    // colon after the first character are skipped.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // A missing or unparsable Content-Length counts as no body.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // Waits for the whole body. With header_end 40 and length 10, the buffer needs 54 bytes;
    // exactly those are removed, so a pipelined request that follows stays in the buffer.
    if (buffer.size() < header_end + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(header_end + 4, length);
    buffer.remove(0, header_end + 4 + length);
    return request;
}

// Sends `response` on `socket` (the server's thread): a reset, a reply with its repeats, a reply
// on a connection held open, or a reply and the end of the connection.
void answer(QSslSocket* socket, const LoopbackHttpsServer::Response& response) {
    // Used only when the handler asked for a reset; no reply bytes are sent at all.
    if (response.reset) {
        // A zero linger time makes the close send a reset instead of an orderly end.
        const linger no_linger{1, 0};
        ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                     &no_linger, sizeof no_linger);
        socket->abort();
        return;
    }
    // A non-empty `raw` wins over status, type and body. The formed reply always says "Connection:
    // close", even when hold_open keeps the socket.
    const QByteArray reply =
        !response.raw.isEmpty()
            ? response.raw
            : "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                  reason_phrase(response.status) + "\r\nContent-Type: " + response.content_type +
                  "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                  "\r\nConnection: close\r\n\r\n" + response.body;
    socket->write(reply);
    // Without repeats, the socket closes after the reply unless hold_open asks to keep it.
    if (response.repeat.isEmpty()) {
        if (!response.hold_open)
            socket->disconnectFromHost();
        return;
    }
    // Tops the send buffer up whenever it drains, so the client gets the repeats as fast as
    // it takes them and the server's memory stays small.
    const QByteArray repeat = response.repeat;
    // Refills only while the socket is connected and less than 256 KiB is queued, counting both
    // the plain bytes and the encrypted bytes not yet sent.
    const auto top_up = [socket, repeat] {
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() + socket->encryptedBytesToWrite() < 256 * 1024)
            socket->write(repeat);
    };
    // The socket is the context object, so this connection goes away with the socket.
    QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, top_up);
    // The first fill is made at once; later fills follow each encrypted write.
    top_up();
}

} // namespace

void LoopbackServerWorker::accept(QSslSocket* socket) {
    // Parenting to the worker lets the destructor find the socket with findChildren, and deletes
    // the socket with the worker.
    socket->setParent(this);
    const int open = ++open_connections;
    if (open > peak_connections)
        peak_connections = open; // only this thread writes it
    // A connection counts until either side ends it, not until its socket is deleted later.
    auto counted = std::make_shared<bool>(true);
    const auto closed = [this, counted] {
        if (std::exchange(*counted, false))
            --open_connections;
    };
    QObject::connect(socket, &QSslSocket::disconnected, this, closed);
    QObject::connect(socket, &QObject::destroyed, this, closed);
    // bytesWritten reports plaintext that the TLS layer accepted, which is what bytes_sent() sums.
    QObject::connect(socket, &QSslSocket::bytesWritten, this,
                     [this](qint64 written) { bytes_sent += written; });
    // One buffer per connection, shared with the read lambda, holds partial requests across reads.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // One read may complete several requests; each is handed over in arrival order.
        while (std::optional<LoopbackHttpsServer::Request> request = take_request(*buffer))
            on_request(std::move(*request), socket);
    });
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // Data that arrived before these connections were made would otherwise wait for a readyRead
    // that may never come.
    if (socket->bytesAvailable() > 0)
        Q_EMIT socket->readyRead();
}

LoopbackHttpsServer::LoopbackHttpsServer(Handler handler)
    : LoopbackHttpsServer(std::move(handler), Options()) {}

// Each step runs only if the one before it succeeded. On any error before the thread starts,
// worker stays null, so is_ready() is false and the destructor has nothing to stop.
LoopbackHttpsServer::LoopbackHttpsServer(Handler handler, Options options)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.handler = std::move(handler);
    s.silent = options.silent;
    if (!s.folder.isValid()) {
        s.error = QStringLiteral("no temporary folder");
        return;
    }
    const QString folder = s.folder.path();
    // The "ca" authority is always made, even when the foreign one signs the server certificate,
    // so ca_file() always has a file to give.
    s.error = make_ca(folder, "ca", "Varionne Test CA");
    if (s.error.isEmpty() && options.certificate_from_foreign_ca)
        s.error = make_ca(folder, "foreign_ca", "Foreign Test CA");
    if (s.error.isEmpty())
        s.error = make_server_certificate(folder,
                                          options.certificate_from_foreign_ca ? "foreign_ca" : "ca",
                                          options.certificate_host);
    if (!s.error.isEmpty())
        return;
    s.ca_file = QDir(folder).filePath("ca.pem");
    if (options.certificate_from_foreign_ca)
        s.foreign_ca_file = QDir(folder).filePath("foreign_ca.pem");

    QFile certificate_file(QDir(folder).filePath("server.pem"));
    QFile key_file(QDir(folder).filePath("server.key"));
    if (!certificate_file.open(QIODevice::ReadOnly) || !key_file.open(QIODevice::ReadOnly)) {
        s.error = QStringLiteral("cannot read the server certificate");
        return;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(&certificate_file, QSsl::Pem));
    configuration.setPrivateKey(QSslKey(&key_file, QSsl::Ec, QSsl::Pem));
    // The server never asks clients for certificates.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);

    // Created without a parent so that it can be moved to the server thread.
    s.worker = new LoopbackServerWorker;
    State* state = state_.get();
    // Captures the raw State pointer. The destructor stops the thread before state_ is released,
    // so the pointer stays valid for as long as this can run.
    s.worker->on_request = [state](Request request, QSslSocket* socket) {
        Handler current_handler;
        bool silent = false;
        {
            QMutexLocker lock(&state->mutex);
            state->requests.append(request);
            state->request_arrived.wakeAll();
            current_handler = state->handler;
            silent = state->silent;
        }
        // A silent server records the request but never answers; the connection stays as it is.
        if (silent)
            return;
        // With no handler set, every request gets a 404.
        Response response{404, "not found", "text/plain"};
        // A throwing handler must not take the server thread down; the client sees a 500.
        try {
            if (current_handler)
                response = current_handler(request);
        } catch (const std::exception& error) {
            response = Response{500, error.what(), "text/plain"};
        } catch (...) {
            response = Response{500, "handler failed", "text/plain"};
        }
        // For a delayed reply, the timer uses the socket as its context, so the reply is dropped
        // if the socket is deleted first.
        if (response.hold_ms <= 0) {
            answer(socket, response);
            return;
        }
        QTimer::singleShot(response.hold_ms, socket,
                           [socket, response] { answer(socket, response); });
    };
    // Moved before the thread starts. deleteLater on finished deletes the worker, and with it its
    // children, on the server thread when the thread ends.
    s.worker->moveToThread(&s.thread);
    QObject::connect(&s.thread, &QThread::finished, s.worker, &QObject::deleteLater);
    s.thread.start();
    QString listen_error;
    quint16 port = 0;
    LoopbackServerWorker* worker = s.worker;
    // BlockingQueuedConnection makes the constructor wait until the server thread has created and
    // bound the server. That is why capturing listen_error and port by reference is sound, and why
    // both are set when the constructor returns.
    QMetaObject::invokeMethod(
        worker,
        [worker, configuration, &listen_error, &port] {
            worker->server = new QSslServer(worker);
            worker->server->setSslConfiguration(configuration);
            // QSslServer gives up on a handshake after 5 s by default, counted from the accept: a
            // handler that holds this thread longer (a slow server) would have the other
            // connections' handshakes cut off once it lets go, and the client see a close
            // instead of a slow reply. The clients' own limits are what the tests measure.
            worker->server->setHandshakeTimeout(10 * 60 * 1000);
            QObject::connect(
                worker->server, &QTcpServer::pendingConnectionAvailable, worker, [worker] {
                    // Takes every pending connection on each signal. It stops once the destructor
                    // has set server to null.
                    while (QTcpServer* server = worker->server) {
                        auto* socket = qobject_cast<QSslSocket*>(server->nextPendingConnection());
                        if (!socket)
                            break;
                        worker->accept(socket);
                    }
                });
            // Port 0 lets the system choose a free port; serverPort() then reports the chosen one.
            if (!worker->server->listen(QHostAddress::LocalHost, 0))
                listen_error = worker->server->errorString();
            port = worker->server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    // An empty listen_error together with a nonzero port makes is_ready() true.
    s.error = listen_error;
    s.port = port;
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
    State& s = *state_;
    // Only when construction got as far as creating the worker and starting its thread.
    if (s.worker) {
        LoopbackServerWorker* worker = s.worker;
        // Runs on the server thread and blocks, so the server is gone and every open connection is
        // aborted before the thread is asked to quit.
        QMetaObject::invokeMethod(
            worker,
            [worker] {
                // Connections still open (a silent server) go with the worker's children.
                delete worker->server;
                worker->server = nullptr;
                for (QSslSocket* socket : worker->findChildren<QSslSocket*>())
                    socket->abort();
            },
            Qt::BlockingQueuedConnection);
        // The thread quits first, and wait() then returns only after the thread has finished.
        s.thread.quit();
        s.thread.wait();
    }
}

// Needs both an empty error and a nonzero port.
bool LoopbackHttpsServer::is_ready() const {
    return state_->error.isEmpty() && state_->port != 0;
}
QString LoopbackHttpsServer::error() const {
    return state_->error;
}
quint16 LoopbackHttpsServer::port() const {
    return state_->port;
}
QString LoopbackHttpsServer::ca_file() const {
    return state_->ca_file;
}
QString LoopbackHttpsServer::foreign_ca_file() const {
    return state_->foreign_ca_file;
}

QString LoopbackHttpsServer::url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(state_->port).arg(path);
}

// Applies to requests that arrive afterwards; a request already being handled keeps its copy of
// the old handler.
void LoopbackHttpsServer::set_handler(Handler handler) {
    QMutexLocker lock(&state_->mutex);
    state_->handler = std::move(handler);
}

void LoopbackHttpsServer::set_silent(bool silent) {
    QMutexLocker lock(&state_->mutex);
    state_->silent = silent;
}

QList<LoopbackHttpsServer::Request> LoopbackHttpsServer::requests() const {
    QMutexLocker lock(&state_->mutex);
    return state_->requests;
}

bool LoopbackHttpsServer::wait_for_requests(int count, int timeout_ms) const {
    // The deadline is fixed once, so repeated wakes never extend the total wait. After it expires,
    // the count is checked one last time.
    QDeadlineTimer deadline(timeout_ms);
    QMutexLocker lock(&state_->mutex);
    while (state_->requests.size() < count) {
        if (!state_->request_arrived.wait(&state_->mutex, deadline))
            return state_->requests.size() >= count;
    }
    return true;
}

qint64 LoopbackHttpsServer::bytes_sent() const {
    // Each of these counters reads 0 when construction stopped before the worker was made.
    return state_->worker ? state_->worker->bytes_sent.load() : 0;
}

int LoopbackHttpsServer::open_connections() const {
    return state_->worker ? state_->worker->open_connections.load() : 0;
}

int LoopbackHttpsServer::peak_connections() const {
    return state_->worker ? state_->worker->peak_connections.load() : 0;
}

quint16 LoopbackHttpsServer::closed_port() {
    // Binds port 0 so that the system picks a free port, then closes the socket and returns that
    // number. Returns 0 if nothing could be bound.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace test_support
