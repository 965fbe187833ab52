// The fingerprint package's error types.
#include "fingerprinting/exceptions.h"

namespace fingerprinting {

PackageError::PackageError(const QString& message) : std::runtime_error(message.toStdString()) {}

} // namespace fingerprinting
