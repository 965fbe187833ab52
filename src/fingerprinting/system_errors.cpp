// Platform errors of the fingerprint code.
#include "fingerprinting/system_errors.h"

#include "platform/child_process.h"

namespace fingerprinting {

SystemError::SystemError(const QString& message) : std::runtime_error(message.toStdString()) {}

// The message names only the command and the status; the child's output is kept apart in output_.
ProcessExitError::ProcessExitError(const QString& command, int exit_status, const QString& output)
    : SystemError(QStringLiteral("Command '%1' returned non-zero exit status %2.")
                      .arg(command)
                      .arg(exit_status)),
      exit_status_(exit_status), output_(output) {}

QString decoded_output(const QByteArray& bytes, const QString& command) {
    std::optional<QString> text = platform::decode_utf8(bytes);
    // Output that is not UTF-8 is an error naming the command, not text that is silently altered.
    if (!text) {
        throw OutputDecodeError(
            QStringLiteral("The output of '%1' is not valid UTF-8.").arg(command));
    }
    return *text;
}

} // namespace fingerprinting
