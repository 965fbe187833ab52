// How FFmpeg is told to read the watermark file so that it lasts the whole copy and is read as the
// one file it names.
#pragma once

#include <QString>
#include <QStringList>

namespace video_processing {

// The options that go before the watermark's "-i", chosen by the file's first bytes (its name
// does not count, so a JPEG named .png is read as a JPEG):
// - a still picture (PNG, JPEG, BMP, WebP, TIFF): "-loop" "1" "-f" "image2" "-pattern_type"
//   "none" "-c:v" and its decoder. The picture repeats at the image level: "-stream_loop" gives
//   only one frame of a JPEG that FFmpeg reads with its image2 reader, and the overlay then ends
//   the copy's picture. "none" keeps a name holding "%d" or "*" from being read as a sequence.
// - a GIF, or a PNG with animation frames: "-stream_loop" "-1" "-f" "gif" (or "apng"), so that
//   its frames keep moving for the whole copy.
// - anything else, and a file that cannot be read: "-stream_loop" "-1", FFmpeg finding the format.
QStringList watermark_input_options(const QString& path);

} // namespace video_processing
