// tools/virtual_display.sh, which every virtual display of the project goes through: many starts
// at once each get a display of their own that a client with the run's cookie reaches and one
// without it does not, the command's status comes back, a signal ends the command and the
// server (Ctrl+C in a terminal too, with the server kept until the command has ended), an Xvfb
// that cannot start keeps the command from running and says why in one line, and no process or
// file stays.
#include "support/core/jobs.h"
#include "support/core/sessions.h"
#include "support/core/time_limits.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString script() {
    return QDir(qEnvironmentVariable("VARIONNE_SOURCE_DIR")).filePath("tools/virtual_display.sh");
}

QString probe() {
    return QDir(QCoreApplication::applicationDirPath()).filePath("x_client_probe");
}

// A run of the script, in a session of its own, so that every process it started, down to a
// timer's `sleep`, is found if it stays.
using DisplayRun = test_support::SessionProcess;

// The runs' temporary folders go into `tmp`, so what they leave behind is found there.
void prepare(QProcess& run, const QString& tmp, const QStringList& command,
             const QMap<QString, QString>& environment = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmp);
    env.remove("DISPLAY");
    env.remove("XAUTHORITY");
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    run.setProcessEnvironment(env);
    run.setProgram("bash");
    run.setArguments(QStringList{script(), "--screen", "320x240x24", "--"} + command);
}

QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the runs left in `tmp`: their folders, and the Xvfb servers started with an authority file
// in one of them.
QStringList left_behind(const QString& tmp) {
    QStringList left = QDir(tmp).entryList({"varionne-display.*"}, QDir::Dirs);
    const QStringList processes = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : processes) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = cmdline.readAll().replace('\0', ' ');
        if (line.startsWith("Xvfb ") && line.contains(QFile::encodeName(tmp)))
            left << "server " + pid;
    }
    return left;
}

bool finished(QProcess& run) {
    return run.waitForFinished(test_support::time_limit_ms(120000));
}

// A run in a terminal of its own: the script leads a new session on a pseudo-terminal, in its
// foreground process group, as a shell in a terminal window runs a command. What it writes there
// is read and dropped, so that it never waits on a full terminal.
class TerminalRun {
public:
    TerminalRun(const QStringList& arguments, const QMap<QString, QString>& environment) {
        QList<QByteArray> words{QFile::encodeName(QStandardPaths::findExecutable("bash"))};
        for (const QString& argument : arguments)
            words << argument.toLocal8Bit();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("XAUTHORITY");
        for (auto it = environment.begin(); it != environment.end(); ++it)
            env.insert(it.key(), it.value());
        QList<QByteArray> settings;
        for (const QString& setting : env.toStringList())
            settings << setting.toLocal8Bit();
        // Made before the fork: the child only runs the script.
        std::vector<char*> argv, envp;
        for (QByteArray& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        for (QByteArray& setting : settings)
            envp.push_back(setting.data());
        envp.push_back(nullptr);
        pid_ = ::forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            // Signals as a terminal's shell leaves them, whatever this test was started with.
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            for (const int signal : {SIGINT, SIGTERM, SIGHUP})
                ::signal(signal, SIG_DFL);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~TerminalRun() {
        if (pid_ > 0 && !ended_) {
            test_support::kill_session(pid_);
            ::waitpid(pid_, &status_, 0);
        }
        if (terminal_ >= 0)
            ::close(terminal_);
    }

    bool started() const { return pid_ > 0; }
    long long session() const { return pid_; }
    // Types on its keyboard.
    void type(const QByteArray& keys) {
        QVERIFY(::write(terminal_, keys.data(), keys.size()) == keys.size());
    }
    // Waits until the script has ended; then `status()` is its wait status.
    bool wait_for_end(int limit_ms) {
        QElapsedTimer since;
        since.start();
        while (!ended_ && since.elapsed() < limit_ms) {
            drain();
            ended_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
            if (!ended_)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ended_;
    }
    int status() const { return status_; }

private:
    void drain() {
        pollfd ready{terminal_, POLLIN, 0};
        char buffer[4096];
        while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) &&
               ::read(terminal_, buffer, sizeof buffer) > 0) {
        }
    }

    pid_t pid_ = -1;
    int terminal_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

} // namespace

class TestVirtualDisplay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        for (const char* program : {"Xvfb", "xauth", "setpriv"}) {
            if (QStandardPaths::findExecutable(program).isEmpty())
                QSKIP(qPrintable(
                    QStringLiteral("%1 is not installed (the set-up installs it)").arg(program)));
        }
        QVERIFY(QFile::exists(script()));
        QVERIFY(QFile::exists(probe()));
    }

    // Started at once, every run holds its display until all have one, so a number handed out
    // twice would show; each run's client connects with the cookie, and is refused without it
    // or with another.
    void starts_at_once_each_get_a_display_of_their_own() {
        constexpr int starts = 16;
        QTemporaryDir tmp;
        QTemporaryDir meeting;
        const QString other = meeting.filePath("other_cookie");
        QProcess xauth;
        xauth.start("xauth", {"-q", "-f", other, "nmerge", "-"});
        xauth.write("ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 "
                    "00112233445566778899aabbccddeeff\n");
        xauth.closeWriteChannel();
        QVERIFY(xauth.waitForFinished() && xauth.exitCode() == 0);

        const QString client = R"sh(
            probe=$1 meeting=$2 other=$3 i=$4 starts=$5 tenths=$6
            "$probe" || exit 10
            XAUTHORITY=$meeting/none "$probe" 2>"$meeting/none.$i" && exit 11
            XAUTHORITY=$other "$probe" 2>"$meeting/other.$i" && exit 12
            echo "$DISPLAY" >"$meeting/display.$i"
            for _ in $(seq "$tenths"); do
              [ "$(ls "$meeting" | grep -c '^display\.')" -ge "$starts" ] && exit 0
              sleep 0.1
            done
            exit 13)sh";
        std::vector<std::unique_ptr<DisplayRun>> runs;
        for (int i = 0; i < starts; ++i) {
            runs.push_back(std::make_unique<DisplayRun>());
            prepare(*runs.back(), tmp.path(),
                    {"bash", "-c", client, "client", probe(), meeting.path(), other,
                     QString::number(i), QString::number(starts),
                     QString::number(test_support::time_limit_ms(60000) / 100)});
            runs.back()->setProcessChannelMode(QProcess::MergedChannels);
        }
        for (auto& run : runs)
            run->start();
        QSet<QString> displays;
        for (int i = 0; i < starts; ++i) {
            QProcess& run = *runs[i];
            QVERIFY(finished(run));
            static const QMap<int, QString> meaning{
                {10, "the client with the cookie could not connect"},
                {11, "a client without a cookie connected"},
                {12, "a client with another cookie connected"},
                {13, "not every start had a display of its own in time"}};
            QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                     qPrintable(QStringLiteral("start %1 ended with %2 (%3): %4")
                                    .arg(i)
                                    .arg(run.exitCode())
                                    .arg(meaning.value(run.exitCode(), "?"),
                                         QString::fromLocal8Bit(run.readAll()))));
            QFile display(meeting.filePath(QStringLiteral("display.%1").arg(i)));
            QVERIFY(display.open(QIODevice::ReadOnly));
            displays.insert(QString::fromLatin1(display.readAll().trimmed()));
            for (const QString refused : {"none", "other"}) {
                QFile said(meeting.filePath(QStringLiteral("%1.%2").arg(refused).arg(i)));
                QVERIFY(said.open(QIODevice::ReadOnly));
                QVERIFY2(said.readAll().contains("could not connect to display"),
                         qPrintable(refused));
            }
        }
        QCOMPARE(displays.size(), starts);
        QVERIFY2(left_behind(tmp.path()).isEmpty(), qPrintable(left_behind(tmp.path()).join(", ")));
        for (const auto& run : runs)
            QVERIFY2(run->left().isEmpty(), qPrintable(run->left().join(", ")));
    }

    void the_commands_status_comes_back() {
        QTemporaryDir tmp;
        DisplayRun run;
        prepare(run, tmp.path(), {"bash", "-c", "exit 7"});
        run.start();
        QVERIFY(finished(run));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 7);
        QVERIFY2(left_behind(tmp.path()).isEmpty(), qPrintable(left_behind(tmp.path()).join(", ")));
        QVERIFY2(run.left().isEmpty(), qPrintable(run.left().join(", ")));
    }

    // Ctrl+C, TERM or a closed terminal while the command runs: the command is told to end (with
    // TERM: started in the background, it ignores Ctrl+C's own signal), then the server, the files
    // go, and the run ends by the same signal.
    void a_signal_ends_the_command_and_the_server_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl+C") << SIGINT;
        QTest::newRow("TERM") << SIGTERM;
        QTest::newRow("HUP") << SIGHUP;
    }
    void a_signal_ends_the_command_and_the_server() {
        QFETCH(int, signal);
        QTemporaryDir tmp;
        QTemporaryDir meeting;
        const QString pid_file = meeting.filePath("pid");
        DisplayRun run;
        // The command says when it is told to end, so that a kill past its grace, which would
        // end it too, does not pass for that.
        const QString told = meeting.filePath("told");
        const QString command_script = R"sh(
            trap 'echo TERM >"$1"; exit 0' TERM
            echo $$ >"$0.new"; mv "$0.new" "$0"
            while :; do sleep 0.1; done)sh";
        prepare(run, tmp.path(), {"bash", "-c", command_script, pid_file, told});
        run.start();
        QVERIFY(run.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(test_support::written_pid(pid_file) > 0,
                                 test_support::time_limit_ms(60000));
        const long long command = test_support::written_pid(pid_file);
        QVERIFY(test_support::process_exists(command));
        ::kill(static_cast<pid_t>(run.processId()), signal);
        QVERIFY(finished(run));
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        QCOMPARE(run.exitCode(), signal);
        QVERIFY(!test_support::process_exists(command));
        QFile said(told);
        QVERIFY(said.open(QIODevice::ReadOnly));
        QCOMPARE(said.readAll(), QByteArray("TERM\n"));
        QVERIFY2(left_behind(tmp.path()).isEmpty(), qPrintable(left_behind(tmp.path()).join(", ")));
        // Nothing of the 10 s the command was given stays once it has ended within them.
        QVERIFY2(run.left().isEmpty(), qPrintable(run.left().join(", ")));
    }

    // Ctrl+C in a terminal reaches every process of its foreground group at once. The X server
    // is kept out of that group, so that it still serves the command while the command ends (a
    // program that lost its display mid-way would end on an X error instead of its own clean-up),
    // and ends after it. The command looks, a moment after the Ctrl+C that the server would have
    // died of, whether it still reaches its display.
    void ctrl_c_in_a_terminal_leaves_the_display_to_the_command_until_it_ends() {
        QTemporaryDir tmp;
        QTemporaryDir meeting;
        const QString said = meeting.filePath("said");
        const QString command = R"sh(
            trap 'sleep 0.5; if "$1"; then echo kept; else echo lost; fi >"$0"; exit 0' TERM
            echo ready >"$0"
            while :; do sleep 0.1; done)sh";
        TerminalRun run(
            {script(), "--screen", "320x240x24", "--", "bash", "-c", command, said, probe()},
            {{"TMPDIR", tmp.path()}});
        QVERIFY(run.started());
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromLatin1(read_all(said)).trimmed(), QString("ready"),
                                  test_support::time_limit_ms(60000));
        run.type("\x03");
        QVERIFY(run.wait_for_end(test_support::time_limit_ms(30000)));
        QVERIFY2(WIFSIGNALED(run.status()) && WTERMSIG(run.status()) == SIGINT,
                 qPrintable(QString::number(run.status())));
        QCOMPARE(QString::fromLatin1(read_all(said)).trimmed(), QString("kept"));
        QVERIFY2(left_behind(tmp.path()).isEmpty(), qPrintable(left_behind(tmp.path()).join(", ")));
        const auto left = [&] { return test_support::session_processes(run.session()); };
        QTRY_VERIFY2_WITH_TIMEOUT(left().isEmpty(), qPrintable(left().join(", ")),
                                  test_support::time_limit_ms(5000));
    }

    // A closed terminal sends its HUP to every process of the session, and the run command that
    // started this one passes on a TERM of its own: the second signal, at whatever moment of the
    // ending it comes, must not end the script before it has ended its server and removed its
    // files.
    void a_second_signal_while_it_ends_leaves_nothing() {
        QTemporaryDir tmp;
        QTemporaryDir meeting;
        for (int step = 0; step < 20; ++step) {
            const QString pid_file = meeting.filePath(QStringLiteral("pid.%1").arg(step));
            DisplayRun run;
            prepare(run, tmp.path(),
                    {"bash", "-c", R"(echo $$ >"$0.new"; mv "$0.new" "$0"; exec sleep 600)",
                     pid_file});
            run.start();
            QVERIFY(run.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(test_support::written_pid(pid_file) > 0,
                                     test_support::time_limit_ms(60000));
            const auto script = static_cast<pid_t>(run.processId());
            ::kill(-script, SIGHUP);
            std::this_thread::sleep_for(std::chrono::microseconds(500 * step));
            ::kill(script, SIGTERM);
            QVERIFY(finished(run));
            QCOMPARE(run.exitStatus(), QProcess::CrashExit);
            QVERIFY2(run.exitCode() == SIGHUP || run.exitCode() == SIGTERM,
                     qPrintable(QString::number(run.exitCode())));
            // The X server, in a process group of its own, no longer gets the group's HUP. One
            // that did would reset, running its keymap compiler in a child of its own (a fork of
            // "Xvfb ..." until it runs "sh -c xkbcomp ..."), which may outlive the server by a
            // moment before it ends by itself: the short grace here allows for that, while the
            // server or a 10 s timer left behind would still fail. It is short on purpose, so
            // not scaled.
            const auto left = [&] { return left_behind(tmp.path()) + run.left(); };
            QTRY_VERIFY2_WITH_TIMEOUT(left().isEmpty(),
                                      qPrintable(QStringLiteral("%1 ms between the signals: %2")
                                                     .arg(step / 2.0)
                                                     .arg(left().join(", "))),
                                      3000);
        }
    }

    // An Xvfb that fails, or that never says which display it took: one line says so, the run
    // fails, and the command never runs without its display.
    void where_xvfb_cannot_start_the_command_never_runs_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("said");
        QTest::newRow("fails")
            << "echo '(EE) '; echo 'Fatal server error:'; "
               "echo '(EE) Cannot establish any listening sockets(EE) '; exit 1"
            << "virtual display: cannot start Xvfb: Cannot establish any listening sockets";
        QTest::newRow("never reports its display")
            << "exec sleep 600"
            << "virtual display: cannot start Xvfb: no display reported within 1 s";
        QTest::newRow("never reports its display, having logged")
            << "echo 'Xvfb starting'; exec sleep 600"
            << "virtual display: cannot start Xvfb: no display reported within 1 s; its log ends: "
               "Xvfb starting";
        // Bash tells of a child killed by a signal in a line of its own, which must not show.
        QTest::newRow("aborts")
            << "echo 'Xvfb starting'; kill -ABRT $$"
            << "virtual display: cannot start Xvfb: Xvfb ended by signal ABRT; its log ends: "
               "Xvfb starting";
        QTest::newRow("crashes silently")
            << "kill -SEGV $$" << "virtual display: cannot start Xvfb: Xvfb ended by signal SEGV";
        QTest::newRow("reports no number")
            << "echo none >&3; exec sleep 600"
            << "virtual display: cannot start Xvfb: Xvfb reported \"none\", not a display number";
    }
    void where_xvfb_cannot_start_the_command_never_runs() {
        QFETCH(QString, server);
        QFETCH(QString, said);
        QTemporaryDir tmp;
        QTemporaryDir programs;
        QFile fake(programs.filePath("Xvfb"));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write(("#!/bin/sh\n" + server + "\n").toUtf8());
        fake.close();
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString ran = programs.filePath("ran");
        DisplayRun run;
        prepare(run, tmp.path(), {"touch", ran},
                {{"PATH", programs.path() + ':' + qEnvironmentVariable("PATH")},
                 {"VARIONNE_DISPLAY_START_LIMIT", "1"}});
        run.start();
        QVERIFY(finished(run));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 1);
        QCOMPARE(QString::fromLocal8Bit(run.readAllStandardError()), said + '\n');
        QVERIFY(!QFile::exists(ran));
        QCOMPARE(QDir(tmp.path()).entryList({"varionne-display.*"}, QDir::Dirs), QStringList());
        QVERIFY2(run.left().isEmpty(), qPrintable(run.left().join(", ")));
    }
};

QTEST_GUILESS_MAIN(TestVirtualDisplay)
#include "test_virtual_display.moc"
