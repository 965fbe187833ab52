// Video download through the yt-dlp program, started directly with an argument list.
#include "fingerprinting/downloader.h"

#include "fingerprinting/exceptions.h"
#include "fingerprinting/utils.h"
#include "platform/child_process.h"

#include <QStandardPaths>

namespace fingerprinting {

// Constructing the object is the whole download: the folder is checked before yt-dlp is looked up,
// so a missing folder fails without any program being searched for or started.
Download::Download(const QString& video_url, const QString& folder, bool worst_format)
    : url(video_url), output_dir(folder), worst(worst_format) {
    if (!does_path_exists(output_dir)) {
        throw DownloadOutPutDirDoesNotExist(
            QStringLiteral("No directory found at '%1' for storing the downloaded video. Can not "
                           "download the video.")
                .arg(output_dir));
    }
    // An empty result here means no yt-dlp was found; download_video, not the constructor, turns
    // that into DownloadFailed.
    yt_dlp_path = QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    download_video();
}

void Download::download_video() {
    if (yt_dlp_path.isEmpty()) {
        throw DownloadFailed(
            QStringLiteral(
                "yt-dlp is not on the system path, so the video at '%1' could not be downloaded.")
                .arg(url));
    }
    // The output template is output_dir with the file name appended directly, so the folder needs
    // its trailing separator: "/tmp/dl/" gives "/tmp/dl/video_file.%(ext)s".
    QStringList arguments;
    // With `worst` set, yt-dlp gets the "worst" format selector; otherwise no -f is passed and
    // yt-dlp chooses the format itself.
    if (worst) {
        arguments << QStringLiteral("-f") << QStringLiteral("worst");
    }
    // Everything after "--" is an address, so an address can never pass for an option.
    arguments << QStringLiteral("-o") << output_dir + QStringLiteral("video_file.%(ext)s")
              << QStringLiteral("--") << url;
    const platform::ChildProcessResult result = platform::run_child_process(yt_dlp_path, arguments);
    if (!result.started) {
        throw DownloadFailed(platform::start_failure_text(result, yt_dlp_path));
    }
    const QString yt_dlp_output = platform::decoded_output(result.standard_output, yt_dlp_path);
    const QString yt_dlp_error = platform::decoded_output(result.standard_error, yt_dlp_path);
    // The exit status is not consulted: any file in the folder afterwards, even one that was
    // already there, counts as success, and the decoded streams serve only this message.
    if (get_list_of_all_files_in_dir(output_dir).isEmpty()) {
        throw DownloadFailed(QLatin1Char('\'') + yt_dlp_path +
                             QStringLiteral("' failed to download the video at") +
                             QStringLiteral(" '") + url + QStringLiteral("'.\n") + yt_dlp_output +
                             QLatin1Char('\n') + yt_dlp_error);
    }
}

} // namespace fingerprinting
