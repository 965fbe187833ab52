// Console lines go to the standard output unbuffered, so that they survive an abrupt end.
#include "console_line.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

void write_console_line(const QString& line) {
    static QMutex mutex;
    const QByteArray bytes = line.toUtf8() + '\n';
    QMutexLocker lock(&mutex);
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}
