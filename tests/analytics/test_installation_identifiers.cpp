// The identifier bootstrap against a real HTTPS server: which source wins, which calls are
// made, what is stored and in which form, and every fallback.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "analytics/installation_identifiers.h"
#include "constants.h"
#include "json_text.h"
#include "support/core/deployment.h"
#include "support/core/environment.h"
#include "support/core/loopback_https_server.h"
#include "support/core/time_limits.h"
#include "user_services/encryption.h"
#include "user_services/user_store.h"

using nlohmann::ordered_json;
using namespace test_support;
using namespace std::chrono_literals;

namespace {

// The table writes its expected identifiers this way: the base64 of the text's UTF-8 bytes.
QString b64(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QByteArray file_bytes(const QString& path) {
    // Opening a pipe would wait for a writer, and a device may never end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return info.isSymLink() ? "<link to " + info.symLinkTarget().toUtf8() + ">" : "<special>";
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The maker's two identifier scripts as the server runs them: replies are sealed JSON strings
// that hold the JSON text of an object.
LoopbackHttpsServer::Response identifier_script(const QString& mode,
                                                const LoopbackHttpsServer::Request& request) {
    // The server's normal reply: the one-line JSON text of the object, sealed. The client has to
    // open it and then parse the string inside.
    const auto sealed_reply = [](const ordered_json& object) {
        return LoopbackHttpsServer::Response{200, encrypt_data(to_json_line(object)).toLatin1(),
                                             "text/plain"};
    };
    if (request.method == "GET" && request.path == "/ip.php") {
        if (mode == "get fails")
            return {500, "Internal error", "text/html"};
        if (mode == "get garbage") {
            LoopbackHttpsServer::Response garbage;
            // raw replaces the whole response, so the client gets no status line at all.
            garbage.raw = "garbage\r\n\r\n";
            return garbage;
        }
        // Seals the object itself rather than its JSON text, so the opened value is an object
        // instead of a string; the table expects this to count as a failed request.
        if (mode == "reply is an object")
            return {200, encrypt_data({{"ip", "127.0.0.1"}}).toLatin1(), "text/plain"};
        LoopbackHttpsServer::Response reply = sealed_reply({{"ip", "127.0.0.1"}});
        // Both still hold the whole sealed text: the reader skips blanks in base64 text.
        if (mode == "get too long")
            reply.body += QByteArray(platform::HTTPS_REPLY_LIMIT, ' ');
        if (mode == "get cut short")
            reply.raw = "HTTP/1.1 200 OK\r\nContent-Length: " +
                        QByteArray::number(reply.body.size() + 100) + "\r\n\r\n" + reply.body;
        return reply;
    }
    if (request.method == "POST" && request.path == "/client.php") {
        // Each POST body is a JSON string that holds sealed text. The user id sent is read back so
        // that the issued client id depends on it: "u1" gets "cid-u1".
        const ordered_json sealed = ordered_json::parse(request.body.toStdString());
        const std::optional<ordered_json> body =
            decrypt_data(QString::fromStdString(sealed.get<std::string>()));
        // "?" stands in when the body does not open or has no user_id.
        const std::string user_id = body ? body->value("user_id", "?") : "?";
        if (mode == "post reset") {
            LoopbackHttpsServer::Response reset;
            // Closes the connection without any reply.
            reset.reset = true;
            return reset;
        }
        if (mode == "empty client id")
            return sealed_reply({{"client_id", ""}});
        return sealed_reply({{"client_id", "cid-" + user_id}});
    }
    return {404, "", "text/plain"};
}

} // namespace

class TestInstallationIdentifiers : public QObject {
    Q_OBJECT
private slots:
    // Each row gives what is stored before the start (file, registry), how the server behaves,
    // then the calls, the identifiers and the file content expected afterwards.
    void bootstrap_data() {
        QTest::addColumn<QByteArray>("file"); // "<none>" for no file
        QTest::addColumn<QStringList>(
            "registry");                        // user_id, client_id; "<none>" for a missing value
        QTest::addColumn<QString>("server");    // how the server behaves
        QTest::addColumn<QStringList>("calls"); // "GET" / "POST <user_id sent>"
        QTest::addColumn<QString>("user_id");
        QTest::addColumn<QString>("client_id");
        QTest::addColumn<QByteArray>("stored"); // the file afterwards; "<unchanged>"

        const QString ip_id = b64("127.0.0.1");
        // The file form the program writes: CRLF line ends, two-space indent, user id as is,
        // client id base64 encoded.
        const auto file_of = [](const QString& user_id, const QString& client_encoded) {
            return QByteArray("{\r\n  \"user_id\": \"" + user_id.toUtf8() +
                              "\",\r\n  \"client_id\": \"" + client_encoded.toUtf8() + "\"\r\n}");
        };
        const QStringList no_registry{"<none>", "<none>"};
        const QByteArray unchanged("<unchanged>");

        // With nothing stored, the GET's address gives the user id as base64, the POST sends it,
        // and the settled pair is written to the file.
        QTest::newRow("nothing stored")
            << QByteArray("<none>") << no_registry << "ok" << QStringList{"GET", "POST " + ip_id}
            << ip_id << "cid-" + ip_id << file_of(ip_id, b64("cid-" + ip_id));
        // The file wins over the registry and no call is made. The stored client id is read as
        // base64 and returned decoded, and the file is not rewritten.
        QTest::newRow("file holds both")
            << QByteArray("{\"user_id\":\"u1\",\"client_id\":\"YzE=\"}")
            << QStringList{"ru", b64("rc")} << "ok" << QStringList{} << "u1"
            << "c1" << unchanged;
        // The registry is used when there is no file; its client id is also base64, and the pair
        // is copied to the file.
        QTest::newRow("registry holds both")
            << QByteArray("<none>") << QStringList{"ru", b64("rc")} << "ok" << QStringList{} << "ru"
            << "rc" << file_of("ru", b64("rc"));
        // The stored user id is kept and sent in the POST; no GET is made.
        QTest::newRow("only the client id missing")
            << QByteArray("{\"user_id\": \"u1\"}") << no_registry << "ok" << QStringList{"POST u1"}
            << "u1"
            << "cid-u1" << file_of("u1", b64("cid-u1"));
        // A failed GET falls back to the literal user id "ip_request_failed", which is still sent
        // in the POST and given a client id.
        QTest::newRow("the GET fails")
            << QByteArray("<none>") << no_registry << "get fails"
            << QStringList{"GET", "POST ip_request_failed"} << "ip_request_failed"
            << "cid-ip_request_failed"
            << file_of("ip_request_failed", b64("cid-ip_request_failed"));
        // Each call is made once, never again after a reply that is no HTTP or a reset.
        QTest::newRow("the GET replies garbage")
            << QByteArray("<none>") << no_registry << "get garbage"
            << QStringList{"GET", "POST ip_request_failed"} << "ip_request_failed"
            << "cid-ip_request_failed"
            << file_of("ip_request_failed", b64("cid-ip_request_failed"));
        // When the POST is reset, the client id falls back to the user id itself.
        QTest::newRow("the POST is reset")
            << QByteArray("<none>") << no_registry << "post reset"
            << QStringList{"GET", "POST " + ip_id} << ip_id << ip_id << file_of(ip_id, b64(ip_id));
        QTest::newRow("reply opens to an object")
            << QByteArray("<none>") << no_registry << "reply is an object"
            << QStringList{"GET", "POST ip_request_failed"} << "ip_request_failed"
            << "cid-ip_request_failed"
            << file_of("ip_request_failed", b64("cid-ip_request_failed"));
        // An issued empty client id is treated like no reply and takes the same fallback.
        QTest::newRow("empty client id issued")
            << QByteArray("<none>") << no_registry << "empty client id"
            << QStringList{"GET", "POST " + ip_id} << ip_id << ip_id << file_of(ip_id, b64(ip_id));
        // An empty stored user id still counts as present: no call is made and it is returned
        // empty, with the file untouched.
        QTest::newRow("empty user id stored")
            << QByteArray("{\"user_id\": \"\", \"client_id\": \"YzE=\"}") << no_registry << "ok"
            << QStringList{} << ""
            << "c1" << unchanged;
        // An empty registry user id also counts as present and is paired with the file's client
        // id; the file stays as it was.
        QTest::newRow("empty registry user id")
            << QByteArray("{\"client_id\": \"YzE=\"}") << QStringList{"", "<none>"} << "ok"
            << QStringList{} << ""
            << "c1" << unchanged;
        // A client id that is not valid base64 counts as missing, so only the POST runs and the
        // file is rewritten.
        QTest::newRow("undecodable client id")
            << QByteArray("{\"user_id\": \"u1\", \"client_id\": \"abc\"}") << no_registry << "ok"
            << QStringList{"POST u1"} << "u1"
            << "cid-u1" << file_of("u1", b64("cid-u1"));
        // Content that holds no JSON is replaced by what this start settled.
        QTest::newRow("file cut short") << QByteArray("{\"user_id\": \"u1\", \"cli") << no_registry
                                        << "ok" << QStringList{"GET", "POST " + ip_id} << ip_id
                                        << "cid-" + ip_id << file_of(ip_id, b64("cid-" + ip_id));
        // Nesting past the reader's bound makes the file unreadable as JSON, so it is handled like
        // no file at all.
        QTest::newRow("20000 open lists as the user id")
            << "{\"user_id\": " + QByteArray(20000, '[') << no_registry << "ok"
            << QStringList{"GET", "POST " + ip_id} << ip_id << "cid-" + ip_id
            << file_of(ip_id, b64("cid-" + ip_id));
        // A pipe is neither read, which would block, nor replaced: the marker is the same before
        // and after.
        QTest::newRow("file is a pipe")
            << QByteArray("<fifo>") << no_registry << "ok" << QStringList{"GET", "POST " + ip_id}
            << ip_id << "cid-" + ip_id << unchanged;
        // The link is neither followed into the device nor overwritten.
        QTest::newRow("file links to an endless device")
            << QByteArray("<link to /dev/zero>") << no_registry << "ok"
            << QStringList{"GET", "POST " + ip_id} << ip_id << "cid-" + ip_id << unchanged;
        // A reply over the size limit fails the GET even though the sealed text inside it is
        // intact.
        QTest::newRow("GET reply too long")
            << QByteArray("<none>") << no_registry << "get too long"
            << QStringList{"GET", "POST ip_request_failed"} << "ip_request_failed"
            << "cid-ip_request_failed"
            << file_of("ip_request_failed", b64("cid-ip_request_failed"));
        // A body shorter than its Content-Length fails the GET.
        QTest::newRow("GET reply cut short")
            << QByteArray("<none>") << no_registry << "get cut short"
            << QStringList{"GET", "POST ip_request_failed"} << "ip_request_failed"
            << "cid-ip_request_failed"
            << file_of("ip_request_failed", b64("cid-ip_request_failed"));
        // A list holds no identifiers, so the registry pair is used; the file is left as it is.
        QTest::newRow("file is a list") << QByteArray("[\"u1\"]") << QStringList{"ru", b64("rc")}
                                        << "ok" << QStringList{} << "ru"
                                        << "rc" << unchanged;
        // Without a key the GET reply cannot be opened and the POST cannot be sealed, so only the
        // GET is seen and both ids take the failure text.
        QTest::newRow("no payload key")
            << QByteArray("<none>") << no_registry << "no key" << QStringList{"GET"}
            << "ip_request_failed"
            << "ip_request_failed" << file_of("ip_request_failed", b64("ip_request_failed"));
        // The server's certificate does not match the CA given to the client, so no request
        // reaches it.
        QTest::newRow("foreign certificate")
            << QByteArray("<none>") << no_registry << "foreign" << QStringList{}
            << "ip_request_failed"
            << "ip_request_failed" << file_of("ip_request_failed", b64("ip_request_failed"));
        // The server accepts but never answers. Both calls are still made, each ending at the time
        // limit.
        QTest::newRow("silent server")
            << QByteArray("<none>") << no_registry << "silent" << QStringList{"GET", "POST"}
            << "ip_request_failed"
            << "ip_request_failed" << file_of("ip_request_failed", b64("ip_request_failed"));
        // Nothing listens on the port, so no request is recorded.
        QTest::newRow("closed port")
            << QByteArray("<none>") << no_registry << "closed" << QStringList{}
            << "ip_request_failed"
            << "ip_request_failed" << file_of("ip_request_failed", b64("ip_request_failed"));
    }
    void bootstrap() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, registry);
        QFETCH(QString, server);
        QFETCH(QStringList, calls);
        QFETCH(QString, user_id);
        QFETCH(QString, client_id);
        QFETCH(QByteArray, stored);

        // A fresh home per row makes APP_FILE point to an empty folder.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        ScopedEnv app_data("APPDATA", home.path().toUtf8());
        if (file == "<fifo>") {
            QVERIFY(QDir().mkpath(APP_FOLDER()));
            // Only the owner may read or write the pipe.
            QCOMPARE(::mkfifo(QFile::encodeName(APP_FILE()).constData(), 0600), 0);
        } else if (file == "<link to /dev/zero>") {
            QVERIFY(QDir().mkpath(APP_FOLDER()));
            QVERIFY(QFile::link("/dev/zero", APP_FILE()));
        } else if (file != "<none>") {
            QVERIFY(QDir().mkpath(APP_FOLDER()));
            QFile out(APP_FILE());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        const QStringList names{"user_id", "client_id"};
        for (int i = 0; i < 2; ++i) {
            if (registry[i] != "<none>")
                write_in_registry(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, names[i], registry[i]);
        }

        LoopbackHttpsServer https(
            [server](const LoopbackHttpsServer::Request& request) {
                return identifier_script(server, request);
            },
            {.certificate_from_foreign_ca = server == "foreign", .silent = server == "silent"});
        QVERIFY2(https.is_ready(), qPrintable(https.error()));
        // The closed-port row still starts the server for its CA file but points every URL at a
        // port with no listener.
        const QString base =
            server == "closed"
                ? QStringLiteral("https://127.0.0.1:%1").arg(LoopbackHttpsServer::closed_port())
                : https.url("");
        // The no-key row clears the key; the event endpoint is empty because settling the
        // identifiers does not use it.
        apply_settings({server == "no key" ? QString() : test_payload_key(),
                        https.ca_file(),
                        base + "/ip.php",
                        base + "/client.php",
                        {}});
        // Taken before settling so that "<unchanged>" rows compare with the exact earlier content
        // or marker.
        const QByteArray before = file_bytes(APP_FILE());

        const InstallationIdentifiers identifiers = settle_installation_identifiers(
            platform::make_ssl_context(https.ca_file()),
            test_support::time_limit(server == "silent" ? 5s : 30s));
        // The key is restored at once so that the POST bodies below can be opened, even in the
        // no-key row.
        apply_settings({test_payload_key(), {}, {}, {}, {}});

        QCOMPARE(identifiers.user_id, user_id);
        QCOMPARE(identifiers.client_id, client_id);
        QStringList made;
        for (const LoopbackHttpsServer::Request& request : https.requests()) {
            QString call = QString::fromLatin1(request.method);
            QCOMPARE(request.headers.value("user-agent"), QByteArray("Varionne/1.0.0"));
            // In the silent row the POST is listed without its user id.
            if (request.method == "POST" && server != "silent") {
                const ordered_json sealed = ordered_json::parse(request.body.toStdString());
                const std::optional<ordered_json> body =
                    decrypt_data(QString::fromStdString(sealed.get<std::string>()));
                // The POST body holds one member only, the user id.
                QVERIFY(body && body->size() == 1);
                call += " " + QString::fromStdString(body->at("user_id").get<std::string>());
                QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
            }
            made << call;
        }
        QCOMPARE(made, calls);
        QCOMPARE(file_bytes(APP_FILE()), stored == "<unchanged>" ? before : stored);
        // The registry is only read.
        QCOMPARE(get_registry_value(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "user_id")
                     .value_or("<none>"),
                 registry[0]);
    }

    // Written by hand, without quotes, the stand-in's value holds a comma; read as a list it
    // used to give an empty user identifier, which then stayed in the file for good.
    void a_registry_user_id_with_a_comma_is_copied_whole() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        ScopedEnv app_data("APPDATA", home.path().toUtf8());
        // Written through the normal call first, then replaced by hand in the file that backs the
        // current user's registry, so the value with its comma is stored without quotes.
        write_in_registry(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "user_id", "PLACEHOLDER");
        write_in_registry(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "client_id", b64("rc"));
        const QString ini = platform::registry_stand_in_file(platform::RegistryRoot::current_user);
        QByteArray content = file_bytes(ini);
        QFile out(ini);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content.replace("PLACEHOLDER", "MTI3,LjAuMC4x"));
        out.close();
        // No server addresses are set; with a complete registry pair no call should be needed, so
        // the short limit and the empty CA are enough.
        apply_settings({test_payload_key(), {}, {}, {}, {}});

        const InstallationIdentifiers identifiers =
            settle_installation_identifiers(platform::make_ssl_context(QString()), 300ms);
        QCOMPARE(identifiers.user_id, QString("MTI3,LjAuMC4x"));
        QCOMPARE(identifiers.client_id, QString("rc"));
        // The whole value, comma included, goes into the file next to the base64 client id.
        QCOMPARE(file_bytes(APP_FILE()), QByteArray("{\r\n  \"user_id\": \"MTI3,LjAuMC4x\",\r\n  "
                                                    "\"client_id\": \"" +
                                                    b64("rc").toUtf8() + "\"\r\n}"));
    }
};

QTEST_GUILESS_MAIN(TestInstallationIdentifiers)
#include "test_installation_identifiers.moc"
