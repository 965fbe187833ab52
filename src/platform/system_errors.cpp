// Errors of the platform underneath the program.
#include "platform/system_errors.h"

namespace platform {

ProcessExitError::ProcessExitError(const QString& command, int exit_status, const QString& output)
    : SystemError(QStringLiteral("Command '%1' returned non-zero exit status %2.")
                      .arg(command)
                      .arg(exit_status)),
      exit_status_(exit_status), output_(output) {}

} // namespace platform
