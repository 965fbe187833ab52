// A loopback stand-in of the maker's web server: the update manifest and the three usage scripts
// over HTTPS, for running the program on a machine that cannot reach the real server.
//
//   varionne_standin_server --cert server.pem --key server.key [--port N] [--port-file FILE]
//                           [--latest-version 1.0.0] [--description TEXT]
//
// The payload key is the program's own setting (VARIONNE_PAYLOAD_KEY or varionne.ini), so both
// sides seal with the same key. Only 127.0.0.1 is listened on.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTextStream>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>

#include "user_services/encryption.h"

namespace {

using nlohmann::ordered_json;

// Serves a fixed set of HTTP paths over TLS on the loopback address. main reads the options and
// calls StandinServer::listen, which loads the certificate and key. Each accepted socket then
// feeds on_data, which gathers bytes until a whole request (headers plus a Content-Length body) is
// present, passes it to handle, writes one response and closes. The partial request is kept on the
// socket itself as a dynamic property, so it survives between readyRead signals. A buffer over 1
// << 20 bytes aborts the connection.
constexpr qsizetype max_request_bytes = 1 << 20;

// The defaults matter: handle's two-field returns, such as the manifest, keep 200 and the JSON
// content type.
struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray content_type = "application/json";
};

struct Request {
    QByteArray method;
    QByteArray path;
    QByteArray body;
    // Remote address as text, which /standin/user_id sends back.
    QString peer;
};

void log_line(const QString& text) {
    // Flushing after each line lets a process reading stdout through a pipe see every line as it
    // is logged.
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// The scripts answer JSON twice over: the sealed value is a JSON string holding an object's text.
QByteArray sealed_text_reply(const ordered_json& object) {
    // The object is dumped to text, wrapped as a JSON string value and then sealed, so the
    // receiver must open it and then parse the string again.
    return encrypt_data(ordered_json(object.dump())).toUtf8();
}

// A POST body is the sealed text as a JSON string; gives the opened value, if any.
std::optional<ordered_json> open_posted_body(const QByteArray& body) {
    // With exceptions off, bad JSON parses to a discarded value, which is not a string, so a
    // malformed body yields nullopt instead of throwing.
    const ordered_json posted = ordered_json::parse(body.toStdString(), nullptr, false);
    if (!posted.is_string())
        return std::nullopt;
    return decrypt_data(QString::fromStdString(posted.get<std::string>()));
}

class StandinServer : public QObject {
public:
    StandinServer(QString latest_version, QString description)
        : latest_version(std::move(latest_version)), description(std::move(description)) {
        // Every new connection reaches accept through this signal.
        connect(&server, &QTcpServer::pendingConnectionAvailable, this, &StandinServer::accept);
    }

    bool listen(const QString& cert_file, const QString& key_file, quint16 port) {
        QFile key_source(key_file);
        if (!key_source.open(QIODevice::ReadOnly))
            return false;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificateChain(QSslCertificate::fromPath(cert_file));
        // The key file is read as an RSA key in the default PEM encoding.
        configuration.setPrivateKey(QSslKey(key_source.readAll(), QSsl::Rsa));
        // Clients are not asked for a certificate.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.setSslConfiguration(configuration);
        // Port 0 lets the system pick a free port, which port() reads back afterwards.
        return server.listen(QHostAddress::LocalHost, port);
    }

    quint16 port() const { return server.serverPort(); }

private:
    void accept() {
        while (QTcpSocket* pending = server.nextPendingConnection()) {
            // The cast relies on QSslServer handing out QSslSocket objects.
            auto* socket = static_cast<QSslSocket*>(pending);
            // Parenting ties each socket to the server; deleteLater frees it sooner, once the peer
            // disconnects.
            socket->setParent(this);
            connect(socket, &QSslSocket::readyRead, this, [this, socket] { on_data(socket); });
            connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void on_data(QSslSocket* socket) {
        // Bytes from earlier readyRead calls are joined with the new ones.
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        if (buffer.size() > max_request_bytes) {
            socket->abort();
            return;
        }
        socket->setProperty("buffer", buffer);
        const qsizetype header_end = buffer.indexOf("\r\n\r\n");
        // Without the blank line that ends the headers, this waits for more data.
        if (header_end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(header_end).split('\n');
        // trimmed strips the trailing \r left by splitting on \n alone; header names are compared
        // case-insensitively.
        const QList<QByteArray> request_line = lines.value(0).trimmed().split(' ');
        qsizetype content_length = 0;
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                content_length = line.mid(colon + 1).trimmed().toLongLong();
        }
        // With the headers ending at offset 100 and Content-Length 20, the request is complete
        // only once the buffer holds 124 bytes.
        if (content_length < 0 || buffer.size() < header_end + 4 + content_length)
            return;
        Request request{request_line.value(0), request_line.value(1),
                        buffer.mid(header_end + 4, content_length),
                        socket->peerAddress().toString()};
        // Clearing the buffer stops these bytes from counting toward a later request.
        socket->setProperty("buffer", QByteArray());
        Reply reply;
        try {
            reply = handle(request);
        } catch (const std::exception& error) {
            log_line(QStringLiteral("request failed: ") + QString::fromUtf8(error.what()));
            // An exception thrown while sealing, opening or reading JSON becomes a 500 reply
            // instead of leaving the client without an answer.
            reply = Reply{500, "error", "text/plain"};
        }
        // Every status other than 200 gets the reason phrase Error; Connection: close matches the
        // disconnect that follows.
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) +
                            (reply.status == 200 ? " OK" : " Error") +
                            "\r\nContent-Type: " + reply.content_type +
                            "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                            "\r\nConnection: close\r\n\r\n" + reply.body;
        socket->write(answer);
        // disconnectFromHost waits for the written answer to be sent before closing.
        socket->disconnectFromHost();
    }

    Reply handle(const Request& request) {
        // Each request is logged with its method and path before it is routed.
        log_line(QString::fromUtf8(request.method + ' ' + request.path));
        if (request.path == "/free_tools/Varionne/updates/update_info.json") {
            const ordered_json manifest{{"version", latest_version.toStdString()},
                                        {"description", description.toStdString()}};
            // The manifest is the only reply sent as plain, unsealed JSON.
            return {200, QByteArray::fromStdString(manifest.dump())};
        }
        if (request.path == "/standin/user_id") {
            // This path answers any method, not only GET.
            return {200, sealed_text_reply({{"ip", request.peer.toStdString()}}), "text/plain"};
        }
        if (request.path == "/standin/client_id" && request.method == "POST") {
            const auto opened = open_posted_body(request.body);
            if (!opened || !opened->is_object())
                return {400, "bad request", "text/plain"};
            // 64 random bits as 16 zero-padded hex digits; each call makes a new id, even for the
            // same client.
            const QString client_id =
                QStringLiteral("standin-%1")
                    .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
            return {200, sealed_text_reply({{"client_id", client_id.toStdString()}}), "text/plain"};
        }
        if (request.path == "/standin/event" && request.method == "POST") {
            const auto opened = open_posted_body(request.body);
            // Only the first event's name is logged; the reply is ok even when the body cannot be
            // opened.
            if (opened && opened->contains("events") && (*opened)["events"].is_array() &&
                !(*opened)["events"].empty()) {
                log_line(QStringLiteral("event: ") +
                         QString::fromStdString((*opened)["events"][0].value("name", "")));
            }
            return {200, "ok", "text/plain"};
        }
        return {404, "not found", "text/plain"};
    }

    QSslServer server;
    const QString latest_version;
    const QString description;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Loopback stand-in of the maker's web server.");
    parser.addHelpOption();
    parser.addOptions({
        {"cert", "PEM certificate chain of the server.", "file"},
        {"key", "PEM RSA key of the server.", "file"},
        {"port", "Port on 127.0.0.1 (0: any free port).", "port", "0"},
        {"port-file", "File that receives the port once listening.", "file"},
        {"latest-version", "Version named by the update manifest.", "version", "1.0.0"},
        {"description", "Description named by the update manifest.", "text", ""},
    });
    parser.process(app);
    // Exit code 2 means bad usage, and 1 means listening or writing the port file failed.
    if (!parser.isSet("cert") || !parser.isSet("key")) {
        std::fprintf(stderr, "--cert and --key are required\n");
        return 2;
    }
    StandinServer server(parser.value("latest-version"), parser.value("description"));
    if (!server.listen(parser.value("cert"), parser.value("key"),
                       quint16(parser.value("port").toUInt()))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    if (parser.isSet("port-file")) {
        // QSaveFile writes to a temporary file and renames it on commit, so a reader never sees
        // half a port number.
        QSaveFile port_file(parser.value("port-file"));
        if (!port_file.open(QIODevice::WriteOnly))
            return 1;
        port_file.write(QByteArray::number(server.port()) + '\n');
        if (!port_file.commit())
            return 1;
    }
    // The logged port is the bound one, not the requested 0.
    log_line(QStringLiteral("listening on 127.0.0.1:%1").arg(server.port()));
    return app.exec();
}
