// Qt's own translation of its standard dialogs (file dialogs, message-box buttons), so that they
// speak the language of the program's windows.
#pragma once

#include <QLocale>

class QCoreApplication;

namespace platform {

// Installs Qt's translation of its base module for `locale` into `app`, from Qt's translation
// folder (Debian: /usr/share/qt6/translations) or, in a deployed program, from "translations"
// beside the executable. False when neither holds one; the dialogs then stay in English.
bool install_qt_translation(QCoreApplication& app, const QLocale& locale);

} // namespace platform
