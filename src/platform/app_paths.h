// Where the program's helper programs live: beside the executable, never in the working folder.
#pragma once

#include <QString>

namespace platform {

// The folder of the running executable (needs a QCoreApplication).
QString application_dir();

// The executable file name of a helper program on this platform ("ffmpeg.exe" on Windows).
QString executable_name(const QString& base_name);

// "extensions/ffmpeg(.exe)" in the program's own folder.
QString ffmpeg_program_path();

} // namespace platform
