// Calls to the maker's server against a real TLS server on 127.0.0.1: verification against
// exactly the configured CA, failures that are never sent again, redirects, replies that must
// not be held, and the time-out of a server that never answers.
#include <QtTest>

#include "platform/https_call.h"
#include "support/core/loopback_https_server.h"
#include "support/core/time_limits.h"

using test_support::LoopbackHttpsServer;

using namespace std::chrono_literals;

namespace {
const QByteArray kAgent = "Varionne-test/2.0";
} // namespace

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
            "POST", QUrl(server.url("/script.php")), QByteArray("\"abc\""), context, kAgent);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, std::optional<QByteArray>("echo:\"abc\""));
        const LoopbackHttpsServer::Request request = server.requests().value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/script.php"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        // Servers and the filters before them may refuse a request that names no program.
        QCOMPARE(request.headers.value("user-agent"), kAgent);

        reply = platform::blocking_https_request("GET", QUrl(server.url("/missing")), std::nullopt,
                                                 context, kAgent);
        QCOMPARE(reply.status, 500);
        QCOMPARE(reply.body, std::optional<QByteArray>("oops"));
        QCOMPARE(server.requests().value(1).body, QByteArray());
        QCOMPARE(server.requests().value(1).headers.value("user-agent"), kAgent);
        // A GET sends no header of its own: no body length, no content type.
        QVERIFY(!server.requests().value(1).headers.contains("content-length"));
        QVERIFY(!server.requests().value(1).headers.contains("content-type"));

        // The certificate names localhost too.
        reply = platform::blocking_https_request(
            "GET", QUrl(QStringLiteral("https://localhost:%1/").arg(server.port())), std::nullopt,
            context, kAgent);
        QCOMPARE(reply.status, 200);
    }

    void untrusted_servers_are_refused() {
        LoopbackHttpsServer foreign({}, {.certificate_from_foreign_ca = true});
        QVERIFY2(foreign.is_ready(), qPrintable(foreign.error()));
        const QUrl url(foreign.url("/"));
        QCOMPARE(platform::blocking_https_request("GET", url, std::nullopt,
                                                  platform::make_ssl_context(foreign.ca_file()),
                                                  kAgent)
                     .body,
                 std::nullopt);
        // No CA file at all trusts nobody, not even the system's authorities.
        QCOMPARE(platform::blocking_https_request("GET", url, std::nullopt,
                                                  platform::make_ssl_context(QString()), kAgent)
                     .body,
                 std::nullopt);
        QCOMPARE(platform::blocking_https_request("GET", url, std::nullopt,
                                                  platform::make_ssl_context("/nonexistent/ca.pem"),
                                                  kAgent)
                     .body,
                 std::nullopt);
        // The foreign CA itself is accepted once it is the configured one.
        QCOMPARE(platform::blocking_https_request(
                     "GET", url, std::nullopt,
                     platform::make_ssl_context(foreign.foreign_ca_file()), kAgent)
                     .status,
                 404);
    }

    // A certificate from the configured authority, but for another host: the call fails in the
    // handshake, before any request is sent.
    void a_certificate_for_another_host_is_refused() {
        LoopbackHttpsServer server(
            [](const LoopbackHttpsServer::Request&) {
                return LoopbackHttpsServer::Response{200, "here"};
            },
            {.certificate_host = "maker.example"});
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        const QSslConfiguration context = platform::make_ssl_context(server.ca_file());
        for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
            const platform::HttpsReply reply = platform::blocking_https_request(
                "POST", QUrl(QStringLiteral("https://%1:%2/").arg(host).arg(server.port())),
                QByteArray("\"sealed\""), context, kAgent);
            QCOMPARE(reply.body, std::nullopt);
            QVERIFY(!reply.answered);
            QVERIFY(!reply.error.isEmpty());
        }
        QCOMPARE(server.requests().size(), 0);
    }

    void a_closed_port_and_a_silent_server_fail() {
        const quint16 closed = LoopbackHttpsServer::closed_port();
        QVERIFY(closed != 0);
        LoopbackHttpsServer silent({}, {.silent = true});
        QVERIFY2(silent.is_ready(), qPrintable(silent.error()));
        const QSslConfiguration context = platform::make_ssl_context(silent.ca_file());

        const platform::HttpsReply refused = platform::blocking_https_request(
            "GET", QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(closed)), std::nullopt, context,
            kAgent);
        QCOMPARE(refused.body, std::nullopt);
        QVERIFY(!refused.error.isEmpty());

        // Long enough for the request to reach the server on a loaded machine under the sanitizers.
        const platform::HttpsReply unanswered =
            platform::blocking_https_request("GET", QUrl(silent.url("/")), std::nullopt, context,
                                             kAgent, test_support::time_limit(5s));
        QCOMPARE(unanswered.body, std::nullopt);
        QCOMPARE(silent.requests().size(), 1); // it arrived, and no answer came
    }

    // Replies that must not be taken for whole ones, or that must not be held in memory: the
    // call fails as soon as it can tell, and the server gets no further than the limit.
    void hostile_replies_data() {
        QTest::addColumn<QByteArray>("raw");    // the reply as sent; empty: a formed 200
        QTest::addColumn<QByteArray>("body");   // the formed reply's body
        QTest::addColumn<QByteArray>("repeat"); // sent again and again after it
        QTest::addColumn<int>("status");        // the status the call gives with the body; 0: none
        const QByteArray manifest = R"({"version":"9.9.9","description":"new"})";
        QTest::newRow("at the limit")
            << QByteArray() << QByteArray(platform::HTTPS_REPLY_LIMIT, 'x') << QByteArray() << 200;
        QTest::newRow("one byte past the limit")
            << QByteArray() << QByteArray(platform::HTTPS_REPLY_LIMIT + 1, 'x') << QByteArray()
            << 0;
        // Error statuses: the reply is whole all the same.
        for (const QByteArray status : {"400 Bad Request", "418 Teapot", "502 Bad Gateway"})
            QTest::addRow("status %s, whole", status.constData())
                << "HTTP/1.1 " + status + "\r\nContent-Length: 4\r\n\r\noops" << QByteArray("oops")
                << QByteArray() << status.left(3).toInt();
        QTest::newRow("cut short")
            << "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n" +
                   manifest
            << QByteArray() << QByteArray() << 0;
        QTest::newRow("cut short, status 404")
            << "HTTP/1.1 404 Not Found\r\nContent-Length: 1000\r\n\r\n" + manifest << QByteArray()
            << QByteArray() << 0;
        QTest::newRow("chunked, cut short")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n28\r\n" + manifest
            << QByteArray() << QByteArray() << 0;
        QTest::newRow("endless, no length")
            << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") << QByteArray()
            << QByteArray(16 * 1024, 'x') << 0;
        QTest::newRow("endless header lines") << QByteArray("HTTP/1.1 200 OK\r\n") << QByteArray()
                                              << "X-Filler: " + QByteArray(1000, 'x') + "\r\n"
                                              << 0;
        const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\n";
        QTest::newRow("endless interim replies") << interim << QByteArray() << interim << 0;
        QTest::newRow("endless, chunked")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") << QByteArray()
            << "4000\r\n" + QByteArray(0x4000, 'x') + "\r\n"
            << 0;
    }
    void hostile_replies() {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, repeat);
        QFETCH(int, status);
        LoopbackHttpsServer server([&](const LoopbackHttpsServer::Request&) {
            LoopbackHttpsServer::Response response{200, body};
            response.raw = raw;
            response.repeat = repeat;
            return response;
        });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        // A time-out far beyond the test's own waits: it must not be what ends the call.
        const platform::HttpsReply reply = platform::blocking_https_request(
            "GET", QUrl(server.url("/")), std::nullopt,
            platform::make_ssl_context(server.ca_file()), kAgent, test_support::time_limit(120s));
        if (status != 0) {
            QCOMPARE(reply.status, status);
            QCOMPARE(reply.body, std::optional<QByteArray>(body));
            return;
        }
        QCOMPARE(reply.body, std::nullopt);
        QVERIFY(!reply.error.isEmpty());
        QVERIFY2(reply.error != "no reply in time", qPrintable(reply.error));
        // What the client took before it gave up: the limit and what the buffers on the way
        // hold, not the gigabytes an endless reply brings in the time-out.
        QVERIFY2(server.bytes_sent() < 16 * 1024 * 1024,
                 qPrintable(QString::number(server.bytes_sent())));
    }

    // A peer that speaks another protocol and then waits for the client, holding the
    // connection: the call fails at the first line, not when the peer closes or the call's limit
    // ends it.
    void a_reply_that_is_not_http_fails_at_its_first_line_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::newRow("an SSH greeting") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n");
        QByteArray binary(1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 37 + 11) & 0xff);
        QTest::newRow("1 KiB of binary bytes") << binary;
    }
    void a_reply_that_is_not_http_fails_at_its_first_line() {
        QFETCH(QByteArray, raw);
        LoopbackHttpsServer server([&](const LoopbackHttpsServer::Request&) {
            LoopbackHttpsServer::Response response;
            response.raw = raw;
            response.hold_open = true;
            return response;
        });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        const platform::HttpsReply reply = platform::blocking_https_request(
            "GET", QUrl(server.url("/manifest.json")), std::nullopt,
            platform::make_ssl_context(server.ca_file()), kAgent, test_support::time_limit(60s));
        QCOMPARE(reply.body, std::nullopt);
        QCOMPARE(reply.error, QStringLiteral("the reply is not HTTP"));
        QVERIFY(!reply.answered);
    }

    // A call is made once: a reply that is no HTTP, or a connection that breaks before any
    // reply, fails the call without sending the request again.
    void a_failed_call_is_not_sent_again_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("raw"); // the reply as sent; empty: the connection is reset
        for (const QByteArray method : {"GET", "POST"}) {
            QTest::addRow("%s, garbage", method.constData())
                << method << QByteArray("garbage\r\n\r\n");
            QTest::addRow("%s, reset", method.constData()) << method << QByteArray();
            QTest::addRow("%s, closed before the status line", method.constData())
                << method << QByteArray("HTTP/1.1 2");
        }
    }
    void a_failed_call_is_not_sent_again() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, raw);
        LoopbackHttpsServer server([&](const LoopbackHttpsServer::Request&) {
            LoopbackHttpsServer::Response response;
            response.raw = raw;
            response.reset = raw.isEmpty();
            return response;
        });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        const std::optional<QByteArray> body =
            method == "POST" ? std::optional<QByteArray>("\"sealed\"") : std::nullopt;
        const platform::HttpsReply reply = platform::blocking_https_request(
            method, QUrl(server.url("/manifest.json")), body,
            platform::make_ssl_context(server.ca_file()), kAgent, test_support::time_limit(60s));
        QCOMPARE(reply.body, std::nullopt);
        QVERIFY2(reply.error != "no reply in time", qPrintable(reply.error));
        // Anything sent again would have arrived by now: the call itself took no longer.
        QTest::qWait(300);
        QCOMPARE(server.requests().size(), 1);
    }

    // A redirect is a new request, not a repeated one: it is followed, within https and a bound,
    // and the final reply counts. No address is asked twice with the same method in one call,
    // so a body is posted at most once per address.
    void redirects_are_followed_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("hops");     // where each reply leads, one after another
        QTest::addColumn<QStringList>("requests"); // method, path and body of each
        QTest::addColumn<int>("final_status");
        QTest::newRow("GET, 302") << QByteArray("GET") << 302 << QStringList{"/new?x=1"}
                                  << QStringList{"GET /old ", "GET /new?x=1 "} << 200;
        QTest::newRow("POST, 307 keeps the body")
            << QByteArray("POST") << 307 << QStringList{"/new"}
            << QStringList{"POST /old \"b\"", "POST /new \"b\""} << 200;
        QTest::newRow("POST, 303 becomes a GET")
            << QByteArray("POST") << 303 << QStringList{"/new"}
            << QStringList{"POST /old \"b\"", "GET /new "} << 200;
        QTest::newRow("POST, 303 to itself becomes a GET there")
            << QByteArray("POST") << 303 << QStringList{"/old"}
            << QStringList{"POST /old \"b\"", "GET /old "} << 200;
        QTest::newRow("to plain http")
            << QByteArray("GET") << 301 << QStringList{"http://127.0.0.1/new"}
            << QStringList{"GET /old "} << 0;
        QTest::newRow("POST, 307 to itself") << QByteArray("POST") << 307 << QStringList{"/old"}
                                             << QStringList{"POST /old \"b\""} << 0;
        QTest::newRow("POST, 308 to itself spelt otherwise")
            << QByteArray("POST") << 308 << QStringList{"/x/../old#top"}
            << QStringList{"POST /old \"b\""} << 0;
        QTest::newRow("POST, 308 back after a hop")
            << QByteArray("POST") << 308 << QStringList{"/new", "/old"}
            << QStringList{"POST /old \"b\"", "POST /new \"b\""} << 0;
        QTest::newRow("GET, in a circle") << QByteArray("GET") << 302 << QStringList{"/new", "/old"}
                                          << QStringList{"GET /old ", "GET /new "} << 0;
        QStringList chain;
        QStringList chain_requests{"GET /old "};
        for (int i = 1; i <= 60; ++i) {
            chain << QStringLiteral("/hop%1").arg(i);
            if (i <= 50)
                chain_requests << QStringLiteral("GET /hop%1 ").arg(i);
        }
        QTest::newRow("GET, new addresses past the limit")
            << QByteArray("GET") << 302 << chain << chain_requests << 0;
    }
    void redirects_are_followed() {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(QStringList, hops);
        QFETCH(QStringList, requests);
        QFETCH(int, final_status);
        int replies = 0; // only the server's thread counts them
        LoopbackHttpsServer server([&](const LoopbackHttpsServer::Request&) {
            LoopbackHttpsServer::Response response{200, "here"};
            if (replies < hops.size())
                response.raw = "HTTP/1.1 " + QByteArray::number(status) +
                               " Moved\r\nLocation: " + hops[replies].toLatin1() +
                               "\r\nContent-Length: 0\r\n\r\n";
            ++replies;
            return response;
        });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        const std::optional<QByteArray> body =
            method == "POST" ? std::optional<QByteArray>("\"b\"") : std::nullopt;
        const platform::HttpsReply reply =
            platform::blocking_https_request(method, QUrl(server.url("/old")), body,
                                             platform::make_ssl_context(server.ca_file()), kAgent);
        QCOMPARE(reply.status, final_status);
        QCOMPARE(reply.body, final_status ? std::optional<QByteArray>("here") : std::nullopt);
        QStringList arrived;
        for (const LoopbackHttpsServer::Request& request : server.requests()) {
            arrived << QString::fromLatin1(request.method + ' ' + request.path + ' ' +
                                           request.body);
            // Every request names the program, a redirected one too.
            QCOMPARE(request.headers.value("user-agent"), kAgent);
        }
        QCOMPARE(arrived, requests);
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
