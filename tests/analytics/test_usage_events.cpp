// The usage-event loop against a real HTTPS server: the sealed envelope and its order, events
// held until the thread runs, the console lines, failures, the request limit, a burst sent a few
// at a time and a stop that waits for the last event.
#include <QtTest>

#include <atomic>
#include <memory>

#include "analytics/analytics_core.h"
#include "analytics/usage_event_loop.h"
#include "analytics/usage_event_sender.h"
#include "json_text.h"
#include "support/core/console_capture.h"
#include "support/core/deployment.h"
#include "support/core/loopback_https_server.h"
#include "support/core/memory.h"
#include "support/core/time_limits.h"
#include "user_services/encryption.h"

using nlohmann::ordered_json;
using namespace test_support;
using namespace std::chrono_literals;

namespace {

const QString kErrorLine =
    QStringLiteral("Error sending an event. Please check internet connection and try again later.");
const QString kStoppedLine = QStringLiteral("Event loop and thread have been stopped.");
const InstallationIdentifiers kIdentifiers{"dXNlcg==", "Клиент"};

// The envelope inside a posted body: a JSON string holding the sealed text.
QString opened_envelope(const QByteArray& body) {
    const ordered_json sealed = ordered_json::parse(body.toStdString(), nullptr, false);
    if (!sealed.is_string())
        return QStringLiteral("<not a JSON string>");
    const std::optional<ordered_json> envelope =
        decrypt_data(QString::fromStdString(sealed.get<std::string>()));
    return envelope ? QString::fromStdString(to_json_line(*envelope))
                    : QStringLiteral("<sealed wrongly>");
}

QStringList envelopes(const LoopbackHttpsServer& server) {
    QStringList result;
    for (const LoopbackHttpsServer::Request& request : server.requests())
        result << opened_envelope(request.body);
    return result;
}

// The names of the events that arrived, sorted: requests run side by side, so the order in
// which they arrive is not fixed.
QStringList event_names(const LoopbackHttpsServer& server) {
    QStringList names;
    for (const QString& envelope : envelopes(server))
        names << QString::fromStdString(
            ordered_json::parse(envelope.toStdString())["events"][0]["name"].get<std::string>());
    names.sort();
    return names;
}

} // namespace

class TestUsageEvents : public QObject {
    Q_OBJECT

    // The program's own request limit unless a test gives one: each event's limit counts from
    // its hand-over, so a burst's last events wait out the sending of those before them (400
    // under the sanitizers on a loaded machine took longer than 30 s).
    std::unique_ptr<UsageEventLoop>
    loop_for(const LoopbackHttpsServer& server, const QString& event_url,
             std::chrono::milliseconds request_limit =
                 test_support::time_limit(AnalyticsOptions().event_request_limit)) {
        apply_settings({test_payload_key(), server.ca_file(), {}, {}, event_url});
        return std::make_unique<UsageEventLoop>(
            kIdentifiers, platform::make_ssl_context(server.ca_file()), request_limit);
    }

private slots:
    void init() { apply_settings({test_payload_key(), {}, {}, {}, {}}); }

    void envelope_order_data() {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("envelope");
        const QString head = "{\"client_id\": \"\\u041a\\u043b\\u0438\\u0435\\u043d\\u0442\", "
                             "\"user_id\": \"dXNlcg==\", "
                             "\"events\": [{\"name\": \"app_opened\", \"params\": ";
        QTest::newRow("no additional params")
            << "{}"
            << head + "{\"app_name\": \"Varionne\", \"app_version\": \"1.0.0\", \"user_id\": "
                      "\"dXNlcg==\"}}]}";
        QTest::newRow("replaced in place, new ones last")
            << "{\"extra\": 1, \"app_name\": \"Other\"}"
            << head + "{\"app_name\": \"Other\", \"app_version\": \"1.0.0\", \"user_id\": "
                      "\"dXNlcg==\", \"extra\": 1}}]}";
    }
    void envelope_order() {
        QFETCH(QString, params);
        QFETCH(QString, envelope);
        LoopbackHttpsServer server(
            [](const LoopbackHttpsServer::Request&) { return LoopbackHttpsServer::Response{}; });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        auto loop = loop_for(server, server.url("/events.php"));
        loop->start();
        loop->send("app_opened", ordered_json::parse(params.toStdString()));
        QVERIFY(loop->stop());
        const QList<LoopbackHttpsServer::Request> requests = server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].path, QByteArray("/events.php"));
        QCOMPARE(requests[0].headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(requests[0].headers.value("user-agent"), QByteArray("Varionne/1.0.0"));
        QCOMPARE(opened_envelope(requests[0].body), envelope);
    }

    void events_wait_for_the_thread_and_all_go_out_before_the_stop() {
        LoopbackHttpsServer server(
            [](const LoopbackHttpsServer::Request&) { return LoopbackHttpsServer::Response{}; });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        auto loop = loop_for(server, server.url("/e"));
        StdoutCapture capture;
        for (const char* name : {"app_opened", "window_maximized", "app_closed"})
            loop->send(name, ordered_json::object());
        QCOMPARE(loop->pending_tasks(), 3);
        QCOMPARE(server.requests().size(), 0); // the thread has not run yet
        loop->start();
        QVERIFY(loop->stop()); // drains: every event has been handled when it returns
        QCOMPARE(loop->pending_tasks(), 0);
        QCOMPARE(event_names(server),
                 (QStringList{"app_closed", "app_opened", "window_maximized"}));
        QCOMPARE(capture.lines(), QStringList{kStoppedLine});

        // A second stop returns at once without a second line; later events are dropped.
        QVERIFY(loop->stop());
        loop->send("late", ordered_json::object());
        QCOMPARE(loop->pending_tasks(), 0);
        QCOMPARE(capture.lines(), QStringList{kStoppedLine});
    }

    void stopping_without_events_or_without_a_start() {
        LoopbackHttpsServer server;
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        {
            auto loop = loop_for(server, server.url("/e"));
            loop->start();
            StdoutCapture capture;
            QVERIFY(loop->stop());
            QCOMPARE(capture.lines(), QStringList{kStoppedLine});
        }
        {
            // Never started: queued events are dropped with the loop, nothing is joined or sent.
            auto loop = loop_for(server, server.url("/e"));
            loop->send("app_opened", ordered_json::object());
            StdoutCapture capture;
            QVERIFY(!loop->stop());
            QCOMPARE(capture.lines(), QStringList{});
        }
        {
            auto loop = loop_for(server, server.url("/e"));
            loop->start(); // destroyed while running: it stops itself first
        }
        QCOMPARE(server.requests().size(), 0);
    }

    void outcomes_data() {
        QTest::addColumn<QString>("server_kind");
        QTest::addColumn<bool>("error_line");
        QTest::newRow("HTTP error status") << "status 500" << false;
        QTest::newRow("closed port") << "closed" << true;
        // Each event is posted once, never again after a reply that is no HTTP or a reset.
        QTest::newRow("replies garbage") << "garbage" << true;
        QTest::newRow("resets the connection") << "reset" << true;
        QTest::newRow("foreign certificate") << "foreign" << true;
        // Cut off by the time-out: no error of the network client, so no line.
        QTest::newRow("never answers") << "silent" << false;
        QTest::newRow("no payload key") << "no key" << false;
        QTest::newRow("no event endpoint") << "no endpoint" << false;
    }
    void outcomes() {
        QFETCH(QString, server_kind);
        QFETCH(bool, error_line);
        LoopbackHttpsServer server(
            [&server_kind](const LoopbackHttpsServer::Request&) {
                LoopbackHttpsServer::Response response{500, "error", "text/html"};
                if (server_kind == "garbage")
                    response.raw = "garbage\r\n\r\n";
                response.reset = server_kind == "reset";
                return response;
            },
            {.certificate_from_foreign_ca = server_kind == "foreign",
             .silent = server_kind == "silent"});
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        QString url = server.url("/e");
        if (server_kind == "closed")
            url = QStringLiteral("https://127.0.0.1:%1/e").arg(LoopbackHttpsServer::closed_port());
        if (server_kind == "no endpoint")
            url.clear();
        auto loop =
            loop_for(server, url, test_support::time_limit(server_kind == "silent" ? 5s : 30s));
        if (server_kind == "no key")
            apply_settings({QString(), server.ca_file(), {}, {}, url});

        StdoutCapture capture;
        loop->start();
        loop->send("app_opened", ordered_json::object());
        loop->send("app_closed", ordered_json::object());
        QVERIFY(loop->stop()); // every event counts as handled, whatever became of it
        const QStringList expected = error_line ? QStringList{kErrorLine, kErrorLine, kStoppedLine}
                                                : QStringList{kStoppedLine};
        QCOMPARE(capture.lines(), expected);
        const int arrived = server.requests().size();
        const bool reached = server_kind == "status 500" || server_kind == "silent" ||
                             server_kind == "garbage" || server_kind == "reset";
        QCOMPARE(arrived, reached ? 2 : 0);
    }

    // Nobody reads an event's reply, so nothing may keep it: a long one is dropped as it comes.
    void a_long_reply_is_not_held_in_memory() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer keeps freed memory in quarantine; the peak says nothing here");
#endif
        constexpr qint64 length = 192 * 1024 * 1024;
        LoopbackHttpsServer server([](const LoopbackHttpsServer::Request&) {
            LoopbackHttpsServer::Response response;
            response.raw =
                "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
            response.repeat = QByteArray(64 * 1024, 'x');
            return response;
        });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        auto loop = loop_for(server, server.url("/e"), test_support::time_limit(120s));
        const std::optional<qint64> peak_before = peak_resident_bytes();
        QVERIFY2(peak_before, PEAK_UNKNOWN);
        StdoutCapture capture;
        loop->start();
        loop->send("app_opened", ordered_json::object());
        QVERIFY(loop->stop()); // the whole reply came, and the event ended with it
        QCOMPARE(capture.lines(), QStringList{kStoppedLine});
        QVERIFY(server.bytes_sent() >= length);
        const std::optional<qint64> peak_after = peak_resident_bytes();
        QVERIFY2(peak_after, PEAK_UNKNOWN);
        const qint64 growth = *peak_after - *peak_before;
        QVERIFY2(growth < length / 4, qPrintable(QString::number(growth)));
    }

    // The stop has no bound of its own: it waits for the last event, however slow the server.
    // The loop has the program's own request limit, and the stand-in takes 6 s over its first
    // answer, more than a short bound on the close (it once gave up after 5 s) would wait; it
    // meanwhile reads nothing, so the other event reaches it only then.
    void the_stop_waits_for_a_slow_server() {
        static constexpr std::chrono::seconds stall{6};
        std::atomic<int> answered{0};
        LoopbackHttpsServer server([&answered](const LoopbackHttpsServer::Request&) {
            if (answered++ == 0)
                QThread::sleep(stall.count());
            return LoopbackHttpsServer::Response{};
        });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        QCOMPARE(AnalyticsOptions().event_request_limit, 300s);
        auto loop = loop_for(server, server.url("/e"), AnalyticsOptions().event_request_limit);
        loop->start();
        QElapsedTimer clock;
        QStringList lines;
        bool all_handled = false;
        {
            StdoutCapture capture;
            clock.start();
            loop->send("window_minimized_to_taskbar", ordered_json::object());
            loop->send("app_closed", ordered_json::object());
            all_handled = loop->stop();
            lines = capture.lines();
        }
        QVERIFY(all_handled);
        QVERIFY2(clock.elapsed() >= std::chrono::milliseconds(stall).count(),
                 qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(lines == QStringList{kStoppedLine}, qPrintable(lines.join(" | ")));
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(answered.load(), 2);
        QCOMPARE(event_names(server), (QStringList{"app_closed", "window_minimized_to_taskbar"}));
    }

    // A burst of events goes out a few at a time, and every one of them arrives.
    void a_burst_is_sent_a_few_at_a_time() {
        constexpr int burst = 400;
        // The first replies are held, as a slow server's are: while they wait, every event sent
        // beyond the bound would be one more connection open at once.
        constexpr int held = 2 * USAGE_EVENTS_IN_FLIGHT;
        int replies = 0; // only the server's thread counts them
        LoopbackHttpsServer server([&](const LoopbackHttpsServer::Request&) {
            LoopbackHttpsServer::Response response;
            if (replies++ < held)
                response.hold_ms = 300;
            return response;
        });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        auto loop = loop_for(server, server.url("/e"));
        loop->start();
        QStringList sent;
        QStringList lines;
        {
            StdoutCapture capture;
            for (int i = 0; i < burst; ++i) {
                sent << QStringLiteral("event_%1").arg(i, 3, 10, QLatin1Char('0'));
                loop->send(sent.last(), ordered_json::object());
            }
            QVERIFY(loop->stop());
            lines = capture.lines();
        }
        QCOMPARE(lines, QStringList{kStoppedLine});
        QCOMPARE(event_names(server), sent);
        QVERIFY2(server.peak_connections() <= USAGE_EVENTS_IN_FLIGHT,
                 qPrintable(QString::number(server.peak_connections())));
    }

    // The limit counts from the hand-over: events that waited for their turn behind requests
    // that never end are given up with them, not one full limit after another.
    void waiting_events_are_given_up_at_their_limit() {
        // Scaled, so that the bound below still tells one limit from one after another.
        const auto limit = test_support::time_limit(3s);
        constexpr int rounds = 3;
        LoopbackHttpsServer server({}, {.silent = true});
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        auto loop = loop_for(server, server.url("/e"), limit);
        loop->start();
        QElapsedTimer clock;
        QStringList lines;
        {
            StdoutCapture capture;
            clock.start();
            for (int i = 0; i < rounds * USAGE_EVENTS_IN_FLIGHT; ++i)
                loop->send("app_closed", ordered_json::object());
            QVERIFY(loop->stop());
            lines = capture.lines();
        }
        QCOMPARE(lines, QStringList{kStoppedLine});
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= std::chrono::milliseconds(limit).count(),
                 qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < std::chrono::milliseconds(limit).count() * 2,
                 qPrintable(QString::number(elapsed)));
        QVERIFY(server.peak_connections() <= USAGE_EVENTS_IN_FLIGHT);
    }

    // A server that never answers holds its request until the request's own limit, no sooner;
    // then the request is abandoned quietly and the stop goes on.
    void a_request_is_abandoned_at_its_limit() {
        LoopbackHttpsServer server({}, {.silent = true});
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        auto loop = loop_for(server, server.url("/e"), 1500ms);
        loop->start();
        QElapsedTimer clock;
        clock.start();
        loop->send("app_closed", ordered_json::object());
        QVERIFY(server.wait_for_requests(1));
        QTest::qWait(500);
        if (clock.elapsed() < 1400) { // else a slow machine took the time before the request
            QCOMPARE(loop->pending_tasks(), 1); // still waiting for the answer
            QCOMPARE(server.open_connections(), 1);
        }
        QStringList lines;
        bool all_handled = false;
        {
            StdoutCapture capture;
            all_handled = loop->stop();
            lines = capture.lines();
        }
        QVERIFY(all_handled);
        QVERIFY2(clock.elapsed() >= 1500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(lines, QStringList{kStoppedLine});
        QCOMPARE(loop->pending_tasks(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(server.open_connections(), 0, test_support::event_limit_ms());
    }
};

QTEST_GUILESS_MAIN(TestUsageEvents)
#include "test_usage_events.moc"
