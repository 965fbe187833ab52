// How FFmpeg is told to read the watermark file so that it lasts the whole copy and is read as the
// one file it names, and the check that FFmpeg decodes a picture from it at all.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>

namespace video_processing {

struct WatermarkInput {
    // The options that go before the watermark's "-i".
    QStringList options;
    // The size of the first picture FFmpeg decodes from the file; nothing when FFmpeg could not
    // be asked.
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
};

// The watermark's options, chosen by the file's first bytes (its name does not count, so a JPEG
// named .png is read as a JPEG), which are read from a regular file only and without waiting (a
// pipe put in the file's place is refused):
// - a still picture (PNG, JPEG, BMP, WebP, TIFF): "-loop" "1" "-f" "image2" "-pattern_type"
//   "none" "-c:v" and its decoder. The picture repeats at the image level: "-stream_loop" gives
//   only one frame of a picture that FFmpeg reads with its image2 reader, and the overlay then
//   ends the copy's picture. "none" keeps a name holding "%d" or "*" from being read as a
//   sequence.
// - a GIF, or a PNG with animation frames: "-stream_loop" "-1" "-f" "gif" (or "apng"), so that
//   its frames keep moving for the whole copy.
// - anything else as FFmpeg reads it: a picture that FFmpeg's image2 reader takes (an SVG, say)
//   like a still picture but with the decoder its name gives, and everything else (a video)
//   with "-stream_loop" "-1".
// Then `program` (FFmpeg) decodes one picture of the file with these options, within
// `time_limit`. A file from which it decodes none (cut short, damaged, no picture at all) would
// make the looped input re-read it for ever, so it throws CommandBuildError naming `key`, as a
// file that is not a regular one does. When `program` cannot be started the options stand
// unchecked: the render fails then anyway.
WatermarkInput watermark_input(const QString& program, const QString& path, const QString& key,
                               std::chrono::milliseconds time_limit = std::chrono::seconds(20));

} // namespace video_processing
