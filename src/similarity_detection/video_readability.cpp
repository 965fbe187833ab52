// The one-picture FFmpeg probe that tells a readable video from a file that is none.
#include "similarity_detection/video_readability.h"

#include "platform/app_paths.h"
#include "platform/child_process.h"

#include <QByteArrayList>
#include <QStringList>

namespace similarity_detection {

namespace {

// One checksum line on standard output per decoded picture, after a few "#" comment lines. The
// path is made absolute, so that a relative "-" or "concat:..." is read as the file it names.
QStringList readability_probe_arguments(const QString& video_path) {
    return {QStringLiteral("-v"),        QStringLiteral("error"),
            QStringLiteral("-i"),        platform::ffmpeg_input_path(video_path),
            QStringLiteral("-map"),      QStringLiteral("0:v:0"),
            QStringLiteral("-frames:v"), QStringLiteral("1"),
            QStringLiteral("-f"),        QStringLiteral("framecrc"),
            QStringLiteral("-")};
}

} // namespace

VideoReadability probe_video_readability(const QString& ffmpeg_path, const QString& video_path,
                                         const platform::StopRequestedCallback& stop_requested) {
    platform::ChildProcessOptions options;
    options.stop_requested = stop_requested;
    const platform::ChildProcessResult result =
        platform::run_child_process(ffmpeg_path, readability_probe_arguments(video_path), options);
    if (!result.started || result.stopped) {
        return VideoReadability::unknown;
    }
    if (!result.normal_exit || result.exit_code != 0) {
        return VideoReadability::unreadable;
    }
    for (const QByteArray& line : result.standard_output.split('\n')) {
        const QByteArray text = line.trimmed();
        if (!text.isEmpty() && !text.startsWith('#')) {
            return VideoReadability::readable;
        }
    }
    return VideoReadability::unreadable;
}

UnreadableVideos find_unreadable_videos(const QString& ffmpeg_path, const QString& original_video,
                                        const QString& copy_video_path,
                                        const platform::StopRequestedCallback& stop_requested) {
    const bool original = probe_video_readability(ffmpeg_path, original_video, stop_requested) ==
                          VideoReadability::unreadable;
    const bool copy = probe_video_readability(ffmpeg_path, copy_video_path, stop_requested) ==
                      VideoReadability::unreadable;
    if (original && copy) {
        return UnreadableVideos::both;
    }
    if (original) {
        return UnreadableVideos::original;
    }
    return copy ? UnreadableVideos::copy : UnreadableVideos::none;
}

} // namespace similarity_detection
