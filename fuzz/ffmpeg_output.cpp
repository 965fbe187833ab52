// Fuzzes the readers of FFmpeg's output with arbitrary bytes, as a video's own tags can bring
// any into it: the crop values and their vote, the duration and the version line. Each read
// gives its value or none; whatever is found has the form the extraction relies on.
#include "fingerprinting/duration_probe.h"
#include "fingerprinting/framesextractor.h"
#include "platform/child_process.h"

#include "fuzz_support.h"

#include <QRegularExpression>

#include <cmath>

using fingerprinting::FramesExtractor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        platform::decoded_output_with_replacements(fuzz_support::bytes(data, size));
    static const QRegularExpression crop_form(
        QStringLiteral("^crop=[0-9]{1,4}:[0-9]{1,4}:[0-9]{1,4}:[0-9]{1,4}$"));
    const QStringList values = FramesExtractor::find_crop_values(text);
    for (const QString& value : values)
        fuzz_support::require(crop_form.match(value).hasMatch(), "a crop value has its form");
    const std::optional<QString> winner = FramesExtractor::most_frequent(values);
    fuzz_support::require(winner.has_value() == !values.isEmpty(), "a vote needs a value");
    if (winner)
        fuzz_support::require(values.contains(*winner), "the vote picks a value seen");
    const QString filter = FramesExtractor::crop_filter_text(winner);
    fuzz_support::require(filter == QStringLiteral(" ") || filter == " -vf " + *winner + " ",
                          "the crop text has its form");

    if (const std::optional<double> seconds = fingerprinting::duration_in_text(text))
        fuzz_support::require(std::isfinite(*seconds) && *seconds >= 0 &&
                                  *seconds < 1000.0 * 3600.0,
                              "a duration is under 1,000 hours");
    (void)text.contains(QLatin1String("ffmpeg version"));
    return 0;
}
