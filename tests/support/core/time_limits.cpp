/*
 * Scales every test wait by the build's factor, which is given in thousandths so that 1.5 arrives
 * as 1500.
 */
#include "support/core/time_limits.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace test_support {

double time_scale() {
    return VARIONNE_TEST_TIME_SCALE_THOUSANDTHS / 1000.0;
}

std::chrono::milliseconds time_limit(std::chrono::milliseconds base) {
    return std::chrono::milliseconds(time_limit_ms(static_cast<int>(base.count())));
}

// Rounds up and saturates: 2500 ms at 1.5 gives 3750, and any product past INT_MAX gives INT_MAX.
int time_limit_ms(int base_ms) {
    const double scaled = std::ceil(base_ms * time_scale());
    return static_cast<int>(std::clamp(scaled, 0.0, static_cast<double>(INT_MAX)));
}

int window_limit_ms() {
    return time_limit_ms(10000);
}

int event_limit_ms() {
    return time_limit_ms(10000);
}

} // namespace test_support
