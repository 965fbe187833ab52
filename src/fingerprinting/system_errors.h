// Errors of the platform that the fingerprint code raises besides its own types: a missing
// file, a failed or unstartable child program, output that is not UTF-8, an unreadable image.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace fingerprinting {

class SystemError : public std::runtime_error {
public:
    explicit SystemError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class FileNotFoundError : public SystemError {
public:
    using SystemError::SystemError;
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

// A child program could not be started (for a reason other than a missing file where that
// has its own error).
class ProcessStartError : public SystemError {
public:
    using SystemError::SystemError;
};

class OutputDecodeError : public SystemError {
public:
    using SystemError::SystemError;
};

// A child program's captured output as UTF-8; OutputDecodeError naming `command` when the bytes
// are not valid UTF-8.
QString decoded_output(const QByteArray& bytes, const QString& command);

// A file that is missing, is no image or cannot be decoded.
class ImageReadError : public SystemError {
public:
    using SystemError::SystemError;
};

// FFmpeg's information about a video holds no duration it can be read from.
class DurationNotFound : public SystemError {
public:
    using SystemError::SystemError;
};

// Not a failure: a stop request ended a fingerprint (and its running child) early.
class FingerprintStopped : public std::exception {
public:
    const char* what() const noexcept override { return "stopped on request"; }
};

} // namespace fingerprinting
