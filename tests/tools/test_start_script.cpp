// tools/start.sh as a service manager, `timeout` or a parent script meets it: started alone in a
// session of its own with no terminal, then told to end with TERM or HUP sent to the script only
// (or, as a closed terminal does, HUP to the whole session).
// Everything it started (the stand-in server, the program, and the virtual display with its X
// server where there is no display) ends with it, its folders go, and it ends by that signal.
#include "support/core/sessions.h"
#include "support/core/time_limits.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>

namespace {

QString source_file(const QString& path) {
    return QDir(qEnvironmentVariable("VARIONNE_SOURCE_DIR")).filePath(path);
}

QString bindir() { return QCoreApplication::applicationDirPath(); }

QString program() { return QDir(bindir()).filePath("Varionne"); }

// The environment of a user's shell: none of the tests' own settings of the platform, the display
// or the servers, and the run's temporary files and profile in folders of the test's.
QProcessEnvironment user_environment(const QString& tmp, const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                             "VARIONNE_SERVER_HOST", "QTEST_FUNCTION_TIMEOUT"})
        env.remove(name);
    env.insert("TMPDIR", tmp);
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", home);
    return env;
}

using SessionRun = test_support::SessionProcess;

// True once a process of the session runs the program itself.
bool program_runs(const SessionRun& run) {
    for (const QString& process : run.left()) {
        const QString exe = QStringLiteral("/proc/%1/exe").arg(process.section(' ', 0, 0));
        if (QFileInfo(exe).symLinkTarget() == QFileInfo(program()).canonicalFilePath())
            return true;
    }
    return false;
}

QString text_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

} // namespace

class TestStartScript : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        for (const char* needed : {"Xvfb", "xauth", "openssl"}) {
            if (QStandardPaths::findExecutable(needed).isEmpty())
                QSKIP(qPrintable(
                    QStringLiteral("%1 is not installed (the set-up installs it)").arg(needed)));
        }
        QVERIFY(QFile::exists(source_file("tools/start.sh")));
        QVERIFY(QFile::exists(program()));
        QVERIFY(QFile::exists(QDir(bindir()).filePath("varionne_standin_server")));
    }

    void a_signal_ends_all_it_started_data() {
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("whole_session");
        QTest::newRow("no display, TERM") << false << SIGTERM << false;
        QTest::newRow("no display, HUP") << false << SIGHUP << false;
        QTest::newRow("a display, TERM") << true << SIGTERM << false;
        QTest::newRow("a display, HUP") << true << SIGHUP << false;
        // A closed terminal: its HUP reaches every process of the session at once, and what the
        // script passes on comes on top of it.
        QTest::newRow("no display, HUP to the whole session") << false << SIGHUP << true;
        QTest::newRow("a display, HUP to the whole session") << true << SIGHUP << true;
    }
    void a_signal_ends_all_it_started() {
        QFETCH(bool, display);
        QFETCH(int, signal);
        QFETCH(bool, whole_session);
        QTemporaryDir tmp;
        QTemporaryDir home;
        QTemporaryDir fixture;
        QProcessEnvironment env = user_environment(tmp.path(), home.path());

        // The caller's display, where there is one: a virtual display of its own, held open.
        SessionRun screen;
        if (display) {
            const QString reached = fixture.filePath("display");
            QProcessEnvironment screen_env = env;
            screen_env.insert("TMPDIR", fixture.path());
            screen.setProcessEnvironment(screen_env);
            screen.start("bash", {source_file("tools/virtual_display.sh"), "--",
                                  "bash", "-c", R"(echo "$DISPLAY $XAUTHORITY" >"$0.new"
                                                   mv "$0.new" "$0"; exec sleep 100000)",
                                  reached});
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(reached), test_support::time_limit_ms(60000));
            const QStringList said = text_of(reached).trimmed().split(' ');
            QCOMPARE(said.size(), 2);
            env.insert("DISPLAY", said[0]);
            env.insert("XAUTHORITY", said[1]);
        }

        // As `setsid tools/start.sh <bindir> </dev/null >log 2>&1 &` starts it.
        const QString log = fixture.filePath("log");
        SessionRun run;
        run.setProcessEnvironment(env);
        run.setStandardInputFile(QProcess::nullDevice());
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setStandardOutputFile(log);
        run.start("bash", {source_file("tools/start.sh"), bindir()});
        QVERIFY(run.waitForStarted());
        QTRY_VERIFY2_WITH_TIMEOUT(program_runs(run), qPrintable(text_of(log)),
                                  test_support::time_limit_ms(60000));
        // A moment more, so that the signal meets a program at work, not one still loading.
        QTest::qWait(1000);
        QVERIFY2(program_runs(run), qPrintable(text_of(log)));

        QElapsedTimer since;
        since.start();
        const auto script = static_cast<pid_t>(run.session());
        ::kill(whole_session ? -script : script, signal);
        const int limit = test_support::time_limit_ms(15000);
        QVERIFY2(run.waitForFinished(limit), qPrintable(run.left().join('\n')));
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        QCOMPARE(run.exitCode(), signal);
        QTRY_VERIFY2_WITH_TIMEOUT(run.left().isEmpty(), qPrintable(run.left().join('\n')),
                                  std::max<qint64>(0, limit - since.elapsed()));
        // Its own folder and the virtual display's, and all else the run left there.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());

        // The lines it prints stay as they were.
        const QString said = text_of(log);
        QVERIFY2(said.startsWith("Stand-in server on 127.0.0.1:"), qPrintable(said));
        QCOMPARE(said.contains("No display found: Varionne runs on the virtual X display :"),
                 !display);
    }
};

QTEST_GUILESS_MAIN(TestStartScript)
#include "test_start_script.moc"
