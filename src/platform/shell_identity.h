// The process's taskbar identity (the shell's explicit AppUserModelID on Windows).
#pragma once

#include <QString>

namespace platform {

// Sets the explicit identity under which the shell groups the program's windows, when the
// system offers it. Returns true when the system took it. Elsewhere the identity is only kept.
bool set_explicit_app_user_model_id(const QString& app_id);

// The identity last set by this process, or an empty text.
QString explicit_app_user_model_id();

} // namespace platform
