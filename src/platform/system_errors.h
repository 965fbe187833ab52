// Errors of the platform underneath the program: missing files and child programs that could not
// be started, failed, or wrote output that is not UTF-8.
#pragma once

#include "platform/errors.h"

#include <QString>

namespace platform {

class SystemError : public Error {
public:
    using Error::Error;
};

class FileNotFoundError : public SystemError {
public:
    using SystemError::SystemError;
};

// A child program could not be started.
class ProcessStartError : public SystemError {
public:
    using SystemError::SystemError;
};

// A child program could not be started because there is no such program.
class ProgramNotFoundError : public ProcessStartError {
public:
    using ProcessStartError::ProcessStartError;
};

// A child program ended with a non-zero status, or crashed.
class ProcessExitError : public SystemError {
public:
    ProcessExitError(const QString& command, int exit_status, const QString& output);
    int exit_status() const { return exit_status_; }
    const QString& output() const { return output_; }

private:
    int exit_status_;
    QString output_;
};

// A child program's output is not valid UTF-8.
class OutputDecodeError : public SystemError {
public:
    using SystemError::SystemError;
};

} // namespace platform
