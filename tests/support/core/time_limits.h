// How long a test waits for what must happen: every such limit is a figure chosen for a machine
// under a load of three times its processors, times the one scale the build was configured with
// (VARIONNE_TEST_TIME_SCALE; cmake/Varionne.cmake scales Qt Test's and CTest's limits by the same
// figure). A limit kept short on purpose, to make the code under test time out, is not scaled:
// it belongs to that call alone.
#pragma once

#include <chrono>

namespace test_support {

// The configured scale, 1 unless the build was given another.
double time_scale();

// `base` times the scale.
std::chrono::milliseconds time_limit(std::chrono::milliseconds base);
// The same in whole milliseconds, for Qt's waits (QTRY_*_WITH_TIMEOUT, QProcess, QThread).
int time_limit_ms(int base_ms);

// How long a test waits for a window to be exposed or made active, and for what an event it
// sent brings about (QTRY_VERIFY and QTest::qWaitFor wait 5 s of their own).
int window_limit_ms();
int event_limit_ms();

} // namespace test_support
