// The error types of the fingerprint package; each carries only its message text.
#pragma once

#include "platform/errors.h"

#include <QString>

namespace fingerprinting {

// Base of the errors below.
class PackageError : public platform::Error {
public:
    using platform::Error::Error;
};

// The frames output directory passed to the frame extractor does not exist.
class FramesExtractorOutPutDirDoesNotExist : public PackageError {
public:
    using PackageError::PackageError;
};

// Base error for the FFmpeg software.
class FFmpegError : public PackageError {
public:
    using PackageError::PackageError;
};

// FFmpeg is either not installed or not in the executable path of the system.
class FFmpegNotFound : public FFmpegError {
public:
    using FFmpegError::FFmpegError;
    // No "ffmpeg" on the program search path, and no path given.
    static FFmpegNotFound not_on_search_path();
    // No file at `ffmpeg_path`.
    static FFmpegNotFound not_at(const QString& ffmpeg_path);
};

// FFmpeg failed to extract any frame at all. Maybe the input video is damaged or corrupt.
class FFmpegFailedToExtractFrames : public FFmpegError {
public:
    using FFmpegError::FFmpegError;
};

// Download output directory does not exist
class DownloadOutPutDirDoesNotExist : public PackageError {
public:
    using PackageError::PackageError;
};

// Download failed
class DownloadFailed : public PackageError {
public:
    using PackageError::PackageError;
};

class StoragePathDoesNotExist : public PackageError {
public:
    using PackageError::PackageError;
};

class DidNotSupplyPathOrUrl : public PackageError {
public:
    using PackageError::PackageError;
};

} // namespace fingerprinting
