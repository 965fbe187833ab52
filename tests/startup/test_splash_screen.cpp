// The splash window end to end: window set-up, the progress order of each start-up road, the
// update prompt, the updater start and every way the splash ends the program.
//
// A road that ends the program runs the real event loop to its end and stops the usage-event
// thread, which a process does once; so each road runs in a child copy of this test program
// (the `road` function, selected by VARIONNE_SPLASH_ROAD), against a loopback HTTPS server of
// the parent that stands in for the maker's server.
#include "analytics/analytics_core.h"
#include "deployment_settings.h"
#include "main.h"
#include "main_window.h"
#include "support/core/deployment.h"
#include "support/core/loopback_https_server.h"
#include "support/core/time_limits.h"
#include "ui_managment/ui_setup/classes_modifications/circular_progress.h"
#include "ui_managment/ui_setup/splash_screen/ui_splash_screen.h"
#include "user_services/encryption.h"
#include "user_services/startup_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstdio>

using test_support::LoopbackHttpsServer;

namespace {

using nlohmann::ordered_json;

const QByteArray manifest_path = "/free_tools/Varionne/updates/update_info.json";
const QString check_failure = QStringLiteral(
    "Возникла ошибка при проверке обновлений.\nПожалуйста, попробуйте открыть приложение еще раз "
    "и если ошибка повториться - сообщите в поддержку.");
const QString network_warning = QStringLiteral(
    "Возникла ошибка при подключение к сети Интернет. Пожалуйста, проверьте доступно ли "
    "интернет-соединение и запустите приложение повторно. ");

// One line per report; line breaks inside a report travel as "\\n".
void say(QString line) {
    line.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::printf("@%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString describe_box(QMessageBox* box) {
    QStringList buttons;
    for (QAbstractButton* button : box->buttons())
        buttons << button->text();
    return QStringLiteral("box %1|%2|%3|%4|%5")
        .arg(box->windowTitle(), box->text(), box->informativeText(),
             box->textFormat() == Qt::PlainText  ? "plain"
             : box->textFormat() == Qt::RichText ? "rich"
                                                 : "auto",
             buttons.join(','));
}

// The stand-in of the maker's server: the manifest (as the road wants it) and the scripts.
struct MakerServer {
    QByteArray manifest;
    int manifest_status = 200;
    bool silent_manifest = false;
    std::atomic<bool> released{false};
    std::unique_ptr<LoopbackHttpsServer> https;

    MakerServer(QByteArray manifest_body, int status, bool silent)
        : manifest(std::move(manifest_body)), manifest_status(status), silent_manifest(silent) {
        https = std::make_unique<LoopbackHttpsServer>(
            [this](const LoopbackHttpsServer::Request& request) { return answer(request); });
    }
    ~MakerServer() {
        released = true;
        https.reset();
    }

    LoopbackHttpsServer::Response answer(const LoopbackHttpsServer::Request& request) {
        const auto sealed = [](const ordered_json& object) {
            return encrypt_data(ordered_json(object.dump())).toUtf8();
        };
        if (request.path == manifest_path) {
            // Holds the answer back until the road is over: the check is still fetching then.
            const QDeadlineTimer hold(test_support::time_limit_ms(120000));
            while (silent_manifest && !released && !hold.hasExpired())
                QThread::msleep(20);
            return {manifest_status, manifest};
        }
        if (request.path == "/user_id")
            return {200, sealed({{"ip", "127.0.0.1"}}), "text/plain"};
        if (request.path == "/client_id")
            return {200, sealed({{"client_id", "client-7"}}), "text/plain"};
        return {200, "ok", "text/plain"};
    }

    // The names of the usage events that reached the server, in arrival order.
    QStringList event_names() const {
        QStringList names;
        for (const auto& request : https->requests()) {
            if (request.path != "/event")
                continue;
            const ordered_json posted =
                ordered_json::parse(request.body.toStdString(), nullptr, false);
            if (!posted.is_string())
                continue;
            const auto opened = decrypt_data(QString::fromStdString(posted.get<std::string>()));
            if (opened && opened->contains("events"))
                names << QString::fromStdString((*opened)["events"][0]["name"].get<std::string>());
        }
        return names;
    }

    int manifest_requests() const {
        int count = 0;
        for (const auto& request : https->requests())
            count += request.path == manifest_path;
        return count;
    }
};

struct RoadResult {
    int exit_code = -1;
    QStringList lines; // the child's "@" lines, without the "@"
    QString output;
};

} // namespace

class TestSplashScreen : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    // Runs one road in a child copy of this program against `server`.
    RoadResult run_road(const QString& road, MakerServer& server, const QString& updater) {
        QProcessEnvironment env = test_support::settings_environment(
            {test_support::test_payload_key(), server.https->ca_file(),
             server.https->url("/user_id"), server.https->url("/client_id"),
             server.https->url("/event")},
            QStringLiteral("127.0.0.1:%1").arg(server.https->port()));
        env.insert("VARIONNE_SPLASH_ROAD", road);
        env.insert("VARIONNE_SPLASH_UPDATER", updater);
        env.insert("APPDATA", folder.filePath(road));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"road"});
        RoadResult result;
        if (!child.waitForStarted(test_support::time_limit_ms(30000)) ||
            !child.waitForFinished(test_support::time_limit_ms(300000))) {
            child.kill();
            child.waitForFinished();
        }
        result.output = QString::fromUtf8(child.readAll());
        for (const QString& line : result.output.split('\n')) {
            if (line.startsWith('@'))
                result.lines << line.mid(1).replace(QLatin1String("\\n"), QLatin1String("\n"));
            else if (line.trimmed() == QStringLiteral("Event loop and thread have been stopped."))
                result.lines << QStringLiteral("event loop stopped");
        }
        if (child.exitStatus() == QProcess::NormalExit)
            result.exit_code = child.exitCode();
        return result;
    }

    QString fake_updater(const QString& record) {
        const QString path = folder.filePath("Updater");
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            return {};
        script.write(QStringLiteral("#!/bin/sh\necho \"started with $# arguments\" >> '%1'\n")
                         .arg(record)
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        return path;
    }

private slots:
    void initTestCase() {
        QVERIFY(folder.isValid());
        if (qEnvironmentVariableIsSet("VARIONNE_SPLASH_ROAD"))
            return; // a child keeps the settings its parent gave it
        // The stand-in seals its replies and opens the events with the key the children get.
        test_support::TestSettings settings;
        settings.payload_key = test_support::test_payload_key();
        test_support::apply_settings(settings);
    }

    // --- in this process: the window itself -------------------------------------------------

    void window_is_round_frameless_and_translucent() {
        SplashScreen splash(/*test_mode=*/true);
        QVERIFY(splash.isVisible());
        QVERIFY(splash.isWindow());
        QCOMPARE(splash.windowFlags() & ~Qt::WindowType_Mask, Qt::FramelessWindowHint);
        QVERIFY(splash.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(splash.windowTitle(), QString("Loading..."));
        QCOMPARE(splash.size(), QSize(300, 300));
        QVERIFY(!splash.windowIcon().isNull());
        QCOMPARE(splash.ui->loading->text(), QString("Загрузка"));

        QVERIFY(splash.progress);
        QCOMPARE(splash.progress->parentWidget(), splash.ui->centralwidget);
        QCOMPARE(splash.progress->geometry(), QRect(15, 15, 270, 270));
        QCOMPARE(splash.progress->minimumSize(), QSize(270, 270));
        QCOMPARE(splash.progress->maximumSize(), QSize(270, 270));
        QVERIFY(splash.progress->isVisible());
        QVERIFY(!splash.progress->enable_bg);
        QVERIFY(!splash.progress->enable_text);
        QCOMPARE(splash.progress->font_size, 20);
        QVERIFY(splash.progress->graphicsEffect());
        // Concentric with the 240-pixel circle of the form.
        const QRect circle(splash.ui->circle_bg->mapTo(&splash, QPoint()),
                           splash.ui->circle_bg->size());
        QCOMPARE(splash.progress->geometry().center(), circle.center());
        QVERIFY(!splash.thread);
        QVERIFY(!splash.main_window);
        // Closing it before the event loop ran must not leave anything behind.
        splash.close();
    }

    // Not a check: with VARIONNE_SPLASH_SCREENSHOT set (under Xvfb, QT_QPA_PLATFORM=xcb), shows
    // the splash at 72 percent and saves a grab of the screen around it there.
    void screenshot() {
        const QString path = qEnvironmentVariable("VARIONNE_SPLASH_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("takes the screenshot for the documentation only when asked");
        SplashScreen splash(/*test_mode=*/true);
        QTRY_VERIFY_WITH_TIMEOUT(splash.main_window && !splash.isVisible(),
                                 test_support::event_limit_ms());
        splash.main_window->hide();
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash, test_support::window_limit_ms()));
        splash.set_progress(72);
        QTest::qWait(800); // let the arc's animation come to rest
        const QRect around = splash.frameGeometry().adjusted(-40, -40, 40, 40);
        const QPixmap shot =
            splash.screen()->grabWindow(0, around.x(), around.y(), around.width(), around.height());
        QVERIFY(shot.save(path));
    }

    // --- the roads, each in a child process ------------------------------------------------

    void roads_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("events");

        const QStringList main_window{"progress 58", "progress 67", "progress 72", "progress 89",
                                      "progress 100"};
        const QStringList to_the_end{"main window shown, splash hidden", "event loop stopped",
                                     "exit 0"};
        const QString offer = "box Обновление|Доступна версия 1.0.1.\n<b>Важно</b> & <i>нужно</i>"
                              "|Обновить сейчас?|plain|Да,Нет";
        const QByteArray newer =
            R"({"version":"1.0.1","description":"<b>Важно</b> & <i>нужно</i>"})";

        QTest::newRow("no update")
            << "answer" << QByteArray(R"({"version":"1.0.0"})") << 200
            << (QStringList{"progress 50"} + main_window + QStringList{"progress 98"} + to_the_end)
            << QStringList{"app_opened", "app_closed"};
        QTest::newRow("update declined") << "answer Нет" << newer << 200
                                         << (QStringList{offer, "progress 37", "progress 50"} +
                                             main_window + QStringList{"progress 98"} + to_the_end)
                                         << QStringList{"app_opened", "app_closed"};
        QTest::newRow("prompt closed otherwise")
            << "answer close" << newer << 200
            << (QStringList{offer, "progress 37", "progress 50"} + main_window +
                QStringList{"progress 98"} + to_the_end)
            << QStringList{"app_opened", "app_closed"};
        QTest::newRow("update accepted")
            << "answer Да" << newer << 200
            << QStringList{offer, "event loop stopped", "exit 0", "flags continue=0 received=1",
                           "no main window"}
            << QStringList{};
        QTest::newRow("updater missing")
            << "answer Да, updater missing" << newer << 200
            << QStringList{offer,
                           "box Ошибка|Не удалось запустить программу обновления.\nПожалуйста, "
                           "установите новую версию вручную.||auto|OK",
                           "event loop stopped",
                           "exit 0",
                           "flags continue=0 received=1",
                           "no main window"}
            << QStringList{};
        QTest::newRow("failed check")
            << "answer" << QByteArray(R"({"version":"1.0.0"})") << 500
            << QStringList{"box Ошибка|" + check_failure + "||auto|OK", "event loop stopped",
                           "exit 0", "no main window"}
            << QStringList{};
        QTest::newRow("critical network error")
            << "critical network" << QByteArray() << -1
            << QStringList{"box Ошибка|" + network_warning + "||auto|OK", "event loop stopped",
                           "exit 0", "no main window"}
            << QStringList{};
        QTest::newRow("critical error of another reason")
            << "critical disk" << QByteArray() << -1
            << QStringList{"event loop stopped", "exit 0", "no main window"} << QStringList{};
        QTest::newRow("test mode")
            << "test mode" << QByteArray(R"({"version":"9"})") << 200
            << (main_window + QStringList{"main window shown, splash hidden", "exit 0"})
            << QStringList{};
    }
    void roads() {
        QFETCH(QString, road);
        QFETCH(QByteArray, manifest);
        QFETCH(int, status);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, events);

        // status -1: the manifest never comes, so the check is still fetching.
        MakerServer server(manifest, status, status < 0);
        QVERIFY2(server.https->is_ready(), qPrintable(server.https->error()));
        const QString record = folder.filePath(QString::number(qHash(road)) + ".record");
        QString updater = fake_updater(record);
        if (road.contains("updater missing"))
            updater = folder.filePath("no-such-updater");

        const RoadResult result = run_road(road, server, updater);
        QVERIFY2(result.exit_code == 0, qPrintable(result.output));
        if (result.lines != expected)
            qWarning().noquote() << result.output;
        QCOMPARE(result.lines, expected);
        // Each event goes out on a request of its own, so the server may take them in any order.
        QStringList event_names = server.event_names();
        event_names.sort();
        events.sort();
        QCOMPARE(event_names, events);
        if (road == "test mode")
            QCOMPARE(server.manifest_requests(), 0);
        else if (!road.startsWith("critical")) // cut short, maybe before it was sent
            QCOMPARE(server.manifest_requests(), 1);

        // The updater runs on its own; its record may come a moment after the program ended.
        const auto recorded = [&record] {
            QFile file(record);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        if (road == "answer Да")
            QTRY_COMPARE_WITH_TIMEOUT(recorded(), QByteArray("started with 0 arguments\n"),
                                      test_support::time_limit_ms(30000));
        else
            QVERIFY(!QFile::exists(record));
    }

    // The child side of `roads`; does nothing when run on its own.
    void road() {
        const QString road = qEnvironmentVariable("VARIONNE_SPLASH_ROAD");
        if (road.isEmpty())
            QSKIP("runs only as a child of the roads test");
        QApplication::setQuitOnLastWindowClosed(true);
        initialize_analytics();
        const bool test_mode = road == "test mode";
        auto splash = std::make_unique<SplashScreen>(test_mode);
        splash->updater_path = qEnvironmentVariable("VARIONNE_SPLASH_UPDATER");
        connect(splash.get(), &SplashScreen::progress_reported, this,
                [](int value) { say(QStringLiteral("progress %1").arg(value)); });
        if (road.startsWith("critical ")) {
            QTimer::singleShot(0, splash.get(), [&splash, road] {
                splash->handle_critical_error(road.mid(QStringLiteral("critical ").size()));
            });
        }

        // Answers every box as the road says and closes the main window once it has taken over.
        bool handed_over = false;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (!box->isVisible() || box->property("answered").toBool())
                    return;
                box->setProperty("answered", true);
                say(describe_box(box));
                QAbstractButton* chosen = nullptr;
                for (QAbstractButton* button : box->buttons()) {
                    if (road.startsWith("answer " + button->text()) || box->buttons().size() == 1)
                        chosen = button;
                }
                if (chosen)
                    chosen->click();
                else
                    box->reject();
                return;
            }
            if (!handed_over && splash->main_window && splash->main_window->isVisible() &&
                !splash->isVisible()) {
                handed_over = true;
                say("main window shown, splash hidden");
                splash->main_window->close();
            }
        });
        watcher.start(20);
        const int code = QCoreApplication::exec();
        watcher.stop();
        say(QStringLiteral("exit %1").arg(code));
        // Every end joined the check thread before the event loop returned.
        if (splash->thread && !splash->thread->isFinished())
            say("check thread still running");
        if (splash->thread && road.startsWith(QStringLiteral("answer Да"))) {
            say(QStringLiteral("flags continue=%1 received=%2")
                    .arg(int(splash->thread->continue_after_update_check.load()))
                    .arg(int(splash->thread->update_response_received.load())));
        }
        if (!splash->main_window)
            say("no main window");
    }
};

QTEST_MAIN(TestSplashScreen)
#include "test_splash_screen.moc"
