// Two program starts in a row over one per-user folder, against a loopback HTTPS stand-in of the
// maker's identifier scripts: what the first start stores spares the second the server calls,
// also when the file it found held no JSON; JSON past the reader's bounds, and an entry that is
// not a regular file, are left alone.
//
// The identifier set-up runs once per process, so each start is a child copy of this program
// (the `start` function, selected by VARIONNE_START_CHILD).
#include "analytics/analytics_core.h"
#include "constants.h"
#include "json_text.h"
#include "support/core/deployment.h"
#include "support/core/loopback_https_server.h"
#include "support/core/time_limits.h"
#include "user_services/encryption.h"
#include "user_services/user_store.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include <sys/stat.h>

using nlohmann::ordered_json;
using test_support::LoopbackHttpsServer;

namespace {

LoopbackHttpsServer::Response identifier_script(const LoopbackHttpsServer::Request& request) {
    const auto sealed = [](const ordered_json& object) {
        return LoopbackHttpsServer::Response{200, encrypt_data(to_json_line(object)).toLatin1(),
                                             "text/plain"};
    };
    if (request.method == "GET" && request.path == "/ip.php")
        return sealed({{"ip", "127.0.0.1"}});
    if (request.method == "POST" && request.path == "/client.php")
        return sealed({{"client_id", "client-7"}});
    return {404, "", "text/plain"};
}

// What stands at `path`, links not followed, and the content of a regular file.
QByteArray entry(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "<none>";
    if (S_ISLNK(info.st_mode))
        return "<link to " + QFile::encodeName(QFileInfo(path).symLinkTarget()) + ">";
    if (S_ISFIFO(info.st_mode))
        return "<fifo>";
    if (S_ISDIR(info.st_mode))
        return "<folder>";
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestTwoStarts : public QObject {
    Q_OBJECT

    // One start in a child copy of this program; its identifiers, or the reason it failed.
    QString run_start(const LoopbackHttpsServer& server, const QString& app_data) {
        QProcessEnvironment env = test_support::settings_environment(
            {test_support::test_payload_key(), server.ca_file(), server.url("/ip.php"),
             server.url("/client.php"), server.url("/event.php")});
        env.insert("VARIONNE_START_CHILD", "1");
        env.insert("APPDATA", app_data);
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"start"});
        if (!child.waitForStarted(test_support::time_limit_ms(30000)) ||
            !child.waitForFinished(test_support::time_limit_ms(120000))) {
            child.kill();
            child.waitForFinished();
            return QStringLiteral("<start did not end>");
        }
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        for (const QString& line : output.split('\n')) {
            if (line.startsWith('@'))
                return line.mid(1);
        }
        return "<no identifiers>\n" + output + QString::fromUtf8(child.readAllStandardError());
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsSet("VARIONNE_START_CHILD"))
            return; // a child keeps the settings its parent gave it
        // The stand-in seals its replies with the key the children get.
        test_support::TestSettings settings;
        settings.payload_key = test_support::test_payload_key();
        test_support::apply_settings(settings);
    }

    void two_starts_data() {
        QTest::addColumn<QString>("kind");       // what stands where the file belongs
        QTest::addColumn<QByteArray>("content"); // of a regular file
        QTest::addColumn<bool>("replaced");      // the first start's identifiers take its place

        QTest::newRow("no file") << "none" << QByteArray() << true;
        QTest::newRow("not JSON") << "file" << QByteArray("garbage") << true;
        QTest::newRow("byte-order mark")
            << "file" << QByteArray("\xEF\xBB\xBF{\"user_id\": \"u1\"}") << true;
        QTest::newRow("holds a NUL")
            << "file" << QByteArrayLiteral("{\"user_id\": \"u1\"}\0") << true;
        QTest::newRow("nested too deep")
            << "file"
            << "{\"user_id\": " + QByteArray(JSON_NESTING_LIMIT + 1, '[') << true;
        // JSON past the reader's bounds may hold another program's members beside the
        // identifiers: every start does without them and leaves the file as it is.
        const QByteArray identifiers = R"({"user_id": "dTE=", "client_id": "YzE=", "other": )";
        QTest::newRow("JSON object over the size bound")
            << "file" << identifiers + '"' + QByteArray(APP_FILE_SIZE_LIMIT, 'x') + "\"}" << false;
        QTest::newRow("JSON object nested past the bound")
            << "file"
            << identifiers + QByteArray(JSON_NESTING_LIMIT, '[') +
                   QByteArray(JSON_NESTING_LIMIT, ']') + "}"
            << false;
        QTest::newRow("fifo") << "fifo" << QByteArray() << false;
        QTest::newRow("folder") << "folder" << QByteArray() << false;
        QTest::newRow("link to a device") << "link to /dev/zero" << QByteArray() << false;
    }
    void two_starts() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(bool, replaced);

        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString folder = home.filePath("BrantlowSoftware");
        const QString file = folder + "/config";
        QVERIFY(QDir().mkpath(folder));
        if (kind == "file") {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(file));
        } else if (kind == "link to /dev/zero") {
            QVERIFY(QFile::link("/dev/zero", file));
        }
        const QByteArray before = entry(file);

        LoopbackHttpsServer server(identifier_script);
        QVERIFY2(server.is_ready(), qPrintable(server.error()));
        const QString user_id = QString::fromLatin1(QByteArray("127.0.0.1").toBase64());
        const QString identifiers = user_id + " client-7";

        QCOMPARE(run_start(server, home.path()), identifiers);
        QCOMPARE(server.requests().size(), 2); // the GET, then the POST
        const QByteArray stored = "{\r\n  \"user_id\": \"" + user_id.toLatin1() +
                                  "\",\r\n  \"client_id\": \"" + QByteArray("client-7").toBase64() +
                                  "\"\r\n}";
        QCOMPARE(entry(file), replaced ? stored : before);

        QCOMPARE(run_start(server, home.path()), identifiers);
        // A start that found both identifiers stored asks the server nothing.
        QCOMPARE(server.requests().size(), replaced ? 2 : 4);
        QCOMPARE(entry(file), replaced ? stored : before);
    }

    // The child side of `two_starts`: the program's set-up, then its identifiers on one line.
    void start() {
        if (!qEnvironmentVariableIsSet("VARIONNE_START_CHILD"))
            QSKIP("runs only as a child of the two_starts test");
        initialize_analytics();
        std::printf("@%s %s\n", analytics_user_id().toUtf8().constData(),
                    analytics_client_id().toUtf8().constData());
        std::fflush(stdout);
    }
};

QTEST_GUILESS_MAIN(TestTwoStarts)
#include "test_two_starts.moc"
