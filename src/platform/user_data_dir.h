// The per-user application-data folder.
#pragma once

#include <QString>

namespace platform {

// The user's roaming application-data folder: the environment variable APPDATA exactly as
// given where it is set and not empty, else the user's configuration folder
// (~/.config on Linux).
QString roaming_app_data_dir();

} // namespace platform
