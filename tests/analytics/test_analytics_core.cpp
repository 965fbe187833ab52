// The process-wide analytics entry points, as the program's start and end use them.
#include <QTemporaryDir>
#include <QtTest>

#include "analytics/analytics_core.h"
#include "json_text.h"
#include "support/core/console_capture.h"
#include "support/core/deployment.h"
#include "support/core/environment.h"
#include "support/core/loopback_https_server.h"
#include "user_services/encryption.h"

using nlohmann::ordered_json;
using namespace test_support;

// Runs in declaration order, and the first slot relies on that: it must see the process before any
// settings or identifiers exist, which the second slot then creates for the rest of the run.
class TestAnalyticsCore : public QObject {
    Q_OBJECT
private slots:
    // Every entry point is called before settings are applied; none may fail, and the empty user
    // id shows that nothing has been settled yet.
    void before_the_set_up_everything_is_a_safe_no_op() {
        send_analytics_event("app_opened");
        start_event_loop_thread();
        stop_event_loop();
        QCOMPARE(analytics_user_id(), QString());
    }

    void set_up_send_and_stop() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        ScopedEnv app_data("APPDATA", home.path().toUtf8());
        // Answers the two identifier paths with sealed one-line JSON and every other path, /events
        // included, with a default response.
        LoopbackHttpsServer server([](const LoopbackHttpsServer::Request& request) {
            const auto sealed = [](const ordered_json& object) {
                return LoopbackHttpsServer::Response{
                    200, encrypt_data(to_json_line(object)).toLatin1(), "text/plain"};
            };
            if (request.path == "/ip")
                return sealed({{"ip", "192.0.2.7"}});
            if (request.path == "/client")
                return sealed({{"client_id", "C-77"}});
            return LoopbackHttpsServer::Response{};
        });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        apply_settings({test_payload_key(), server.ca_file(), server.url("/ip"),
                        server.url("/client"), server.url("/events")});

        initialize_analytics();
        // The user id is the base64 of the address from the /ip reply, not the address itself.
        QCOMPARE(analytics_user_id(), QString::fromLatin1(QByteArray("192.0.2.7").toBase64()));
        QCOMPARE(analytics_client_id(), QString("C-77"));
        // The request count stays at two, which shows that the second call reaches no server.
        initialize_analytics(); // once per process: no further calls
        QCOMPARE(server.requests().size(), 2);

        // The count of four below shows that this event is kept and delivered once the thread
        // starts, not dropped.
        send_analytics_event("app_opened"); // held until the thread runs
        start_event_loop_thread();
        send_analytics_event("referral_button_clicked", {{"source", "test"}});
        StdoutCapture capture;
        // Stopping twice prints the stop message once: the capture must hold exactly one line.
        stop_event_loop();
        stop_event_loop();
        QCOMPARE(capture.lines(), QStringList{"Event loop and thread have been stopped."});

        const QList<LoopbackHttpsServer::Request> requests = server.requests();
        QCOMPARE(requests.size(), 4);
        QStringList paths;
        for (const LoopbackHttpsServer::Request& request : requests)
            paths << QString::fromLatin1(request.method + " " + request.path);
        QCOMPARE(paths.mid(0, 2), (QStringList{"GET /ip", "POST /client"}));
        // Each of the two events is posted as its own request after the two identifier calls.
        QCOMPARE(paths.mid(2), (QStringList{"POST /events", "POST /events"}));
        send_analytics_event("after_the_stop"); // dropped
    }
};

QTEST_GUILESS_MAIN(TestAnalyticsCore)
#include "test_analytics_core.moc"
