// The watermark's input options, from the signature at the start of the file, and the check that
// FFmpeg decodes a picture with them.
#include "video_processing/watermark_input.h"

#include "platform/app_paths.h"
#include "platform/child_process.h"
#include "platform/regular_file.h"
#include "video_processing/command_build_error.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <map>
#include <mutex>

namespace video_processing {

namespace {

enum class PictureKind { still, gif, animated_png, other };

// How much of the file's start the signature is read from: an animated PNG names its animation
// before its first image data, after the header and whatever text or colour profile chunks a
// picture carries.
constexpr qint64 signature_bytes = 1024 * 1024;

// "BM", then after the file header the size of one of the bitmap info headers.
bool is_bitmap(const QByteArray& start) {
    if (start.size() < 18 || !start.startsWith("BM"))
        return false;
    const std::uint32_t info_size = qFromLittleEndian<quint32>(start.constData() + 14);
    for (const std::uint32_t known : {12, 40, 52, 56, 64, 108, 124})
        if (info_size == known)
            return true;
    return false;
}

// An animated PNG announces its animation in an acTL chunk before the first image data.
bool has_animation_control(const QByteArray& bytes) {
    constexpr int most_chunks = 256;
    qint64 at = 8;
    for (int i = 0; i < most_chunks && at + 8 <= bytes.size(); ++i) {
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "acTL")
            return true;
        if (type == "IDAT" || type == "IEND")
            return false;
        // The chunk's header, its data and its four bytes of check sum.
        at += 8 + qint64{qFromBigEndian<quint32>(bytes.constData() + at)} + 4;
    }
    return false;
}

struct Picture {
    PictureKind kind = PictureKind::other;
    // FFmpeg's decoder of a still picture.
    const char* decoder = nullptr;
};

Picture picture_of(const QByteArray& start) {
    if (start.startsWith("\x89PNG\r\n\x1a\n"))
        return has_animation_control(start) ? Picture{PictureKind::animated_png}
                                            : Picture{PictureKind::still, "png"};
    if (start.startsWith("\xff\xd8\xff"))
        return {PictureKind::still, "mjpeg"};
    if (start.startsWith("GIF87a") || start.startsWith("GIF89a"))
        return {PictureKind::gif};
    if (is_bitmap(start))
        return {PictureKind::still, "bmp"};
    if (start.startsWith("RIFF") && start.mid(8, 4) == "WEBP")
        return {PictureKind::still, "webp"};
    if (start.startsWith(QByteArrayLiteral("II*\0")) ||
        start.startsWith(QByteArrayLiteral("MM\0*")))
        return {PictureKind::still, "tiff"};
    return {};
}

[[noreturn]] void fail(const QString& key, const QString& problem) {
    throw CommandBuildError(QStringLiteral("Settings key %1 %2").arg(key, problem), key);
}

// What FFmpeg made of the file when asked for one picture of it.
struct Decoded {
    // False when FFmpeg could not be started.
    bool asked = false;
    bool timed_out = false;
    bool picture = false;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    // The reader FFmpeg chose ("image2", "mov,mp4,..."); empty when it opened nothing.
    QString reader;
    QString error;
};

Decoded decode_one_picture(const QString& program, const QStringList& reading, const QString& file,
                           std::chrono::steady_clock::time_point deadline) {
    platform::ChildProcessOptions options;
    options.log_tail_lines = 3;
    // A pipe put in the file's place, or a file that takes too long: "q", terminate, kill.
    options.stop_requested = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                          QStringLiteral("-nostats"), QStringLiteral("-loglevel"),
                          QStringLiteral("info")};
    arguments << reading << QStringLiteral("-i") << file << QStringLiteral("-map")
              << QStringLiteral("0:v:0") << QStringLiteral("-frames:v") << QStringLiteral("1")
              << QStringLiteral("-f") << QStringLiteral("framecrc") << QStringLiteral("-");
    const platform::ChildProcessResult result =
        platform::run_child_process(program, arguments, options);
    Decoded decoded;
    // A run the time limit stopped before it began was asked all the same: the time was up.
    if (!result.started && !result.stopped)
        return decoded;
    decoded.asked = true;
    decoded.timed_out = result.stopped;
    // "#dimensions 0: 64x32" before the frames, then "0, 0, 0, 1, 8192, 0x…" for the picture.
    static const QRegularExpression dimensions(QStringLiteral("^#dimensions 0: (\\d+)x(\\d+)$"));
    for (const QString& line : platform::decoded_output_with_replacements(result.standard_output)
                                   .split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = dimensions.match(line.trimmed());
        if (match.hasMatch()) {
            decoded.width = match.captured(1).toLongLong();
            decoded.height = match.captured(2).toLongLong();
        }
        if (line.startsWith(QStringLiteral("0,")))
            decoded.picture = true;
    }
    decoded.picture = decoded.picture && result.succeeded();
    static const QRegularExpression reader(QStringLiteral("^Input #0, ([^ ]+), from "),
                                           QRegularExpression::MultilineOption);
    const QString errors = platform::decoded_output_with_replacements(result.standard_error);
    decoded.reader = reader.match(errors).captured(1);
    if (!result.log_tail.empty())
        decoded.error = result.log_tail.back().trimmed();
    return decoded;
}

void require_picture(const Decoded& decoded, const QString& key, const QString& path,
                     std::chrono::milliseconds time_limit) {
    if (!decoded.asked || decoded.picture)
        return;
    if (decoded.timed_out)
        fail(key, QStringLiteral("names \"%1\", of which FFmpeg decoded no picture within %2 s")
                      .arg(path)
                      .arg(time_limit.count() / 1000.0));
    fail(key, QStringLiteral("names \"%1\", of which FFmpeg decodes no picture (cut short or "
                             "damaged?): %2")
                  .arg(path, decoded.error));
}

// The options, and what FFmpeg made of the file with them.
std::pair<WatermarkInput, Decoded> asked_of_ffmpeg(const QString& program, const QString& path,
                                                   const QByteArray& start,
                                                   std::chrono::milliseconds time_limit) {
    const auto deadline = std::chrono::steady_clock::now() + time_limit;
    const QString file = platform::ffmpeg_input_path(path);
    const Picture picture = picture_of(start);
    WatermarkInput input;
    QStringList reading;
    Decoded decoded;
    switch (picture.kind) {
    case PictureKind::still:
        reading = QStringList{
            QStringLiteral("-f"),   QStringLiteral("image2"), QStringLiteral("-pattern_type"),
            QStringLiteral("none"), QStringLiteral("-c:v"),   QString::fromLatin1(picture.decoder)};
        input.options = QStringList{QStringLiteral("-loop"), QStringLiteral("1")} + reading;
        decoded = decode_one_picture(program, reading, file, deadline);
        break;
    case PictureKind::gif:
    case PictureKind::animated_png:
        reading = QStringList{QStringLiteral("-f"), picture.kind == PictureKind::gif
                                                        ? QStringLiteral("gif")
                                                        : QStringLiteral("apng")};
        input.options = QStringList{QStringLiteral("-stream_loop"), QStringLiteral("-1")} + reading;
        decoded = decode_one_picture(program, reading, file, deadline);
        break;
    case PictureKind::other: {
        // As FFmpeg reads it. Its image2 reader alone takes the name for a pattern, and only
        // where the name holds a "%"; a picture it reads repeats at the image level.
        const QStringList one_picture{QStringLiteral("-f"), QStringLiteral("image2"),
                                      QStringLiteral("-pattern_type"), QStringLiteral("none")};
        const bool may_be_pattern = path.contains(QLatin1Char('%'));
        input.options = QStringList{QStringLiteral("-stream_loop"), QStringLiteral("-1")};
        decoded = decode_one_picture(program, {}, file, deadline);
        if (decoded.reader == QStringLiteral("image2") ||
            (decoded.asked && decoded.reader.isEmpty() && may_be_pattern)) {
            input.options = QStringList{QStringLiteral("-loop"), QStringLiteral("1")} + one_picture;
            // What it read was the sequence the name stands for; the file itself is asked now.
            if (may_be_pattern)
                decoded = decode_one_picture(program, one_picture, file, deadline);
        }
        break;
    }
    }
    input.width = decoded.width;
    input.height = decoded.height;
    return {input, decoded};
}

// What FFmpeg made of each watermark, for the process: a batch builds many copies with one. A file
// is known again by its path, size, time of change and first bytes; an answer found without
// FFmpeg (not started, or not in time) is asked again.
struct Answer {
    std::optional<WatermarkInput> input;
    std::optional<CommandBuildError> error;
};

std::mutex& answers_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<QString, Answer>& answers() {
    static std::map<QString, Answer> known;
    return known;
}

std::optional<Answer> known_answer(const QString& known_as) {
    const std::lock_guard lock(answers_mutex());
    const auto found = answers().find(known_as);
    if (found == answers().end())
        return std::nullopt;
    return found->second;
}

void keep_answer(const QString& known_as, Answer answer) {
    // Enough for every watermark a batch uses; a longer list starts again.
    constexpr std::size_t most_answers = 64;
    const std::lock_guard lock(answers_mutex());
    if (answers().size() >= most_answers)
        answers().clear();
    answers().insert_or_assign(known_as, std::move(answer));
}

} // namespace

WatermarkInput watermark_input(const QString& program, const QString& path, const QString& key,
                               std::chrono::milliseconds time_limit) {
    using Status = platform::RegularFileRead::Status;
    const platform::RegularFileRead start =
        platform::read_regular_file(path, signature_bytes, platform::LongerFile::cut);
    switch (start.status) {
    case Status::missing:
        fail(key, QStringLiteral("names no existing file: \"%1\"").arg(path));
    case Status::not_regular:
        fail(key, QStringLiteral("names no regular file: \"%1\"").arg(path));
    case Status::failed:
    case Status::too_large:
        fail(key, QStringLiteral("names \"%1\", which cannot be read: %2").arg(path, start.error));
    case Status::read:
        break;
    }

    const QFileInfo info(path);
    const QString known_as =
        QStringLiteral("%1\n%2\n%3\n%4\n%5\n%6")
            .arg(program, info.absoluteFilePath(), key, QString::number(info.size()),
                 QString::number(info.lastModified().toMSecsSinceEpoch()),
                 QString::fromLatin1(
                     QCryptographicHash::hash(start.bytes, QCryptographicHash::Sha256).toHex()));
    if (const std::optional<Answer> answer = known_answer(known_as)) {
        if (answer->error)
            throw *answer->error;
        return *answer->input;
    }
    const auto [input, decoded] = asked_of_ffmpeg(program, path, start.bytes, time_limit);
    try {
        require_picture(decoded, key, path, time_limit);
    } catch (const CommandBuildError& error) {
        // A file FFmpeg took too long for may be read in time on a calmer machine.
        if (!decoded.timed_out)
            keep_answer(known_as, {std::nullopt, error});
        throw;
    }
    if (decoded.picture)
        keep_answer(known_as, {input, std::nullopt});
    return input;
}

} // namespace video_processing
