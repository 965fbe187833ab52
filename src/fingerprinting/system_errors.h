// Errors that the fingerprint code raises besides its own types: the platform's errors (a
// missing file, a failed or unstartable child program, output that is not UTF-8), an unreadable
// image, a missing duration, and the end of a fingerprint on a stop request.
#pragma once

#include "platform/system_errors.h"

namespace fingerprinting {

// The platform's errors pass through the package unchanged.
using platform::FileNotFoundError;
using platform::OutputDecodeError;
using platform::ProcessExitError;
using platform::ProcessStartError;
using platform::SystemError;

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

// Not a failure: a stop request ended a fingerprint (and its running child) early. Whoever
// catches failures catches this first.
class FingerprintStopped : public platform::Error {
public:
    FingerprintStopped() : platform::Error("stopped on request") {}
};

} // namespace fingerprinting
