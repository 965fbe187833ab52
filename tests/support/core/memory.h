// This process's peak resident memory, as the kernel keeps it.
#pragma once

#include <QtGlobal>

#include <optional>

namespace test_support {

// The high-water mark of this process's resident memory (VmHWM), in bytes; nothing where the
// system does not tell it (no /proc/self/status, or no VmHWM line in it). A bound on memory must
// then fail or skip, saying so: a figure of 0 would pass every bound.
std::optional<qint64> peak_resident_bytes();

// Sets the high-water mark back to the memory resident now, so that the next reading is the peak
// of what came after; false where the system cannot, or refused the request.
bool reset_peak_resident_bytes();

// Why a memory bound cannot be checked here, for the failure message.
inline constexpr const char* PEAK_UNKNOWN =
    "this system does not tell the peak resident memory (VmHWM in /proc/self/status)";

} // namespace test_support
