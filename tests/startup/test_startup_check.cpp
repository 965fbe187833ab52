// The start-up check thread against a real HTTPS server on 127.0.0.1: manifest cases, the offer
// protocol and stopping.
#include "deployment_settings.h"
#include "support/core/loopback_https_server.h"
#include "support/core/time_limits.h"
#include "user_services/startup_check.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using test_support::LoopbackHttpsServer;

namespace {

const QString manifest_path = QStringLiteral("/free_tools/Varionne/updates/update_info.json");
const QString failure = QStringLiteral(
    "box Ошибка|Возникла ошибка при проверке обновлений.\nПожалуйста, попробуйте открыть "
    "приложение еще раз и если ошибка повториться - сообщите в поддержку.");

// Trust exactly `ca_file` for the server, as the deployed program trusts its CA file.
void trust_only(const QString& ca_file) {
    // Unsets the server host and reloads the settings from a file name that no test creates, so
    // that the new CA file takes effect.
    qputenv("VARIONNE_CA_FILE", ca_file.toUtf8());
    qunsetenv("VARIONNE_SERVER_HOST");
    load_deployment_settings(QDir::temp().filePath("varionne-no-such-settings.ini"));
}

// Records every signal of a check thread, in the order the GUI thread receives them.
struct Recorder : QObject {
    QStringList seen;
    // The recorder is the receiver, so signals from the worker thread are queued. They are
    // appended only when the GUI thread processes events, which is why callers run
    // sendPostedEvents after wait.
    explicit Recorder(InitialCheckWorker& worker) {
        connect(&worker, &InitialCheckWorker::progress_updated, this,
                [this](int value) { seen << QStringLiteral("progress %1").arg(value); });
        connect(&worker, &InitialCheckWorker::update_required, this,
                [this](const QString& version, const QString& description) {
                    seen << QStringLiteral("offer %1|%2").arg(version, description);
                });
        connect(&worker, &InitialCheckWorker::critical_error, this,
                [this](const QString& reason) { seen << "critical " + reason; });
        connect(&worker, &InitialCheckWorker::startup_checks_done, this,
                [this] { seen << QStringLiteral("done"); });
        connect(&worker, &InitialCheckWorker::show_message_box, this,
                [this](const QString& title, const QString& message) {
                    seen << QStringLiteral("box %1|%2").arg(title, message);
                });
    }
};

// The three reports of a check that hands over to the main window, in the order they are received.
QStringList hand_over() {
    return {"progress 50", "done", "progress 98"};
}

// Runs one check of version 1.0.0 against `url` to its end and returns what it said.
QStringList run_check(const QString& url) {
    // The version is fixed at 1.0.0, so every manifest row compares against it.
    InitialCheckWorker worker("1.0.0", url);
    Recorder recorder(worker);
    worker.start();
    // On timeout it stops the worker and waits, so the worker is never destroyed while running. It
    // returns a marker line so the comparison fails with a readable reason.
    if (!worker.wait(test_support::time_limit_ms(60000))) {
        worker.stop();
        worker.wait();
        return {"still running after 60 s"};
    }
    QCoreApplication::sendPostedEvents();
    return recorder.seen;
}

} // namespace

class TestStartupCheck : public QObject {
    Q_OBJECT
private slots:
    void manifest_cases_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("same version")
            << 200 << QByteArray(R"({"version":"1.0.0","description":"x"})") << hand_over();
        // Missing version parts count as zero, so 1.0 equals 1.0.0 and no offer is made.
        QTest::newRow("1.0 is 1.0.0") << 200 << QByteArray(R"({"version":"1.0"})") << hand_over();
        QTest::newRow("older") << 200 << QByteArray(R"({"version":"0.9.12"})") << hand_over();
        QTest::newRow("other keys ignored")
            << 200 << QByteArray(R"({"extra":[1,2],"version":"1.0.0"})") << hand_over();
        QTest::newRow("no version")
            << 200 << QByteArray(R"({"description":"x"})") << QStringList{failure};
        // Only a string version is accepted; a JSON number fails the check.
        QTest::newRow("number version")
            << 200 << QByteArray(R"({"version":1.1})") << QStringList{failure};
        // A pre-release suffix makes the version unparsable, which fails the check rather than
        // counting as older.
        QTest::newRow("unparsable version")
            << 200 << QByteArray(R"({"version":"1.0.0-rc1"})") << QStringList{failure};
        QTest::newRow("404") << 404 << QByteArray(R"({"version":"1.0.0"})") << QStringList{failure};
        QTest::newRow("500") << 500 << QByteArray(R"({"version":"1.0.0"})") << QStringList{failure};
        QTest::newRow("not JSON") << 200 << QByteArray("<html>oops</html>") << QStringList{failure};
        QTest::newRow("JSON list")
            << 200 << QByteArray(R"([{"version":"1.0.0"}])") << QStringList{failure};
        QTest::newRow("empty body") << 200 << QByteArray() << QStringList{failure};
    }
    void manifest_cases() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        LoopbackHttpsServer server([&](const LoopbackHttpsServer::Request&) {
            return LoopbackHttpsServer::Response{status, body};
        });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        trust_only(server.ca_file());

        QCOMPARE(run_check(server.url(manifest_path)), expected);

        const auto requests = server.requests();
        // Exactly one request: a failing answer is never retried.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].path, manifest_path.toUtf8());
        // A GET carries no body, so no content-length header is sent.
        QVERIFY(!requests[0].headers.contains("content-length"));
        // The program names itself and its version: a server may refuse a nameless request.
        QCOMPARE(requests[0].headers.value("user-agent"), QByteArray("Varionne/1.0.0"));
    }

    // Each reply holds a complete manifest offering 9.9.9 but no whole reply of a manifest's
    // size, or no HTTP at all, or the connection is reset: the check fails on its one request.
    void a_manifest_that_does_not_come_whole_fails_data() {
        // A sentinel value, because the server either resets the connection or sends raw bytes
        // verbatim.
        QTest::addColumn<QByteArray>("raw"); // "<reset>": no reply, the connection is reset
        QTest::newRow("garbage") << QByteArray("garbage\r\n\r\n");
        QTest::newRow("reset") << QByteArray("<reset>");
        const QByteArray manifest = R"({"version":"9.9.9","description":"new version"})";
        // The manifest is 47 bytes, so the body parses as complete JSON. The check must still
        // fail, because the announced 1000 bytes never arrive.
        QTest::newRow("announced 1000 bytes, sent 47")
            << "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + manifest;
        // Padded with HTTPS_REPLY_LIMIT spaces, the body is 47 bytes over the limit yet stays
        // valid JSON. The limit itself is therefore what makes the check fail.
        const QByteArray padded = manifest + QByteArray(platform::HTTPS_REPLY_LIMIT, ' ');
        QTest::newRow("longer than the limit")
            << "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(padded.size()) +
                   "\r\n\r\n" + padded;
    }
    void a_manifest_that_does_not_come_whole_fails() {
        QFETCH(QByteArray, raw);
        LoopbackHttpsServer server([&](const LoopbackHttpsServer::Request&) {
            LoopbackHttpsServer::Response response;
            // The raw bytes are set only when there is no reset, since a reset sends nothing.
            response.reset = raw == "<reset>";
            if (!response.reset)
                response.raw = raw;
            return response;
        });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        trust_only(server.ca_file());
        QCOMPARE(run_check(server.url(manifest_path)), QStringList{failure});
        QCOMPARE(server.requests().size(), 1);
    }

    void unreachable_or_untrusted_server_fails_data() {
        QTest::addColumn<bool>("foreign_ca");
        QTest::newRow("nothing listens") << false;
        QTest::newRow("certificate from another CA") << true;
    }
    void unreachable_or_untrusted_server_fails() {
        QFETCH(bool, foreign_ca);
        LoopbackHttpsServer server(
            [](const LoopbackHttpsServer::Request&) {
                return LoopbackHttpsServer::Response{200, R"({"version":"1.0.0"})"};
            },
            {.certificate_from_foreign_ca = foreign_ca});
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        trust_only(server.ca_file());
        // With nothing listening on closed_port, no connection is made. With a foreign CA, the TLS
        // handshake fails before any HTTP request, so the server records nothing in either case.
        const QString url = foreign_ca ? server.url(manifest_path)
                                       : QStringLiteral("https://127.0.0.1:%1%2")
                                             .arg(LoopbackHttpsServer::closed_port())
                                             .arg(manifest_path);
        QCOMPARE(run_check(url), QStringList{failure});
        QVERIFY(server.requests().isEmpty());
    }

    void offer_waits_for_the_answer_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("go_on");
        QTest::addColumn<QStringList>("expected");
        // 1.0.10 is newer than 1.0.9 only under a part-by-part numeric comparison; as text it
        // would sort lower. The description reaches the offer with its markup untouched.
        const QByteArray newer = R"({"version":"1.0.10","description":"<b>Новое</b> & more"})";
        QTest::newRow("declined") << newer << true
                                  << (QStringList{"offer 1.0.10|<b>Новое</b> & more"} +
                                      hand_over());
        QTest::newRow("update chosen")
            << newer << false << QStringList{"offer 1.0.10|<b>Новое</b> & more"};
        // Version 2 counts as 2.0.0, which is newer than 1.0.9. A missing description gives an
        // empty second field.
        QTest::newRow("no description")
            << QByteArray(R"({"version":"2"})") << true << (QStringList{"offer 2|"} + hand_over());
    }
    void offer_waits_for_the_answer() {
        QFETCH(QByteArray, body);
        QFETCH(bool, go_on);
        QFETCH(QStringList, expected);
        LoopbackHttpsServer server([&](const LoopbackHttpsServer::Request&) {
            return LoopbackHttpsServer::Response{200, body};
        });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        trust_only(server.ca_file());

        InitialCheckWorker worker("1.0.9", server.url(manifest_path));
        Recorder recorder(worker);
        worker.start();
        // The first signal is the offer, after which the worker blocks on the answer.
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.seen.isEmpty(), test_support::time_limit_ms(60000));
        // Nothing goes on while the question is open.
        QVERIFY(!worker.wait(1500));
        QCOMPARE(recorder.seen.size(), 1);

        // The answer is stored before update_response_received is set with release, so a worker
        // that sees the flag also sees the answer.
        worker.continue_after_update_check.store(go_on);
        worker.update_response_received.store(true, std::memory_order_release);
        QVERIFY(worker.wait(test_support::time_limit_ms(60000)));
        QCoreApplication::sendPostedEvents();
        // With go_on false, only the offer appears; the hand-over reports are never sent.
        QCOMPARE(recorder.seen, expected);
    }

    void stop_ends_the_wait_without_hand_over() {
        LoopbackHttpsServer server([](const LoopbackHttpsServer::Request&) {
            return LoopbackHttpsServer::Response{200, R"({"version":"3.0"})"};
        });
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        trust_only(server.ca_file());
        InitialCheckWorker worker("1.0.0", server.url(manifest_path));
        Recorder recorder(worker);
        worker.start();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.seen.isEmpty(), test_support::time_limit_ms(60000));
        // Stopping while the worker waits on the offer ends the thread without done or any
        // progress.
        worker.stop();
        QVERIFY(worker.wait(test_support::time_limit_ms(60000)));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(recorder.seen, QStringList{"offer 3.0|"});
    }

    void stop_cuts_a_fetch_short_without_a_report() {
        // A server that never answers would hold the check forever; leaving must still be possible.
        LoopbackHttpsServer server({}, {.silent = true});
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        trust_only(server.ca_file());
        InitialCheckWorker worker("1.0.0", server.url(manifest_path));
        Recorder recorder(worker);
        worker.start();
        // Waiting for the request to arrive makes stop interrupt the fetch itself rather than come
        // before it.
        QVERIFY(server.wait_for_requests(1));
        worker.stop();
        QVERIFY(worker.wait(test_support::time_limit_ms(60000)));
        QCoreApplication::sendPostedEvents();
        // A stopped fetch reports nothing, not even the failure box.
        QVERIFY(recorder.seen.isEmpty());
    }

    void a_server_that_never_answers_fails_the_check_in_time() {
        LoopbackHttpsServer server({}, {.silent = true});
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        trust_only(server.ca_file());
        InitialCheckWorker worker("1.0.0", server.url(manifest_path));
        // The default timeout is the platform constant; it is shortened here so the test ends
        // within its own limit.
        QCOMPARE(worker.request_timeout, platform::HTTPS_CALL_TIMEOUT);
        // Long enough for the request to reach the server on a loaded machine.
        worker.request_timeout = test_support::time_limit(std::chrono::seconds(5));
        Recorder recorder(worker);
        worker.start();
        QVERIFY(worker.wait(test_support::time_limit_ms(60000)));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(recorder.seen, QStringList{failure});
        // The timed-out request is the only one; it is not retried.
        QCOMPARE(server.requests().size(), 1);
    }

    void destroying_a_running_worker_waits_for_it() {
        LoopbackHttpsServer server({}, {.silent = true});
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        trust_only(server.ca_file());
        auto worker = std::make_unique<InitialCheckWorker>("1.0.0", server.url(manifest_path));
        worker->start();
        QVERIFY(server.wait_for_requests(1));
        // The destructor must stop the pending fetch and join the thread.
        worker.reset(); // must neither crash nor leave the thread running
        QVERIFY(!worker);
    }
};

QTEST_GUILESS_MAIN(TestStartupCheck)
#include "test_startup_check.moc"
