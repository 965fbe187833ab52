// The fingerprint package's error types.
#include "fingerprinting/exceptions.h"

namespace fingerprinting {

// These are two fixed messages for the two ways FFmpeg can be missing; the search-path message
// also points to the ffmpeg_path parameter.
FFmpegNotFound FFmpegNotFound::not_on_search_path() {
    return FFmpegNotFound(
        QStringLiteral("FFmpeg is not on the system path. Install FFmpeg and add it to the path.Or "
                       "you can also pass the path via the 'ffmpeg_path' parameter."));
}

// The message names the path that was given.
FFmpegNotFound FFmpegNotFound::not_at(const QString& ffmpeg_path) {
    return FFmpegNotFound(QStringLiteral("FFmpeg not found at '%1'.").arg(ffmpeg_path));
}

} // namespace fingerprinting
