// File-system helpers shared by the frame extractor, the fingerprint, the downloader and the
// duration probe.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace fingerprinting {

// With a trailing "/" or backslash: is there a folder? Without: is there a regular file?
bool does_path_exists(const QString& path);

// Every entry of `directory` (files and folders), joined with it, in plain character order.
// Throws FileNotFoundError when the folder does not exist.
QStringList get_list_of_all_files_in_dir(const QString& directory);

// A new, uniquely named folder in the system temporary folder (`temp_root`) holding an empty
// "temp_storage_dir" (`path`). Returns (path, temp_root); throws SystemError when it cannot.
std::pair<QString, QString> create_and_return_temporary_directory();

// The image2 output pattern of the frame files in `output_dir`: the folder joined with
// `file_pattern`, every "%" of the folder doubled so that FFmpeg reads it as a plain character.
QString frame_file_pattern(const QString& output_dir, const QString& file_pattern);

// The FFmpeg on the program search path; FFmpegNotFound when there is none.
QString ffmpeg_from_search_path();

} // namespace fingerprinting
