// The per-user store: every call reads the file or the registry afresh; nothing is cached.
#include "user_services/user_store.h"

#include <QDir>
#include <QSaveFile>

#include "constants.h"
#include "json_text.h"
#include "platform/regular_file.h"
#include "platform/text_encoding.h"

namespace {

using Json = nlohmann::ordered_json;

// What the per-user file holds as far as it can be read.
struct FileContent {
    std::optional<Json> parsed; // set when the content is a JSON object
    std::string refusal;        // why a write must leave the entry alone, when it must
};

FileContent read_file() {
    FileContent content;
    const platform::RegularFileRead read =
        platform::read_regular_file(APP_FILE(), APP_FILE_SIZE_LIMIT);
    using Status = platform::RegularFileRead::Status;
    switch (read.status) {
    case Status::missing:
        return content;
    case Status::failed:
        throw UserStoreError("the per-user file cannot be read: " + read.error.toStdString());
    case Status::not_regular:
        // Holds nothing this run can use, and a write must not replace it: a device node or a
        // pipe replaced by a file is a broken system, a folder may hold anything.
        content.refusal = "the per-user file is not a regular file";
        return content;
    case Status::too_large:
        // Unread, it may still be JSON: another of the maker's programs may keep its own members
        // here beside the identifiers, and a write must not drop them.
        content.refusal = "the per-user file is larger than the program reads";
        return content;
    case Status::read:
        break;
    }
    const QByteArray& bytes = read.bytes;
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!platform::is_valid_utf8(text))
        throw UserStoreError("the per-user file is not UTF-8 text");
    // Content that is no JSON (empty, cut short, a byte-order mark, a NUL) holds nothing, and a
    // write replaces it: left alone, it would cost every start the server calls. JSON nested
    // deeper than the reader goes holds nothing this run can use, but it is someone's, so it is
    // left as it is.
    std::optional<Json> parsed = parse_json_text(text);
    if (!parsed && is_json_text(text))
        content.refusal = "the per-user file holds JSON nested deeper than the program reads";
    if (parsed && !parsed->is_object())
        throw UserStoreError("the per-user file does not hold a JSON object");
    content.parsed = std::move(parsed);
    return content;
}

} // namespace

std::optional<nlohmann::ordered_json> get_appdata_value(const QString& value_name) {
    const FileContent content = read_file();
    if (!content.parsed)
        return std::nullopt;
    const auto member = content.parsed->find(value_name.toStdString());
    if (member == content.parsed->end() || member->is_null())
        return std::nullopt;
    return *member;
}

void write_appdata_value(const QString& value_name, const nlohmann::ordered_json& value) {
    ensure_appdata_folder_exists();
    const FileContent content = read_file();
    if (!content.refusal.empty())
        throw UserStoreError(content.refusal + "; it is left as it is");
    Json map = content.parsed.value_or(Json::object());
    map[value_name.toStdString()] = value;

    std::string text;
    try {
        text = to_json_file_text(map);
    } catch (const JsonTextError& error) {
        throw UserStoreError(error.what());
    }
    // A file that the next read would count as damaged is not written.
    if (static_cast<qint64>(text.size()) > APP_FILE_SIZE_LIMIT)
        throw UserStoreError("the per-user file would be larger than any the program reads");
    // A link to the file is written through: QSaveFile replaces the file the link leads to.
    QSaveFile file(APP_FILE());
    if (!file.open(QIODevice::WriteOnly))
        throw UserStoreError("the per-user file cannot be written: " +
                             file.errorString().toStdString());
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit())
        throw UserStoreError("the per-user file cannot be written: " +
                             file.errorString().toStdString());
}

void ensure_appdata_folder_exists() {
    const QString folder = APP_FOLDER();
    if (!QDir().mkpath(folder))
        throw UserStoreError("the per-user folder cannot be created: " + folder.toStdString());
}

std::optional<QString> get_registry_value(platform::RegistryRoot root, const QString& key_path,
                                          const QString& value_name) {
    const platform::RegistryRead read = platform::read_registry_value(root, key_path, value_name);
    if (read.status != platform::RegistryRead::Status::found)
        return std::nullopt;
    return read.data;
}

bool registry_value_exists(platform::RegistryRoot root, const QString& key_path,
                           const QString& value_name) {
    const platform::RegistryRead read = platform::read_registry_value(root, key_path, value_name);
    if (read.status == platform::RegistryRead::Status::failed)
        throw RegistryError(read.error.toStdString());
    return read.status == platform::RegistryRead::Status::found;
}

void write_in_registry(platform::RegistryRoot root, const QString& key_path,
                       const QString& value_name, const QString& value_string) {
    const QString error = platform::write_registry_string(root, key_path, value_name, value_string);
    if (!error.isEmpty())
        throw RegistryError(error.toStdString());
}
