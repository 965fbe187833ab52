// INT, TERM and HUP as a terminal, `kill` or a service manager send them: each reaches the
// program's clean-up on its event loop, and the program then ends by that very signal. Each run
// is a child copy of this program (the `child` function, told what to do by
// VARIONNE_SIGNAL_CHILD), since a signal's ending ends the whole process.
#include "platform/termination_signals.h"
#include "support/core/time_limits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace {

void say(const char* line) {
    std::printf("@%s\n", line);
    std::fflush(stdout);
}

// A child copy running `mode`, with INT ignored from its start where asked, as a script's
// background job has it.
class Child : public QProcess {
public:
    Child(const QString& mode, bool int_ignored) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VARIONNE_SIGNAL_CHILD", mode);
        setProcessEnvironment(env);
        if (int_ignored)
            setChildProcessModifier([] { ::signal(SIGINT, SIG_IGN); });
        start(QCoreApplication::applicationFilePath(), {"-nocrashhandler", "child"});
    }
    ~Child() override {
        if (state() != NotRunning) {
            kill();
            waitForFinished();
        }
    }

    bool has_said(const QByteArray& line) {
        said_ += readAllStandardOutput();
        return said_.contains("@" + line + "\n");
    }
    int cleaned_up_count() {
        has_said("");
        return said_.count("@cleaned up");
    }
    QByteArray said() const { return said_; }
    void signal(int number) { ::kill(static_cast<pid_t>(processId()), number); }

private:
    QByteArray said_;
};

} // namespace

class TestTerminationSignals : public QObject {
    Q_OBJECT
private slots:
    void each_signal_is_cleaned_up_then_ends_the_program_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("int_ignored");
        QTest::addColumn<QList<int>>("sent"); // one after the other, 200 ms apart
        QTest::addColumn<int>("ended_by");
        QTest::addColumn<QByteArray>("cleaned_up");
        QTest::newRow("INT") << "clean" << false << QList<int>{SIGINT} << SIGINT
                             << QByteArray("cleaned up 2");
        QTest::newRow("TERM") << "clean" << false << QList<int>{SIGTERM} << SIGTERM
                              << QByteArray("cleaned up 15");
        QTest::newRow("HUP") << "clean" << false << QList<int>{SIGHUP} << SIGHUP
                             << QByteArray("cleaned up 1");
        // A background job of a script: its INT is ignored, and stays so.
        QTest::newRow("INT ignored from the start, then TERM")
            << "clean" << true << QList<int>{SIGINT, SIGTERM} << SIGTERM
            << QByteArray("cleaned up 15");
        // A closed terminal's HUP to every process, then the run command's TERM while the
        // clean-up pumps events: one clean-up, and the end is the first signal's.
        QTest::newRow("TERM during the clean-up of a HUP")
            << "slow clean" << false << QList<int>{SIGHUP, SIGTERM} << SIGHUP
            << QByteArray("cleaned up 1");
        QTest::newRow("cleaned up again after ending at once")
            << "at once, then clean" << false << QList<int>{SIGTERM} << SIGTERM
            << QByteArray("cleaned up 15");
        QTest::newRow("a clean-up that throws still ends by the signal")
            << "throwing clean" << false << QList<int>{SIGTERM} << SIGTERM << QByteArray();
    }
    void each_signal_is_cleaned_up_then_ends_the_program() {
        QFETCH(QString, mode);
        QFETCH(bool, int_ignored);
        QFETCH(QList<int>, sent);
        QFETCH(int, ended_by);
        QFETCH(QByteArray, cleaned_up);
        Child child(mode, int_ignored);
        QTRY_VERIFY_WITH_TIMEOUT(child.has_said("ready"), test_support::time_limit_ms(10000));
        for (int i = 0; i < sent.size(); ++i) {
            if (i > 0) {
                QTest::qWait(200);
                // Ignored, or taken by a clean-up that is still running: not ended yet.
                QCOMPARE(child.state(), QProcess::Running);
            }
            child.signal(sent[i]);
        }
        QVERIFY2(child.waitForFinished(test_support::time_limit_ms(10000)), child.said());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), ended_by);
        if (cleaned_up.isEmpty()) {
            QCOMPARE(child.cleaned_up_count(), 0);
            QVERIFY(child.readAllStandardError().contains("Clean-up on signal 15 failed: no"));
        } else {
            QVERIFY2(child.has_said(cleaned_up), child.said());
            QCOMPARE(child.cleaned_up_count(), 1);
        }
    }

    // Where the event loop's thread waits with nothing left to clean up, a signal ends the
    // program at once, also one caught just before that wait began.
    void a_signal_ends_a_wait_at_once_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("caught during the wait") << "wait at once";
        QTest::newRow("caught while the thread was busy, before the wait") << "busy, then wait";
    }
    void a_signal_ends_a_wait_at_once() {
        QFETCH(QString, mode);
        Child child(mode, false);
        QTRY_VERIFY_WITH_TIMEOUT(child.has_said("ready"), test_support::time_limit_ms(10000));
        child.signal(SIGTERM);
        // The child's wait is 60 s long.
        QVERIFY2(child.waitForFinished(test_support::time_limit_ms(10000)), child.said());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), SIGTERM);
        QCOMPARE(child.cleaned_up_count(), 0);
    }

    void child() {
        const QString mode = qEnvironmentVariable("VARIONNE_SIGNAL_CHILD");
        if (mode.isEmpty())
            QSKIP("runs only as a child of the other tests");
        platform::TerminationSignals termination([&mode](int number) {
            if (mode == "throwing clean")
                throw std::runtime_error("no");
            if (mode == "slow clean") {
                // As the window's close does: releasing the players pumps events, and the wait
                // for the usage events, at its end, ends at once on a signal.
                QElapsedTimer pumping;
                pumping.start();
                while (pumping.elapsed() < 1000) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                    QThread::msleep(10);
                }
                platform::TerminationSignals::end_at_once_from_now();
            }
            std::printf("@cleaned up %d\n", number);
            std::fflush(stdout);
        });
        if (mode == "wait at once") {
            platform::TerminationSignals::end_at_once_from_now();
            say("ready");
            QThread::sleep(60);
        } else if (mode == "busy, then wait") {
            say("ready");
            // Busy, with no event loop to hand the signal to the clean-up.
            QThread::sleep(2);
            platform::TerminationSignals::end_at_once_from_now();
            QThread::sleep(60);
        } else {
            if (mode == "at once, then clean") {
                platform::TerminationSignals::end_at_once_from_now();
                platform::TerminationSignals::clean_up_from_now();
            }
            QTimer::singleShot(0, [] { say("ready"); });
            QEventLoop loop;
            loop.exec();
        }
        QFAIL("not ended by the signal");
    }
};

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "test_termination_signals.moc"
