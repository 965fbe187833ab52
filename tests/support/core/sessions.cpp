// Sessions of their own: started with setsid(), looked for through /proc.
#include "support/core/sessions.h"

#include "support/core/time_limits.h"

#include <QDir>
#include <QFile>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace test_support {

namespace {

// The ids of the processes of `session` that have not ended.
QList<pid_t> session_members(long long session) {
    QList<pid_t> members;
    if (session <= 0)
        return members; // the kernel's own threads are in session 0
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // After the command's name in parentheses: state, parent, group, session.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 3 && fields[0] != "Z" && fields[3].toLongLong() == session)
            members.append(pid);
    }
    return members;
}

} // namespace

QStringList session_processes(long long session) {
    QStringList left;
    for (const pid_t pid : session_members(session)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QByteArray command =
            cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll().replace('\0', ' ').trimmed() : "";
        left << QStringLiteral("%1 %2").arg(pid).arg(QString::fromLocal8Bit(command.left(200)));
    }
    return left;
}

void kill_session(long long session) {
    for (const pid_t pid : session_members(session))
        ::kill(pid, SIGKILL);
}

SessionProcess::SessionProcess() {
    setChildProcessModifier([] { ::setsid(); });
    connect(this, &QProcess::started, this, [this] { session_ = processId(); });
}

SessionProcess::~SessionProcess() {
    if (state() != NotRunning) {
        terminate();
        waitForFinished(time_limit_ms(30000));
    }
    kill_session(session_);
    waitForFinished(time_limit_ms(10000));
}

} // namespace test_support
