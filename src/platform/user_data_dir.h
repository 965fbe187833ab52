// The per-user application-data folder and the path joining rule used below it.
#pragma once

#include <QString>

namespace platform {

// The user's roaming application-data folder: the environment variable APPDATA exactly as
// given where it is set and not empty, else the user's configuration folder
// (~/.config on Linux).
QString roaming_app_data_dir();

// Appends `name` after one separator of this platform ("\" on Windows, "/" elsewhere);
// no second separator is added when `folder` already ends in one.
QString join_path(const QString& folder, const QString& name);

} // namespace platform
