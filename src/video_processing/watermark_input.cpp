// The watermark's input options, from the signature at the start of the file.
#include "video_processing/watermark_input.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cstdint>

namespace video_processing {

namespace {

enum class PictureKind { still, gif, animated_png, other };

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
bool has_animation_control(QFile& file) {
    constexpr int most_chunks = 256;
    if (!file.seek(8))
        return false;
    for (int i = 0; i < most_chunks; ++i) {
        const QByteArray header = file.read(8);
        if (header.size() < 8)
            return false;
        const QByteArray type = header.mid(4, 4);
        if (type == "acTL")
            return true;
        if (type == "IDAT" || type == "IEND")
            return false;
        // The chunk's data and its four bytes of check sum.
        if (!file.seek(file.pos() + qint64{qFromBigEndian<quint32>(header.constData())} + 4))
            return false;
    }
    return false;
}

struct Picture {
    PictureKind kind = PictureKind::other;
    // FFmpeg's decoder of a still picture.
    const char* decoder = nullptr;
};

Picture picture_of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = file.read(18);
    if (start.startsWith("\x89PNG\r\n\x1a\n"))
        return has_animation_control(file) ? Picture{PictureKind::animated_png}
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

} // namespace

QStringList watermark_input_options(const QString& path) {
    const Picture picture = picture_of(path);
    switch (picture.kind) {
    case PictureKind::still:
        return {QStringLiteral("-loop"),
                QStringLiteral("1"),
                QStringLiteral("-f"),
                QStringLiteral("image2"),
                QStringLiteral("-pattern_type"),
                QStringLiteral("none"),
                QStringLiteral("-c:v"),
                QString::fromLatin1(picture.decoder)};
    case PictureKind::gif:
        return {QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-f"),
                QStringLiteral("gif")};
    case PictureKind::animated_png:
        return {QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-f"),
                QStringLiteral("apng")};
    case PictureKind::other:
        break;
    }
    return {QStringLiteral("-stream_loop"), QStringLiteral("-1")};
}

} // namespace video_processing
