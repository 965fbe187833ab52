// tools/start.sh as a service manager, `timeout` or a parent script meets it: started alone in a
// session of its own with no terminal, then told to end with TERM or HUP sent to the script only
// (or, as a closed terminal does, HUP to the whole session).
// Everything it started (the stand-in server, the program, and the virtual display with its X
// server where there is no display) ends with it, its folders go, and it ends by that signal: at
// once when the program ends on its TERM, after the 10 s grace, with all the program started,
// when it does not, and whatever moment of the start the signal meets. A KILL to the whole run
// leaves no process either, and an id the run kept is never signalled once another process has
// it.
#include "support/core/jobs.h"
#include "support/core/run_command.h"
#include "support/core/sessions.h"
#include "support/core/time_limits.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using SessionRun = test_support::SessionProcess;
using test_support::programs_folder;
using test_support::source_file;
using test_support::text_of;
using test_support::user_environment;

// True once a process of the session runs the program itself.
bool program_runs(const SessionRun& run) {
    return test_support::program_pid(run) != 0;
}

void write_program(const QString& path, const QString& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// True once the process catches TERM: the script has set its traps.
bool catches_term(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// With a display (one that nothing connects to: the program only has to be started as under one)
// and without, where the virtual display runs the program.
void display_rows() {
    QTest::addColumn<bool>("display");
    QTest::newRow("a display") << true;
    QTest::newRow("no display") << false;
}

// The caller's display: a virtual display of its own, held open by `screen` in `fixture`, set in
// `env`.
void start_callers_display(SessionRun& screen, QProcessEnvironment& env,
                           const QTemporaryDir& fixture) {
    const QString reached = fixture.filePath("display");
    QProcessEnvironment screen_env = env;
    screen_env.insert("TMPDIR", fixture.path());
    screen.setProcessEnvironment(screen_env);
    screen.start("bash", {source_file("tools/virtual_display.sh"), "--", "bash", "-c",
                          R"(echo "$DISPLAY $XAUTHORITY" >"$0.new"
                                           mv "$0.new" "$0"; exec sleep 100000)",
                          reached});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(reached), test_support::time_limit_ms(60000));
    const QStringList said = text_of(reached).trimmed().split(' ');
    QCOMPARE(said.size(), 2);
    env.insert("DISPLAY", said[0]);
    env.insert("XAUTHORITY", said[1]);
}

// The real program, with or without the caller's display, started and at work, as
// a_signal_ends_all_it_started and a_kill_to_the_run_leaves_no_process start it. The run goes
// first, its folders last.
struct RealRun {
    QTemporaryDir tmp;
    QTemporaryDir home;
    QTemporaryDir fixture;
    SessionRun screen; // the caller's display, where there is one
    SessionRun run;

    QString log() const { return fixture.filePath("log"); }

    void start(bool display) {
        QProcessEnvironment env = user_environment(tmp.path(), home.path());
        if (display) {
            start_callers_display(screen, env, fixture);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(test_support::start_run_command(run, env, programs_folder(), log()));
        QTRY_VERIFY2_WITH_TIMEOUT(program_runs(run), qPrintable(text_of(log())),
                                  test_support::time_limit_ms(60000));
        // A moment more, so that the signal meets a program at work, not one still loading.
        QTest::qWait(1000);
        QVERIFY2(program_runs(run), qPrintable(text_of(log())));
    }
};

// The process of the session whose command line starts with `command`, or 0.
long long session_process(const SessionRun& run, const QString& command) {
    for (const QString& process : run.left()) {
        if (process.section(' ', 1).startsWith(command))
            return process.section(' ', 0, 0).toLongLong();
    }
    return 0;
}

// The state letter of a process in /proc/<pid>/stat ('T' when stopped), or 0 when it is gone.
char process_state(long long pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && end + 2 < line.size() ? line[end + 2] : 0;
}

// Starts `sleep 1000` as a child of this process with the id `wanted`, which a process of this
// test's own has just been killed under, by setting the kernel's last id (`last_pid`,
// /proc/sys/kernel/ns_last_pid open for writing) just below it and starting it at once, as soon
// as the killed process is reaped. Any other process that starts in between takes the id meant
// for this one, so it tries again while the id stays free. Returns the child, or 0 when another
// process took the id. A numeric /proc/sys file takes only a write at position 0: pwrite.
pid_t sleep_with_pid(int last_pid, const QByteArray& sleep, pid_t wanted) {
    const QByteArray below = QByteArray::number(wanted - 1);
    // Looked at without a pause: on a busy machine the ids go round in a second or two.
    QElapsedTimer since;
    since.start();
    while (process_state(wanted) != 0) {
        if (since.elapsed() > test_support::time_limit_ms(5000))
            return 0;
    }
    while (process_state(wanted) == 0) {
        if (::pwrite(last_pid, below.constData(), size_t(below.size()), 0) != below.size())
            return 0;
        // posix_spawn takes its id at once, where a fork would first copy this process.
        pid_t child = 0;
        char* const arguments[] = {const_cast<char*>("sleep"), const_cast<char*>("1000"), nullptr};
        if (::posix_spawn(&child, sleep.constData(), nullptr, nullptr, arguments, environ) != 0)
            return 0;
        if (child == wanted)
            return child;
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }
    return 0;
}

bool session_runs(const SessionRun& run, const QString& command) {
    const QStringList processes = run.left();
    return std::any_of(processes.begin(), processes.end(),
                       [&](const QString& process) { return process.section(' ', 1) == command; });
}

} // namespace

class TestStartScript : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        const QString missing = test_support::first_missing_program();
        if (!missing.isEmpty())
            QSKIP(qPrintable(
                QStringLiteral("%1 is not installed (the set-up installs it)").arg(missing)));
        QVERIFY(QFile::exists(source_file("tools/start.sh")));
        QVERIFY(QFile::exists(test_support::varionne_program()));
        QVERIFY(QFile::exists(QDir(programs_folder()).filePath("varionne_standin_server")));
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
        // script passes on comes on top of it. The program ends by its own HUP here, so these
        // two pass whether the script passes its signal on to it or not: they guard the ending,
        // and the stand-in server's, which that HUP does not reach, after the program.
        QTest::newRow("no display, HUP to the whole session") << false << SIGHUP << true;
        QTest::newRow("a display, HUP to the whole session") << true << SIGHUP << true;
    }
    void a_signal_ends_all_it_started() {
        QFETCH(bool, display);
        QFETCH(int, signal);
        QFETCH(bool, whole_session);
        RealRun real;
        real.start(display);
        if (QTest::currentTestFailed())
            return;
        SessionRun& run = real.run;

        QElapsedTimer since;
        since.start();
        const auto script = static_cast<pid_t>(run.session());
        ::kill(whole_session ? -script : script, signal);
        const int limit = test_support::time_limit_ms(15000);
        QVERIFY2(run.waitForFinished(limit), qPrintable(run.left().join('\n')));
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        QCOMPARE(run.exitCode(), signal);
        // The program ends on the TERM passed on to it, inside the 10 s it is given: a script
        // that did not pass it on would end only once it killed the program. That kill comes
        // 10 s after the TERM on any machine, so the bound is not scaled; a busy one takes a
        // few seconds of it for a program that shows its window under the sanitizers.
        QVERIFY2(since.elapsed() < 9000,
                 qPrintable(QStringLiteral("the run took %1 ms to end").arg(since.elapsed())));
        QTRY_VERIFY2_WITH_TIMEOUT(run.left().isEmpty(), qPrintable(run.left().join('\n')),
                                  std::max<qint64>(0, limit - since.elapsed()));
        // Its own folder and the virtual display's, and all else the run left there.
        QCOMPARE(entries(real.tmp.path()), QStringList());

        // The lines it prints stay as they were.
        const QString said = text_of(real.log());
        QVERIFY2(said.startsWith("Stand-in server on 127.0.0.1:"), qPrintable(said));
        QCOMPARE(said.contains("No display found: Varionne runs on the virtual X display :"),
                 !display);
        // The stand-in server ends after the program, which sends its last usage events as it
        // ends: none of them meets a closed port.
        QVERIFY2(!said.contains("Error sending an event"), qPrintable(said));
    }

    // KILL to the run's whole process group, as `timeout -s KILL` or `kill -9 %1` sends it: what
    // runs outside that group (the X server of the virtual display, the stand-in server) ends
    // with the script that started it, and no process of the run is left. KILL cannot be
    // caught, so the run's folders stay, as the README says.
    void a_kill_to_the_run_leaves_no_process_data() { display_rows(); }
    void a_kill_to_the_run_leaves_no_process() {
        QFETCH(bool, display);
        RealRun real;
        real.start(display);
        if (QTest::currentTestFailed())
            return;
        SessionRun& run = real.run;
        ::kill(-static_cast<pid_t>(run.session()), SIGKILL);
        QVERIFY(run.waitForFinished(test_support::time_limit_ms(5000)));
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        QCOMPARE(run.exitCode(), SIGKILL);
        QTRY_VERIFY2_WITH_TIMEOUT(run.left().isEmpty(), qPrintable(run.left().join('\n')),
                                  test_support::time_limit_ms(5000));
    }

    // The stand-in server dies in the middle of a run and another process is given its id: the
    // run, told to end, leaves that process alone, as it does one given the program's id.
    // Giving an id needs the right to set the kernel's last id (root's). Another process of the
    // machine may take the id first; the run is then started again, for another id.
    void a_process_given_a_gone_childs_id_is_left_alone() {
        const int last_pid = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
        if (last_pid < 0)
            QSKIP("cannot set the kernel's last process id (as root it can)");
        const auto close_last_pid = qScopeGuard([last_pid] { ::close(last_pid); });
        const QByteArray sleep = QFile::encodeName(QStandardPaths::findExecutable("sleep"));
        QVERIFY(!sleep.isEmpty());
        QTemporaryDir tmp;
        QTemporaryDir home;
        QTemporaryDir programs;
        QTemporaryDir fixture;
        write_program(programs.filePath("Varionne"), "#!/bin/sh\nexec sleep 1000\n");
        const QString server = programs.filePath("varionne_standin_server");
        QVERIFY(QFile::link(QDir(programs_folder()).filePath("varionne_standin_server"), server));
        QProcessEnvironment env = user_environment(tmp.path(), home.path());
        env.insert("DISPLAY", ":99");

        pid_t stranger = 0;
        const auto end_stranger = qScopeGuard([&stranger] {
            if (stranger > 0) {
                ::kill(stranger, SIGKILL);
                ::waitpid(stranger, nullptr, 0);
            }
        });
        for (int attempt = 0; attempt < 5 && stranger == 0; ++attempt) {
            SessionRun run;
            QVERIFY(test_support::start_run_command(run, env, programs.path(),
                                                    fixture.filePath("log")));
            QTRY_VERIFY2_WITH_TIMEOUT(
                session_runs(run, "sleep 1000") && session_process(run, server),
                qPrintable(run.left().join('\n')), test_support::time_limit_ms(60000));
            const auto server_pid = static_cast<pid_t>(session_process(run, server));
            ::kill(server_pid, SIGKILL);
            stranger = sleep_with_pid(last_pid, sleep, server_pid);
            if (stranger == 0) {
                qInfo("Another process took the id %d; the run starts again", server_pid);
                continue;
            }

            ::kill(static_cast<pid_t>(run.session()), SIGTERM);
            QVERIFY2(run.waitForFinished(test_support::time_limit_ms(15000)),
                     qPrintable(run.left().join('\n')));
            QCOMPARE(run.exitCode(), SIGTERM);
            QTRY_VERIFY2_WITH_TIMEOUT(run.left().isEmpty(), qPrintable(run.left().join('\n')),
                                      test_support::time_limit_ms(2000));
            // Neither told to end (it would be a zombie now, a child of this test) nor stopped.
            QCOMPARE(process_state(stranger), 'S');
        }
        QVERIFY2(stranger != 0, "no attempt could give the stand-in's id to another process");
    }

    // A program that ignores its TERM, as a hung one does, and has a child of its own: after the
    // grace, the program and its child are killed (the child, left to another parent once the
    // program dies, would stay forever), and the run still ends by the signal. The grace is 10 s
    // of the clock, not the 9 to 10 s that whole seconds of the script's own time come to. With a
    // display, the run command itself gives it; without, the virtual display that runs it.
    void a_program_deaf_to_term_is_killed_with_its_children_data() { display_rows(); }
    void a_program_deaf_to_term_is_killed_with_its_children() {
        QFETCH(bool, display);
        QTemporaryDir tmp;
        QTemporaryDir home;
        QTemporaryDir programs;
        write_program(programs.filePath("Varionne"), R"(#!/bin/bash
trap '' TERM
sleep 1000 &
echo $! >"$0.child.new"; mv "$0.child.new" "$0.child"
while :; do sleep 0.1; done
)");
        QProcessEnvironment env = user_environment(tmp.path(), home.path());
        // A configured server: no stand-in is started, which the program here does not need.
        env.insert("VARIONNE_SERVER_HOST", "localhost:1");
        if (display)
            env.insert("DISPLAY", ":99");
        SessionRun run;
        run.setProcessEnvironment(env);
        run.setStandardInputFile(QProcess::nullDevice());
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start("bash", {source_file("tools/start.sh"), programs.path()});
        QVERIFY(run.waitForStarted());
        const QString child_file = programs.filePath("Varionne.child");
        QTRY_VERIFY_WITH_TIMEOUT(test_support::written_pid(child_file) > 0,
                                 test_support::time_limit_ms(60000));
        const long long child = test_support::written_pid(child_file);

        QElapsedTimer since;
        since.start();
        ::kill(static_cast<pid_t>(run.session()), SIGTERM);
        QVERIFY2(run.waitForFinished(test_support::time_limit_ms(30000)),
                 qPrintable(run.left().join('\n')));
        const qint64 grace = since.elapsed();
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        QCOMPARE(run.exitCode(), SIGTERM);
        QVERIFY2(grace >= 10000 && grace <= test_support::time_limit_ms(11500),
                 qPrintable(QStringLiteral("the run ended %1 ms after its TERM").arg(grace)));
        QVERIFY2(!test_support::process_exists(child), "the program's own child outlived it");
        QTRY_VERIFY2_WITH_TIMEOUT(run.left().isEmpty(), qPrintable(run.left().join('\n')),
                                  test_support::time_limit_ms(2000));
        QCOMPARE(entries(tmp.path()), QStringList());
    }

    // A TERM at any moment of the start, also between a child's start and the line that keeps
    // its id, where the signal's handler does not know the child yet, and while a child just
    // started has not run its program yet: the run ends at once, by the signal, and nothing of
    // it stays. Each try sends its TERM a little later after the script's traps are set, across
    // the whole start (as long as the longest of a few starts without a signal, and a quarter
    // again), so that some meet each child as it starts: the moments are a matter of chance, and
    // a fault there shows in a few of the tries. The X server and the program are stand-ins that
    // start in an instant, so that the start is short and the tries many; no stand-in server is
    // started, as its certificates take too long to make for so many tries.
    void a_term_as_it_starts_leaves_nothing_data() { display_rows(); }
    void a_term_as_it_starts_leaves_nothing() {
        QFETCH(bool, display);
        QTemporaryDir tmp;
        QTemporaryDir home;
        QTemporaryDir programs;
        write_program(programs.filePath("Varionne"), "#!/bin/sh\nexec sleep 1000\n");
        write_program(programs.filePath("Xvfb"), "#!/bin/sh\necho 7 >&3\nexec sleep 1001\n");
        QProcessEnvironment env = user_environment(tmp.path(), home.path());
        env.insert("PATH", programs.path() + ':' + env.value("PATH"));
        env.insert("VARIONNE_SERVER_HOST", "localhost:1");
        if (display)
            env.insert("DISPLAY", ":99");
        using clock = std::chrono::steady_clock;
        const auto term_caught = [](const SessionRun& run) {
            const auto limit = clock::now() + test_support::time_limit(std::chrono::seconds(30));
            while (!catches_term(run.processId())) {
                if (clock::now() > limit || run.state() == QProcess::NotRunning)
                    return false;
            }
            return true;
        };
        const auto start = [&](SessionRun& run) {
            run.setProcessEnvironment(env);
            run.setStandardInputFile(QProcess::nullDevice());
            run.setStandardOutputFile(QProcess::nullDevice());
            run.setStandardErrorFile(QProcess::nullDevice());
            run.start("bash", {source_file("tools/start.sh"), programs.path()});
            return run.waitForStarted() && term_caught(run);
        };

        // How long a start takes, from the traps to the program: the longest of a few.
        clock::duration start_time{};
        for (int i = 0; i < 3; ++i) {
            SessionRun run;
            QVERIFY(start(run));
            const auto traps = clock::now();
            while (!session_runs(run, "sleep 1000"))
                QVERIFY(clock::now() - traps < test_support::time_limit(std::chrono::seconds(30)));
            start_time = std::max(start_time, clock::now() - traps);
        }

        constexpr int tries = 60;
        for (int i = 0; i < tries; ++i) {
            SessionRun run;
            QVERIFY(start(run));
            const auto delay = start_time * 5 / 4 * i / tries;
            const auto until = clock::now() + delay;
            while (clock::now() < until) {
            }
            ::kill(static_cast<pid_t>(run.processId()), SIGTERM);
            const QString when =
                QStringLiteral("TERM %1 us after the traps, of a %2 us start")
                    .arg(std::chrono::duration_cast<std::chrono::microseconds>(delay).count())
                    .arg(std::chrono::duration_cast<std::chrono::microseconds>(start_time).count());
            // A program that missed its TERM would be killed only after its 10 s.
            QVERIFY2(run.waitForFinished(test_support::time_limit_ms(5000)),
                     qPrintable(when + ", still running: " + run.left().join(", ")));
            QVERIFY2(run.exitStatus() == QProcess::CrashExit && run.exitCode() == SIGTERM,
                     qPrintable(when + QStringLiteral(", ended with %1").arg(run.exitCode())));
            QTRY_VERIFY2_WITH_TIMEOUT(run.left().isEmpty(),
                                      qPrintable(when + ", left: " + run.left().join(", ")),
                                      test_support::time_limit_ms(2000));
            QVERIFY2(entries(tmp.path()).isEmpty(),
                     qPrintable(when + ", left: " + entries(tmp.path()).join(", ")));
        }
    }
};

QTEST_GUILESS_MAIN(TestStartScript)
#include "test_start_script.moc"
