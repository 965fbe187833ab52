// Fixed values of the comparison tool; values that depend on the program's folder, the user's
// environment or the deployment settings are functions of the same name.
#pragma once

#include <QString>

#include "platform/registry.h"

inline const QString APP_VERSION = QStringLiteral("1.0.0");

// What every call to the maker's server names itself by: "Varionne/" and APP_VERSION.
QByteArray USER_AGENT();

// https://<server host>/free_tools/Varionne/updates/update_info.json
QString UPDATE_CHECK_URL();

// The updater program in the program's own folder ("Updater.exe" on Windows).
QString UPDATER_PATH();

// FFmpeg in the folder "extensions" beside the program ("extensions\ffmpeg.exe" on Windows).
QString FFMPEG_PATH();

// The per-user folder of the program: the user's roaming application-data folder
// (APPDATA, else the user's configuration folder) joined with "BrantlowSoftware".
QString APP_FOLDER();

// APP_FOLDER() joined with "config"; the per-user JSON file, without extension.
QString APP_FILE();

inline const platform::RegistryRoot REGISTY_LOCAL_MACHINE = platform::RegistryRoot::local_machine;
inline const platform::RegistryRoot REGISTY_CURRENT_USER = platform::RegistryRoot::current_user;
inline const QString REGISTY_KEY_PATH = QStringLiteral("Software\\BrantlowSoftware");
