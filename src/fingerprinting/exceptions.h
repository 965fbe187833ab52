// The error types of the fingerprint package; each carries only its message text.
#pragma once

#include <QString>

#include <stdexcept>

namespace fingerprinting {

// Base of the errors below; what() holds the message as UTF-8.
class PackageError : public std::runtime_error {
public:
    explicit PackageError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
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
