// Platform errors of the fingerprint code.
#include "fingerprinting/system_errors.h"

namespace fingerprinting {

SystemError::SystemError(const QString& message) : std::runtime_error(message.toStdString()) {}

ProcessExitError::ProcessExitError(const QString& command, int exit_status, const QString& output)
    : SystemError(QStringLiteral("Command '%1' returned non-zero exit status %2.")
                      .arg(command)
                      .arg(exit_status)),
      exit_status_(exit_status), output_(output) {}

} // namespace fingerprinting
