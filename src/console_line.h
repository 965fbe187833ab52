// Single lines for the console, the program's only trace of background failures.
#pragma once

#include <QString>

// Writes `line` and a line break to the standard output as UTF-8 and flushes it. Any thread;
// lines from different threads never interleave.
void write_console_line(const QString& line);
