// This process's peak resident memory, as the kernel keeps it.
#pragma once

#include <QtGlobal>

namespace test_support {

// The high-water mark of this process's resident memory (VmHWM), in bytes; 0 where the system
// does not tell it.
qint64 peak_resident_bytes();

// Sets the high-water mark back to the memory resident now, so that the next reading is the peak
// of what came after; false where the system cannot.
bool reset_peak_resident_bytes();

} // namespace test_support
