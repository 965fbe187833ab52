// RLGDCF ("Relative Luminance gradient and Dominant Color of Frames"): a video as one letter
// per second, the frame's dominant colour, upper case where the frame is darker than the last.
#pragma once

#include "fingerprinting/lanczos_resampler.h"
#include "platform/stop_callbacks.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace fingerprinting {

inline const QString TITLE = QStringLiteral("fingerprinting");
inline const QString VERSION = QStringLiteral("0.0.3");
inline const QString STATUS = QStringLiteral("production");

class VideoFingerprint {
public:
    // Everything happens here, in a fresh temporary folder that is gone again afterwards, on
    // success, failure and stop alike. Only local files are fingerprinted: a `url` alone is
    // refused. `stop_requested` (true = stop) is polled during the FFmpeg runs and between
    // frames; a stop throws FingerprintStopped.
    VideoFingerprint(const QString& ffmpeg_path, const std::optional<QString>& path = std::nullopt,
                     const std::optional<QString>& url = std::nullopt,
                     platform::StopRequestedCallback stop_requested = {});

    std::optional<QString> path;
    std::optional<QString> url;
    QString fingerprint;
    QString luminance_fingerprint;
    QString chrominance_fingerprint;
    QString video_path;
    QString ffmpeg_path;
    QString task_uid;
    std::optional<QString> base_storage_path;
    QString temp_root;
    QString storage_path;
    QString frames_dir;
    // Full paths of the frame files, in frame order (they no longer exist once constructed).
    QStringList frames;
    int previous_color = 0;

    // The brightness (0..255) of the image reduced to width x height by Lanczos resampling of
    // its ITU-R 601-2 luminance; the value of the first pixel.
    static int image_luminance(const QString& image_path, int width = 1, int height = 1);
    // 1 when the frame is darker than the previous one, else 0; remembers this frame.
    int color_case(const QString& image_path);
    // 20 characters of A-Z, a-z, 0-9 from the system's secure random source.
    static QString get_task_uid();

private:
    static int luminance_of(const SampleImage& image, int width, int height);
    int color_case_of(const SampleImage& image);
    void create_required_dirs_and_check_for_errors();
    void generate_fingerprint();

    platform::StopRequestedCallback stop_requested_;
};

} // namespace fingerprinting
