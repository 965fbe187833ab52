// The one root of every error type this program raises, so a thread boundary can catch one
// type and still keep the reason.
#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// what() holds the message as UTF-8; message() gives it back as text.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    explicit Error(const std::string& message);
    explicit Error(const char* message);
    QString message() const;
};

// The reason of any exception as one line of text, for the console line a thread boundary
// writes ("unknown error" for a value that is no std::exception).
QString describe_exception(const std::exception_ptr& error);

} // namespace platform
