// Registry access: the Win32 calls on Windows, an INI file per root in the per-user folder
// elsewhere.
#include "platform/registry.h"

#ifdef Q_OS_WIN
#include <QStringList>
#include <qt_windows.h>

#include <cstring>
#include <vector>
#else
#include <QFileInfo>
#include <QSettings>

#include "platform/app_paths.h"
#include "platform/ini_text.h"
#include "platform/user_data_dir.h"
#endif

namespace platform {

#ifdef Q_OS_WIN

namespace {

// Every root other than local_machine maps to HKEY_CURRENT_USER.
HKEY predefined_key(RegistryRoot root) {
    return root == RegistryRoot::local_machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Points into the text's own UTF-16 buffer, which ends in a terminator; wchar_t is 16 bits on
// Windows, so the cast holds. The pointer is good only while `text` lives unchanged.
const wchar_t* wide(const QString& text) {
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// Closes the key on every path out of a read or write.
class OpenKey {
public:
    OpenKey() = default;
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    // key_ stays null when the open or create call failed, so only a key that was really opened is
    // closed.
    ~OpenKey() {
        if (key_)
            RegCloseKey(key_);
    }
    // Handed to RegOpenKeyExW or RegCreateKeyExW, which store the opened key here.
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// A failed read carrying the system's message for the Win32 code.
RegistryRead failure(LONG code) {
    RegistryRead read;
    read.status = RegistryRead::Status::failed;
    read.error = qt_error_string(static_cast<int>(code));
    return read;
}

} // namespace

// A missing key or value returns a default RegistryRead, whose status is missing.
RegistryRead read_registry_value(RegistryRoot root, const QString& key_path,
                                 const QString& value_name) {
    OpenKey key;
    LONG rc = RegOpenKeyExW(predefined_key(root), wide(key_path), 0, KEY_READ, key.out());
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND)
        return {};
    if (rc != ERROR_SUCCESS)
        return failure(rc);

    DWORD type = 0;
    DWORD size = 0;
    std::vector<BYTE> buffer;
    // The value may grow between the size query and the read; ask again until it fits.
    for (;;) {
        // The query without a buffer only reports the type and the data size in bytes.
        rc = RegQueryValueExW(key.get(), wide(value_name), nullptr, &type, nullptr, &size);
        if (rc == ERROR_FILE_NOT_FOUND)
            return {};
        if (rc != ERROR_SUCCESS)
            return failure(rc);
        // Two spare wide characters so that string data always ends in a terminator.
        buffer.assign(size + 2 * sizeof(wchar_t), 0);
        // The spare bytes are not offered to the call, so a terminator-less string still ends in
        // zeros; ERROR_MORE_DATA means the value grew meanwhile.
        DWORD filled = size;
        rc = RegQueryValueExW(key.get(), wide(value_name), nullptr, &type, buffer.data(), &filled);
        if (rc == ERROR_MORE_DATA)
            continue;
        if (rc == ERROR_FILE_NOT_FOUND)
            return {};
        if (rc != ERROR_SUCCESS)
            return failure(rc);
        // Keeps the byte count actually written, which may be smaller than the size first
        // reported.
        size = filled;
        break;
    }

    RegistryRead read;
    read.status = RegistryRead::Status::found;
    const auto* chars = reinterpret_cast<const wchar_t*>(buffer.data());
    // Counted in wide characters, an odd trailing byte dropped: 10 bytes give 5 characters.
    const qsizetype length = static_cast<qsizetype>(size / sizeof(wchar_t));
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        QString text = QString::fromWCharArray(chars, length);
        // Stored strings usually carry their terminator: "abc" stored as 8 bytes reads as "abc\0",
        // then "abc".
        while (text.endsWith(QChar(0)))
            text.chop(1);
        read.data = text;
        break;
    }
    case REG_MULTI_SZ: {
        // "a\0b\0\0" splits into "a", "b", "", ""; dropping the empty items gives "a\nb". Empty
        // items between others are dropped as well.
        QStringList items = QString::fromWCharArray(chars, length).split(QChar(0));
        items.removeAll(QString());
        read.data = items.join(QLatin1Char('\n'));
        break;
    }
    case REG_DWORD: {
        DWORD number = 0;
        // Data shorter than the number type leaves it 0.
        if (size >= sizeof(number))
            std::memcpy(&number, buffer.data(), sizeof(number));
        read.data = QString::number(number);
        break;
    }
    case REG_QWORD: {
        unsigned long long number = 0;
        if (size >= sizeof(number))
            std::memcpy(&number, buffer.data(), sizeof(number));
        read.data = QString::number(number);
        break;
    }
    // Binary data and any other type end here.
    default:
        read.status = RegistryRead::Status::failed;
        read.error = QStringLiteral("the value does not hold text");
        break;
    }
    return read;
}

QString write_registry_string(RegistryRoot root, const QString& key_path, const QString& value_name,
                              const QString& value) {
    OpenKey key;
    LONG rc = RegCreateKeyExW(predefined_key(root), wide(key_path), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.out(), nullptr);
    if (rc != ERROR_SUCCESS)
        return qt_error_string(static_cast<int>(rc));
    // The count includes the terminator: "abc" is 4 characters, 8 bytes.
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    rc = RegSetValueExW(key.get(), wide(value_name), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(value.utf16()), bytes);
    if (rc != ERROR_SUCCESS)
        return qt_error_string(static_cast<int>(rc));
    return {};
}

#else

namespace {

// Key paths use backslashes as in the registry; QSettings groups use slashes.
QString settings_key(const QString& key_path, const QString& value_name) {
    // "Software\\Maker\\" with value "Id" becomes "Software/Maker/Id"; trailing separators are
    // dropped so no empty group appears.
    QString group = key_path;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    return group + QLatin1Char('/') + value_name;
}

} // namespace

QString registry_stand_in_file(RegistryRoot root) {
    // The file name depends only on the root; key paths become groups inside it.
    return join_path(roaming_app_data_dir(),
                     root == RegistryRoot::local_machine
                         ? QStringLiteral("registry-HKEY_LOCAL_MACHINE.ini")
                         : QStringLiteral("registry-HKEY_CURRENT_USER.ini"));
}

RegistryRead read_registry_value(RegistryRoot root, const QString& key_path,
                                 const QString& value_name) {
    const QString file = registry_stand_in_file(root);
    const QFileInfo info(file);
    // No file yet means nothing was ever written under this root: missing, not failed.
    if (!info.exists())
        return {};
    RegistryRead read;
    // A folder or unreadable file in its place fails rather than reading as empty.
    if (!info.isFile() || !info.isReadable()) {
        read.status = RegistryRead::Status::failed;
        read.error = QStringLiteral("access denied");
        return read;
    }
    QSettings settings(file, QSettings::IniFormat);
    // A malformed file reports FormatError here.
    if (settings.status() != QSettings::NoError) {
        read.status = RegistryRead::Status::failed;
        read.error = QStringLiteral("the registry file cannot be read");
        return read;
    }
    const QString key = settings_key(key_path, value_name);
    if (!settings.contains(key))
        return {};
    read.status = RegistryRead::Status::found;
    // An identifier written by hand may hold a comma; it is one value all the same.
    read.data = ini_text(settings.value(key));
    return read;
}

QString write_registry_string(RegistryRoot root, const QString& key_path, const QString& value_name,
                              const QString& value) {
    const QString file = registry_stand_in_file(root);
    const QFileInfo info(file);
    // A missing file is fine: QSettings creates it on sync. Something else standing there is
    // refused.
    if (info.exists() && !info.isFile())
        return QStringLiteral("access denied");
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(settings_key(key_path, value_name), value);
    // Writing now, instead of when `settings` is destroyed, lets the status below tell whether the
    // write worked.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return QStringLiteral("the registry file cannot be written");
    return {};
}

#endif

} // namespace platform
