// The video fingerprint: frames from FFmpeg, one classified letter each, in a temporary folder.
#include "fingerprinting/rlgdcf_fingerprint.h"

#include "dominant_color/dominantcolor.h"
#include "fingerprinting/exceptions.h"
#include "fingerprinting/frame_image.h"
#include "fingerprinting/framesextractor.h"
#include "fingerprinting/lanczos_resampler.h"
#include "fingerprinting/system_errors.h"
#include "fingerprinting/utils.h"
#include "platform/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <stdexcept>

namespace fingerprinting {

namespace {

// An absent value and an empty string count alike, so a path of "" is treated as not given.
bool is_blank(const std::optional<QString>& text) {
    return !text || text->isEmpty();
}

} // namespace

VideoFingerprint::VideoFingerprint(const QString& ffmpeg, const std::optional<QString>& video,
                                   const std::optional<QString>& web_address,
                                   platform::StopRequestedCallback stop_requested)
    : path(video), url(web_address), ffmpeg_path(ffmpeg),
      stop_requested_(std::move(stop_requested)) {
    // The identifier must exist before the folders are made, since storage_path is joined from it.
    task_uid = get_task_uid();
    // Runs before the try block, so on a failed mkpath it removes the temporary folder itself
    // before throwing.
    create_required_dirs_and_check_for_errors();
    try {
        // A url alone passes the either-or check, is refused only here, and the catch below still
        // removes the temporary folder.
        if (is_blank(this->path)) {
            throw std::invalid_argument("Only local path mode supported in current configuration");
        }
        video_path = *this->path;
        if (!QFileInfo::exists(frames_dir)) {
            throw StoragePathDoesNotExist(QStringLiteral("frames_dir does not exist: ") +
                                          frames_dir);
        }
        // The extractor does all its work while it is constructed, writing the frame files into
        // frames_dir; the object is kept only for that effect.
        [[maybe_unused]] const FramesExtractor extractor(video_path, frames_dir, 1,
                                                         this->ffmpeg_path, stop_requested_);
        frames = get_list_of_all_files_in_dir(frames_dir);
        generate_fingerprint();
    } catch (...) {
        // A failed or stopped run must not leave its frames in the temporary folder.
        QDir(temp_root).removeRecursively();
        throw;
    }
    // The success path removes the folder too, so `frames` afterwards names files that are gone.
    QDir(temp_root).removeRecursively();
}

void VideoFingerprint::create_required_dirs_and_check_for_errors() {
    if (is_blank(path) && is_blank(url)) {
        throw DidNotSupplyPathOrUrl(
            QStringLiteral("You must specify either a path or an URL of the video."));
    }
    if (!is_blank(path) && !is_blank(url)) {
        throw std::invalid_argument("Specify either a path or an URL and NOT both.");
    }
    // `base_storage_path` starts empty, so the constructor always makes a fresh folder;
    // storage_path becomes base/task_uid and frames_dir base/task_uid/frames.
    if (!base_storage_path) {
        auto [storage, root] = create_and_return_temporary_directory();
        base_storage_path = storage;
        temp_root = root;
    }
    storage_path = platform::join_path(*base_storage_path, task_uid);
    frames_dir = platform::join_path(storage_path, QStringLiteral("frames"));
    for (const QString& folder : {*base_storage_path, storage_path, frames_dir}) {
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(folder)) {
            QDir(temp_root).removeRecursively();
            throw SystemError(QStringLiteral("Cannot create the folder '%1'").arg(folder));
        }
    }
}

int VideoFingerprint::image_luminance(const QString& image_path, int width, int height) {
    return luminance_of(read_image_samples(image_path), width, height);
}

int VideoFingerprint::luminance_of(const SampleImage& image, int width, int height) {
    // With a 1 x 1 target the single sample is a weighted mean of the whole frame's luminance.
    return lanczos_resize(to_luminance(image), width, height).at(0, 0, 0);
}

int VideoFingerprint::color_case(const QString& image_path) {
    return color_case_of(read_image_samples(image_path));
}

int VideoFingerprint::color_case_of(const SampleImage& image) {
    const int current_color = luminance_of(image, 1, 1);
    // Only a strict drop counts: with previous 120, a current 100 gives 1 and a current 120 gives
    // 0. previous_color starts at 0, so the first frame always gives 0.
    const int darker = previous_color <= current_color ? 0 : 1;
    // The value is stored after the comparison, so each frame is measured against the one just
    // before it.
    previous_color = current_color;
    return darker;
}

QString VideoFingerprint::get_task_uid() {
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString uid;
    uid.reserve(20);
    for (int i = 0; i < 20; ++i) {
        // bounded(62) picks an index from 0 to 61 for each character.
        uid += alphabet.at(static_cast<qsizetype>(
            QRandomGenerator::system()->bounded(static_cast<quint32>(alphabet.size()))));
    }
    return uid;
}

void VideoFingerprint::generate_fingerprint() {
    for (const QString& frame : frames) {
        // Checked before each frame is decoded, so a stop leaves the rest of the frames unread.
        if (stop_requested_ && stop_requested_()) {
            throw FingerprintStopped();
        }
        // One decoding serves both looks at the frame.
        const SampleImage image = read_image_samples(frame);
        const QString dc = dominant_color::DominantColor(frame, image).dominant_color;
        chrominance_fingerprint += dc;
        const int letter_case = color_case_of(image);
        luminance_fingerprint += letter_case == 1 ? QLatin1Char('1') : QLatin1Char('0');
        // All three strings grow together, one entry per frame: the luminance string holds the
        // same case decision as a 0 or 1.
        fingerprint += letter_case == 1 ? dc.toUpper() : dc;
    }
}

} // namespace fingerprinting
