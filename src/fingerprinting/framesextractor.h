// Turns a local video into a folder of 64x64 JPEG frames with FFmpeg, after cutting off the
// black bars that twelve cropdetect probes agree on most often.
#pragma once

#include "platform/stop_callbacks.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace fingerprinting {

class FramesExtractor {
public:
    // Constructing the object is the extraction: checks the video, checks FFmpeg (looked up on
    // the program search path when `ffmpeg_path` is empty or absent), probes the crop and writes
    // "video_frame_%07d.jpeg" files into `output_dir`. `stop_requested` (true = stop) is polled
    // while each FFmpeg run goes on; a stop ends the run and throws FingerprintStopped.
    FramesExtractor(const QString& video_path, const QString& output_dir, double interval = 1,
                    const std::optional<QString>& ffmpeg_path = std::nullopt,
                    platform::StopRequestedCallback stop_requested = {});

    QString video_path;
    QString output_dir;
    double interval = 1;
    QString ffmpeg_path;

    void _check_ffmpeg();

    // " -vf <crop value> " for the most frequent crop value of the probes, else " ".
    static QString detect_crop(const std::optional<QString>& video_path = std::nullopt,
                               int frames = 3,
                               const std::optional<QString>& ffmpeg_path = std::nullopt,
                               const platform::StopRequestedCallback& stop_requested = {});

    void extract();

    // Seconds from the start at which the crop probes look.
    static const QList<int> time_start_list;
    // FFmpeg's arguments (after the program) for one crop probe. The video's path is made
    // absolute (ffmpeg_input_path).
    static QStringList crop_probe_arguments(const QString& video_path, int start_time, int frames);
    // FFmpeg's arguments (after the program) for the extraction, the video's path made absolute
    // and the frame file pattern in `output_dir` (frame_file_pattern).
    static QStringList extraction_arguments(const QString& video_path,
                                            const std::optional<QString>& crop_value,
                                            double interval, const QString& output_dir);
    // Every crop value in `text`, left to right.
    static QStringList find_crop_values(const QString& text);
    // The value seen most often; on equal counts the one seen first. None for an empty list.
    static std::optional<QString> most_frequent(const QStringList& values);
    // The most frequent crop value of the probes, if any probe reported one.
    static std::optional<QString>
    detect_crop_value(const std::optional<QString>& video_path, int frames,
                      const std::optional<QString>& ffmpeg_path,
                      const platform::StopRequestedCallback& stop_requested = {});
    // The extraction's crop filter for a crop value: "-vf" and the value, or nothing without one.
    static QStringList crop_filter_arguments(const std::optional<QString>& crop_value);
    // The same as text, in the form detect_crop gives it: " -vf <value> ", or " ".
    static QString crop_filter_text(const std::optional<QString>& crop_value);

private:
    platform::StopRequestedCallback stop_requested_;
};

} // namespace fingerprinting
