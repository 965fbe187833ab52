// Fuzzes the JSON text reader and both writers with arbitrary bytes: whatever the reader takes,
// each writer writes (unless it holds a number that is not finite) and the reader reads back as
// the same value; the one-line form is pure ASCII.
#include "json_text.h"

#include "fuzz_support.h"

#include <cmath>
#include <string_view>

namespace {

using Json = nlohmann::ordered_json;

bool holds_a_number_that_is_not_finite(const Json& value) {
    if (value.is_number_float())
        return !std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const Json& element : value)
            if (holds_a_number_that_is_not_finite(element))
                return true;
    }
    return false;
}

void round_trip(const Json& value, std::string (*write)(const Json&), bool ascii_only) {
    std::string text;
    try {
        text = write(value);
    } catch (const JsonTextError&) {
        fuzz_support::require(holds_a_number_that_is_not_finite(value),
                              "a value the reader took is refused by a writer");
        return;
    }
    if (ascii_only) {
        for (const char c : text)
            fuzz_support::require(static_cast<unsigned char>(c) < 0x80,
                                  "the one-line form is pure ASCII");
    }
    const std::optional<Json> again = parse_json_text(text);
    fuzz_support::require(again.has_value(), "what a writer wrote reads back");
    fuzz_support::require(*again == value, "what a writer wrote reads back as the same value");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string reason;
    const std::optional<Json> value = parse_json_text(text, &reason);
    if (!value) {
        fuzz_support::require(!reason.empty(), "a refused text has a reason");
        return 0;
    }
    round_trip(*value, &to_json_line, true);
    round_trip(*value, &to_json_file_text, false);
    return 0;
}
