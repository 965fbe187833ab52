// Fuzzes the dotted version comparison of the update check with two texts (split at the first
// line break): no version is newer than itself, and of two versions at most one is the newer.
#include "user_services/startup_check.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = fuzz_support::bytes(data, size);
    const qsizetype line_break = input.indexOf('\n');
    const QString first = QString::fromUtf8(line_break < 0 ? input : input.left(line_break));
    const QString second =
        QString::fromUtf8(line_break < 0 ? QByteArray("1.0.0") : input.mid(line_break + 1));
    const std::optional<bool> newer = is_newer_version(first, second);
    const std::optional<bool> older = is_newer_version(second, first);
    fuzz_support::require(newer.has_value() == older.has_value(), "both ways need two versions");
    if (newer)
        fuzz_support::require(!(*newer && *older), "at most one of two versions is the newer");
    fuzz_support::require(newer.has_value() ==
                              (parse_dotted_version(first) && parse_dotted_version(second)),
                          "a comparison needs two versions");
    if (parse_dotted_version(first))
        fuzz_support::require(is_newer_version(first, first) == false,
                              "no version is newer than itself");
    return 0;
}
