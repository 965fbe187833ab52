// Fetches a video from a web address into a folder with yt-dlp (smallest format by default).
#pragma once

#include <QString>

namespace fingerprinting {

class Download {
public:
    // Constructing the object is the download. `output_dir` must be an existing folder written
    // with its trailing separator (else DownloadOutPutDirDoesNotExist); the video lands there as
    // "video_file.<ext>". Throws DownloadFailed when the folder is still empty afterwards.
    Download(const QString& url, const QString& output_dir, bool worst = true);

    QString url;
    QString output_dir;
    bool worst = true;
    QString yt_dlp_path;

    void download_video();
};

} // namespace fingerprinting
