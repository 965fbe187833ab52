// Small per-user values: the JSON file APP_FILE and string values of the registry.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

#include "platform/errors.h"
#include "platform/registry.h"

// The per-user file or its folder cannot be read or written, or the file holds something the
// store will not overwrite (not UTF-8, JSON that is not an object or is nested past the reader's
// bound, more than the reader reads, not a regular file).
class UserStoreError : public platform::Error {
public:
    using platform::Error::Error;
};

// A registry read or write that the registry refused for another reason than a missing key or
// value.
class RegistryError : public platform::Error {
public:
    using platform::Error::Error;
};

// The per-user file holds two short identifiers; a longer one is not the program's.
inline constexpr qint64 APP_FILE_SIZE_LIMIT = 1024 * 1024;

// The member `value_name` of the per-user file; no value when the file does not exist, is not
// valid JSON (nested deeper than JSON_NESTING_LIMIT or holding a NUL included), is longer than
// APP_FILE_SIZE_LIMIT, lacks the member or holds null for it, and when what stands there is not a
// regular file (a device, a pipe, a folder, or a link to one), which is never opened. Throws
// UserStoreError when the file cannot be opened, is not UTF-8 or is valid JSON but not an object.
// Creates nothing.
std::optional<nlohmann::ordered_json> get_appdata_value(const QString& value_name);

// Sets `value_name` to `value` in the per-user file, keeping the other members and their order
// (a new member goes last). The file is replaced as a whole and atomically; a link to it is
// written through. A regular file whose content is no JSON at all (empty, cut short, garbage, a
// byte-order mark, a NUL) is replaced by an object that holds only `value`. Throws
// UserStoreError, leaving the entry as it was, when it is not a regular file, is not UTF-8, or
// holds or may hold JSON the store cannot keep whole: JSON that is not an object, JSON nested
// deeper than JSON_NESTING_LIMIT, a file longer than APP_FILE_SIZE_LIMIT; nor is a file written
// that would be longer than APP_FILE_SIZE_LIMIT.
void write_appdata_value(const QString& value_name, const nlohmann::ordered_json& value);

// Creates APP_FOLDER with every missing folder above it. Throws UserStoreError.
void ensure_appdata_folder_exists();

// The text of the value, or no value when the key or the value is missing or the read is refused.
std::optional<QString> get_registry_value(platform::RegistryRoot root, const QString& key_path,
                                          const QString& value_name);

// True when the key holds the value, false when the key or value is missing. Throws RegistryError.
bool registry_value_exists(platform::RegistryRoot root, const QString& key_path,
                           const QString& value_name);

// Creates the key when missing and stores `value_string` as a string value. Throws RegistryError.
void write_in_registry(platform::RegistryRoot root, const QString& key_path,
                       const QString& value_name, const QString& value_string);
