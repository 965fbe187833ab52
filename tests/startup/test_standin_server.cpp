// The loopback stand-in of the maker's server speaks the program's own protocol: the check
// thread passes its manifest, the identifier bootstrap gets sealed answers, events arrive.
#include "analytics/analytics_core.h"
#include "constants.h"
#include "deployment_settings.h"
#include "support/core/deployment.h"
#include "support/core/time_limits.h"
#include "user_services/startup_check.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestStandinServer : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    QProcess server;
    // Keeps every byte read so far, because readAllStandardOutput drains the process buffer and a
    // later read would otherwise lose earlier log lines.
    QByteArray server_output;

    // Runs in the temporary folder, so the relative key and certificate names land there. It is
    // true only for a normal exit with code 0 within the time limit.
    bool openssl(const QStringList& arguments) {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start("openssl", arguments);
        return process.waitForFinished(test_support::time_limit_ms(60000)) &&
               process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QByteArray read_server_output() {
        server_output += server.readAllStandardOutput();
        return server_output;
    }

private slots:
    void initTestCase() {
        QVERIFY(folder.isValid());
        // A self-signed authority valid for one day, marked CA:TRUE with keyCertSign, so that it
        // may sign the server certificate below.
        QVERIFY(openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                         "/CN=stand-in test CA", "-keyout", "ca.key", "-out", "ca.pem", "-addext",
                         "basicConstraints=critical,CA:TRUE", "-addext",
                         "keyUsage=critical,keyCertSign,cRLSign"}));
        QVERIFY(openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
                         "-keyout", "server.key", "-out", "server.csr"}));
        QFile extensions(folder.filePath("server.ext"));
        QVERIFY(extensions.open(QIODevice::WriteOnly));
        extensions.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                         "extendedKeyUsage=serverAuth\n");
        extensions.close();
        QVERIFY(openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                         "-CAcreateserial", "-days", "1", "-extfile", "server.ext", "-out",
                         "server.pem"}));

        // Both sides seal with the key of this process's settings.
        test_support::TestSettings settings;
        settings.payload_key = test_support::test_payload_key(3);
        test_support::apply_settings(settings);

        const QString port_file = folder.filePath("port");
        // The server picks its own port and writes it to the port file. The check test expects no
        // offer, so the latest version given here must not be newer than APP_VERSION.
        server.start(
            QDir(QCoreApplication::applicationDirPath()).filePath("varionne_standin_server"),
            {"--cert", folder.filePath("server.pem"), "--key", folder.filePath("server.key"),
             "--port-file", port_file, "--latest-version", "1.0.0"});
        QVERIFY2(server.waitForStarted(test_support::time_limit_ms(30000)),
                 qPrintable(server.errorString()));
        // The file exists but stays empty until the server listens, so reading it earlier would
        // give an empty port.
        QTRY_VERIFY_WITH_TIMEOUT(QFile(port_file).size() > 0, test_support::time_limit_ms(30000));
        QFile port_text(port_file);
        QVERIFY(port_text.open(QIODevice::ReadOnly));
        const QString port = QString::fromLatin1(port_text.readAll()).trimmed();

        const QString base = "https://localhost:" + port + "/standin/";
        settings.ca_file = folder.filePath("ca.pem");
        settings.user_id_endpoint = base + "user_id";
        settings.client_id_endpoint = base + "client_id";
        settings.event_endpoint = base + "event";
        // Applied a second time, now that the port is known and the authority and endpoints can be
        // filled in.
        test_support::apply_settings(settings);
        qputenv("VARIONNE_SERVER_HOST", ("localhost:" + port).toUtf8());
        qputenv("APPDATA", folder.filePath("appdata").toUtf8());
        // Reloaded after the environment changes above, so that the server host and data folder
        // take effect.
        load_deployment_settings(folder.filePath("none.ini"));
    }

    void check_thread_passes_the_manifest() {
        InitialCheckWorker worker(APP_VERSION, UPDATE_CHECK_URL());
        QStringList seen;
        connect(&worker, &InitialCheckWorker::progress_updated, this,
                [&](int value) { seen << QString::number(value); });
        connect(&worker, &InitialCheckWorker::startup_checks_done, this, [&] { seen << "done"; });
        connect(&worker, &InitialCheckWorker::show_message_box, this,
                [&](const QString&, const QString&) { seen << "failed"; });
        worker.start();
        QVERIFY(worker.wait(test_support::time_limit_ms(60000)));
        // Queued signals from the worker thread are only delivered here, after wait(), so seen is
        // complete before the comparison.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(seen, QStringList({"50", "done", "98"}));
    }

    void identifiers_and_events_go_through() {
        initialize_analytics();
        QCOMPARE(analytics_user_id(), QString::fromLatin1(QByteArray("127.0.0.1").toBase64()));
        QVERIFY2(analytics_client_id().startsWith("standin-"), qPrintable(analytics_client_id()));
        start_event_loop_thread();
        send_analytics_event("app_opened");
        stop_event_loop();
        // Polled, because the event goes out asynchronously and the server logs one line per event
        // it opens.
        QTRY_VERIFY_WITH_TIMEOUT(read_server_output().contains("event: app_opened\n"),
                                 test_support::time_limit_ms(30000));
        const QByteArray log = read_server_output();
        // The identifier bootstrap uses GET for the user and POST for the client.
        QVERIFY(log.contains("GET /standin/user_id\n"));
        QVERIFY(log.contains("POST /standin/client_id\n"));
    }

    void cleanupTestCase() {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            // Asks the server to end, and kills it only if it is still running after 10 s.
            if (!server.waitForFinished(10000)) {
                server.kill();
                server.waitForFinished();
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestStandinServer)
#include "test_standin_server.moc"
