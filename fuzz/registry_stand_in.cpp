// Fuzzes the registry stand-in with an INI file of arbitrary bytes: a read gives a text or none
// and nothing else, and a text read and written back by the program reads back whole, commas
// included.
#include "constants.h"
#include "user_services/user_store.h"

#include "fuzz_support.h"

#include <QFile>

namespace {

QString ini_file;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    setenv("APPDATA", fuzz_support::private_folder("registry").toUtf8().constData(), 1);
    ini_file = platform::registry_stand_in_file(platform::RegistryRoot::current_user);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        QFile file(ini_file);
        fuzz_support::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate),
                              "the fuzz file can be written");
        file.write(fuzz_support::bytes(data, size));
    }
    for (const QString& name : {QStringLiteral("user_id"), QStringLiteral("client_id")}) {
        const std::optional<QString> value =
            get_registry_value(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, name);
        if (!value)
            continue;
        // Written back by the program, under a name of its own, it reads back whole.
        try {
            write_in_registry(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "fuzz_copy", *value);
        } catch (const RegistryError&) {
            continue;
        }
        fuzz_support::require(
            get_registry_value(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "fuzz_copy") == value,
            "a value written by the program reads back whole");
    }
    return 0;
}
