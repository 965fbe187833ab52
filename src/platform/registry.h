// String values in the Windows registry; on other systems a per-user INI file stands in for it.
#pragma once

#include <QString>

namespace platform {

// The predefined keys the program addresses values under.
enum class RegistryRoot { current_user, local_machine };

// What one read of a value found.
struct RegistryRead {
    enum class Status { found, missing, failed };
    Status status = Status::missing;
    QString data;  // the value's data as text, when found
    QString error; // what the registry reported, when failed
};

// Opens `key_path` under `root` for reading only and queries `value_name`. A missing key and
// a missing value are `missing`; every other refusal is `failed`. String data is returned as
// is, numbers in decimal, lists of strings one per line; other data types are `failed`.
RegistryRead read_registry_value(RegistryRoot root, const QString& key_path,
                                 const QString& value_name);

// Creates `key_path` under `root` when missing and stores `value` as a string value.
// Returns an empty text on success, else the registry's error text.
QString write_registry_string(RegistryRoot root, const QString& key_path, const QString& value_name,
                              const QString& value);

#ifndef Q_OS_WIN
// The INI file that holds the stand-in values of `root` (in the per-user folder).
QString registry_stand_in_file(RegistryRoot root);
#endif

} // namespace platform
