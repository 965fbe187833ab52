// Developer switches, fixed when the program is built (CMake options TEST_MODE and DEBUG_FFMPEG).
#pragma once

// Skips the update check and the usage-event thread; the main window then never waits for
// queued usage events when it closes.
inline constexpr bool TEST_MODE = VARIONNE_TEST_MODE != 0;

// Echoes every line FFmpeg writes to its error stream to the standard output.
inline constexpr bool DEBUG_FFMPEG = VARIONNE_DEBUG_FFMPEG != 0;
