// The error root and the text of a caught exception.
#include "platform/errors.h"

#include <exception>

namespace platform {

// Builds the error root from text given as QString, std::string or C string, keeping it as UTF-8
// in what(). describe_exception rethrows a captured exception to read its text.
Error::Error(const QString& message) : std::runtime_error(message.toStdString()) {}
Error::Error(const std::string& message) : std::runtime_error(message) {}
Error::Error(const char* message) : std::runtime_error(message) {}

QString Error::message() const {
    return QString::fromUtf8(what());
}

QString describe_exception(const std::exception_ptr& error) {
    try {
        // A null pointer skips the rethrow and gets the fallback text.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

} // namespace platform
