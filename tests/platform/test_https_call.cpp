// Calls to the maker's server against a real TLS server on 127.0.0.1: verification against
// exactly the configured CA, failures, and the time-out of a server that never answers.
#include <QtTest>

#include "platform/https_call.h"
#include "support/core/loopback_https_server.h"

using test_support::LoopbackHttpsServer;

using namespace std::chrono_literals;

class TestHttpsCall : public QObject {
    Q_OBJECT
private slots:
    void a_reply_is_read_whatever_its_status() {
        LoopbackHttpsServer server([](const LoopbackHttpsServer::Request& request) {
            if (request.path == "/missing")
                return LoopbackHttpsServer::Response{500, "oops", "text/plain"};
            return LoopbackHttpsServer::Response{200, "echo:" + request.body, "text/plain"};
        });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        const QSslConfiguration context = platform::make_ssl_context(server.ca_file());

        platform::HttpsReply reply = platform::blocking_https_request(
            "POST", QUrl(server.url("/script.php")), QByteArray("\"abc\""), context);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, std::optional<QByteArray>("echo:\"abc\""));
        const LoopbackHttpsServer::Request request = server.requests().value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/script.php"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));

        reply = platform::blocking_https_request("GET", QUrl(server.url("/missing")), std::nullopt,
                                                 context);
        QCOMPARE(reply.status, 500);
        QCOMPARE(reply.body, std::optional<QByteArray>("oops"));
        QCOMPARE(server.requests().value(1).body, QByteArray());
        // A GET sends no header of its own: no body length, no content type.
        QVERIFY(!server.requests().value(1).headers.contains("content-length"));
        QVERIFY(!server.requests().value(1).headers.contains("content-type"));

        // The certificate names localhost too.
        reply = platform::blocking_https_request(
            "GET", QUrl(QStringLiteral("https://localhost:%1/").arg(server.port())), std::nullopt,
            context);
        QCOMPARE(reply.status, 200);
    }

    void untrusted_servers_are_refused() {
        LoopbackHttpsServer foreign({}, {.certificate_from_foreign_ca = true});
        QVERIFY2(foreign.is_ready(), qPrintable(foreign.error()));
        const QUrl url(foreign.url("/"));
        QCOMPARE(platform::blocking_https_request("GET", url, std::nullopt,
                                                  platform::make_ssl_context(foreign.ca_file()))
                     .body,
                 std::nullopt);
        // No CA file at all trusts nobody, not even the system's authorities.
        QCOMPARE(platform::blocking_https_request("GET", url, std::nullopt,
                                                  platform::make_ssl_context(QString()))
                     .body,
                 std::nullopt);
        QCOMPARE(platform::blocking_https_request("GET", url, std::nullopt,
                                                  platform::make_ssl_context("/nonexistent/ca.pem"))
                     .body,
                 std::nullopt);
        // The foreign CA itself is accepted once it is the configured one.
        QCOMPARE(
            platform::blocking_https_request("GET", url, std::nullopt,
                                             platform::make_ssl_context(foreign.foreign_ca_file()))
                .status,
            404);
    }

    void a_closed_port_and_a_silent_server_fail() {
        const quint16 closed = LoopbackHttpsServer::closed_port();
        QVERIFY(closed != 0);
        LoopbackHttpsServer silent({}, {.silent = true});
        QVERIFY2(silent.is_ready(), qPrintable(silent.error()));
        const QSslConfiguration context = platform::make_ssl_context(silent.ca_file());

        const platform::HttpsReply refused = platform::blocking_https_request(
            "GET", QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(closed)), std::nullopt,
            context);
        QCOMPARE(refused.body, std::nullopt);
        QVERIFY(!refused.error.isEmpty());

        const platform::HttpsReply unanswered = platform::blocking_https_request(
            "GET", QUrl(silent.url("/")), std::nullopt, context, 300ms);
        QCOMPARE(unanswered.body, std::nullopt);
        QCOMPARE(silent.requests().size(), 1); // it arrived, and no answer came
    }

    void endpoint_settings_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("url");
        const auto b64 = [](const char* text) {
            return QString::fromLatin1(QByteArray(text).toBase64());
        };
        QTest::newRow("https address")
            << b64("https://maker.example/api/ip.php") << "https://maker.example/api/ip.php";
        QTest::newRow("with port") << b64("https://127.0.0.1:8443/e") << "https://127.0.0.1:8443/e";
        QTest::newRow("plain http") << b64("http://maker.example/e") << QString();
        QTest::newRow("not base64") << QString("https://maker.example/e") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void endpoint_settings() {
        QFETCH(QString, setting);
        QFETCH(QString, url);
        const std::optional<QUrl> decoded = platform::decode_endpoint(setting);
        QCOMPARE(decoded ? decoded->toString() : QString(), url);
    }
};

QTEST_GUILESS_MAIN(TestHttpsCall)
#include "test_https_call.moc"
