#include "platform/shell_identity.h"

#include <QMutex>
#include <QMutexLocker>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform {

namespace {
QMutex identity_mutex;
QString identity;
} // namespace

bool set_explicit_app_user_model_id(const QString& app_id) {
    {
        QMutexLocker lock(&identity_mutex);
        identity = app_id;
    }
#ifdef Q_OS_WIN
    // Looked up at run time: the call exists from Windows 7 on, and the program must still
    // start where it is missing.
    using SetIdFunction = HRESULT(WINAPI*)(PCWSTR);
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    if (!shell)
        return false;
    auto set_id = reinterpret_cast<SetIdFunction>(
        reinterpret_cast<void*>(GetProcAddress(shell, "SetCurrentProcessExplicitAppUserModelID")));
    const bool taken = set_id && SUCCEEDED(set_id(reinterpret_cast<PCWSTR>(app_id.utf16())));
    FreeLibrary(shell);
    return taken;
#else
    // No shell here groups windows by such an identity; keeping it is all there is to do.
    return true;
#endif
}

QString explicit_app_user_model_id() {
    QMutexLocker lock(&identity_mutex);
    return identity;
}

} // namespace platform
