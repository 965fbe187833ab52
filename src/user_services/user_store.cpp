// The per-user store: every call reads the file or the registry afresh; nothing is cached.
#include "user_services/user_store.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "constants.h"
#include "json_text.h"
#include "platform/text_encoding.h"

namespace {

using Json = nlohmann::ordered_json;

// What the per-user file holds as far as it can be read.
struct FileContent {
    bool exists = false;
    bool is_blank = false;      // empty or only white space
    std::optional<Json> parsed; // set when the content is valid JSON
};

FileContent read_file() {
    const QString path = APP_FILE();
    FileContent content;
    QFile file(path);
    if (!file.exists())
        return content;
    content.exists = true;
    if (!file.open(QIODevice::ReadOnly))
        throw UserStoreError("the per-user file cannot be opened: " +
                             file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw UserStoreError("the per-user file cannot be read: " +
                             file.errorString().toStdString());
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!platform::is_valid_utf8(text))
        throw UserStoreError("the per-user file is not UTF-8 text");
    content.is_blank = bytes.trimmed().isEmpty();
    std::optional<Json> parsed = parse_json_text(text);
    if (parsed) {
        if (!parsed->is_object())
            throw UserStoreError("the per-user file does not hold a JSON object");
        content.parsed = std::move(parsed);
    }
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
    Json map = Json::object();
    if (content.parsed)
        map = *content.parsed;
    else if (content.exists && !content.is_blank)
        // Text that does not parse may still hold the installation's identifiers; keep it.
        throw UserStoreError("the per-user file is not valid JSON; it is left as it is");
    map[value_name.toStdString()] = value;

    std::string text;
    try {
        text = to_json_file_text(map);
    } catch (const JsonTextError& error) {
        throw UserStoreError(error.what());
    }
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
