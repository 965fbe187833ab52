// Captures what this process writes to its standard output, for tests of console lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace test_support {

// Redirects file descriptor 1 into a temporary file while it lives.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    // Everything written so far, as written.
    QByteArray output();
    // Everything written so far, one entry per line (UTF-8).
    QStringList lines();

private:
    void restore();
    int saved_fd_ = -1;
    QString path_;
};

} // namespace test_support
