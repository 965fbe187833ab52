// The run command's tests: its scripts, its programs and the shell it is started from.
#include "support/core/run_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace test_support {

// The four programs the run command needs are tried first, in that order, then those in extra; the
// first name the search path lacks is returned.
QString first_missing_program(const QStringList& extra) {
    for (const QString& program : QStringList{"Xvfb", "xauth", "setpriv", "openssl"} + extra) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program;
    }
    return {};
}

// Resolved relative to VARIONNE_SOURCE_DIR; with it unset, QDir takes the empty path as the
// current folder.
QString source_file(const QString& path) {
    return QDir(qEnvironmentVariable("VARIONNE_SOURCE_DIR")).filePath(path);
}

QString programs_folder() {
    return QCoreApplication::applicationDirPath();
}

QString varionne_program() {
    return QDir(programs_folder()).filePath("Varionne");
}

// Drops the display, platform, server and test-timeout settings so the run command must set up its
// own, and points TMPDIR, HOME and XDG_RUNTIME_DIR into the test's folders.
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

// Standard input from the null device and both outputs merged into log reproduce the shell
// redirections; SessionProcess supplies the setsid.
bool start_run_command(SessionProcess& run, const QProcessEnvironment& env, const QString& programs,
                       const QString& log) {
    run.setProcessEnvironment(env);
    run.setStandardInputFile(QProcess::nullDevice());
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.setStandardOutputFile(log);
    run.start("bash", {source_file("tools/start.sh"), programs});
    return run.waitForStarted();
}

// Each entry of left() starts with its pid; the first whose /proc exe link resolves to the
// program's canonical path is returned, so a symlinked build folder still matches.
long long program_pid(const SessionProcess& run) {
    const QString program = QFileInfo(varionne_program()).canonicalFilePath();
    for (const QString& process : run.left()) {
        const long long pid = process.section(' ', 0, 0).toLongLong();
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == program)
            return pid;
    }
    return 0;
}

QString text_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

} // namespace test_support
