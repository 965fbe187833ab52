// The run command (tools/start.sh) as its tests start it: from the source tree, on the programs
// built beside the tests, in the environment of a user's shell.
#pragma once

#include "support/core/sessions.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace test_support {

// The first of the programs that the run command needs without a display (Xvfb, xauth, setpriv,
// openssl) and of `extra` that the search path lacks; empty when none is missing.
QString first_missing_program(const QStringList& extra = {});

// A file of the source tree, such as "tools/start.sh".
QString source_file(const QString& path);

// The folder of the built programs, this test program's own, and the program in it.
QString programs_folder();
QString varionne_program();

// The environment of a user's shell: none of the tests' own settings of the platform, the display
// or the servers, and the run's temporary files and profile in folders of the test's.
QProcessEnvironment user_environment(const QString& tmp, const QString& home);

// Starts the run command in `run` on the programs in `programs`, as `setsid tools/start.sh
// <programs> </dev/null >log 2>&1 &` does; true once it has started.
bool start_run_command(SessionProcess& run, const QProcessEnvironment& env, const QString& programs,
                       const QString& log);

// The process of the session that runs the program itself, or 0 while none does.
long long program_pid(const SessionProcess& run);

// A file's text, or empty when it cannot be read.
QString text_of(const QString& path);

} // namespace test_support
