// Fuzzes the per-user file with arbitrary content: reading gives a value or UserStoreError and
// nothing else; a write either keeps every member of the object it found (and adds its own),
// replaces content that is no JSON (at any depth, read whole) by its own member alone, or leaves
// the file byte for byte as it was.
#include "user_services/user_store.h"

#include "constants.h"
#include "json_text.h"

#include "fuzz_support.h"

#include <QFile>

namespace {

QString app_file;

QByteArray content_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    setenv("APPDATA", fuzz_support::private_folder("user_store").toUtf8().constData(), 1);
    ensure_appdata_folder_exists();
    app_file = APP_FILE();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray content = fuzz_support::bytes(data, size);
    {
        QFile file(app_file);
        fuzz_support::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate),
                              "the fuzz file can be written");
        file.write(content);
    }
    std::optional<nlohmann::ordered_json> before;
    bool readable = true;
    try {
        (void)get_appdata_value(QStringLiteral("user_id"));
        // The whole object as the store read it, when it is one; a file past the size bound is
        // not read at all.
        if (content.size() <= APP_FILE_SIZE_LIMIT)
            before = parse_json_text(std::string_view(content.constData(), content.size()));
    } catch (const UserStoreError&) {
        readable = false;
    }

    bool written = true;
    try {
        write_appdata_value(QStringLiteral("fuzz_member"), "written");
    } catch (const UserStoreError&) {
        written = false;
    }
    const QByteArray after = content_of(app_file);
    if (!written) {
        fuzz_support::require(after == content, "a refused write leaves the file as it was");
        return 0;
    }
    fuzz_support::require(readable, "a file that cannot be read is never replaced");
    std::optional<nlohmann::ordered_json> expected = before;
    if (!expected) {
        // Replaced: only content that is no JSON at any depth, and that was read whole. Stated
        // here apart from the store's own check: a NUL or a byte-order mark makes any text
        // no JSON, and the library's acceptor takes any depth.
        const bool no_json = content.contains('\0') || content.startsWith("\xEF\xBB\xBF") ||
                             !nlohmann::ordered_json::accept(content.begin(), content.end());
        fuzz_support::require(content.size() <= APP_FILE_SIZE_LIMIT && no_json,
                              "only content that is no JSON is replaced");
        expected = nlohmann::ordered_json::object();
    }
    fuzz_support::require(expected->is_object(), "only an object is rewritten");
    (*expected)["fuzz_member"] = "written";
    const std::optional<nlohmann::ordered_json> now =
        parse_json_text(std::string_view(after.constData(), after.size()));
    fuzz_support::require(now.has_value() && *now == *expected,
                          "a write keeps every member and adds its own");
    return 0;
}
