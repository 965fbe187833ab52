// Programs run as a service manager or `setsid` runs them: alone in a session of their own, with
// no terminal, so that what they leave running can be found afterwards.
#pragma once

#include <QProcess>
#include <QStringList>

namespace test_support {

// The processes of the session `session` still there (zombies count as gone), one "<pid>
// <command line>" each; empty when none is left.
QStringList session_processes(long long session);

// Kills with KILL every process of the session, as a failed check's clean-up does.
void kill_session(long long session);

// A process started as the leader of a new session, whose id is the session's. One that a failed
// check leaves running is told to end with TERM, as on Ctrl+C, so that it ends what it started
// itself; whatever of the session is left after that is killed.
class SessionProcess : public QProcess {
public:
    SessionProcess();
    ~SessionProcess() override;

    long long session() const { return session_; }
    // The processes of the session still there.
    QStringList left() const { return session_processes(session_); }

private:
    long long session_ = 0;
};

} // namespace test_support
