// Test media made by the system's FFmpeg, and images written with Qt's image writers.
#include "support/core/media.h"

#include "support/core/programs.h"
#include "support/core/time_limits.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace test_support {

// The video comes from `lavfi_source` as input 0, and with audio a 440 Hz sine is added as input
// 1. -t cuts the output to `seconds`, so sources with no duration of their own still end.
bool make_lavfi_clip(const QString& path, const QString& lavfi_source, double seconds,
                     bool with_audio) {
    // -loglevel error keeps the output to errors, and -y overwrites an existing file.
    QStringList args{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", lavfi_source};
    if (with_audio) {
        args << "-f"
             << "lavfi"
             << "-i"
             << "sine=frequency=440:sample_rate=44100";
    }
    args << "-t" << QString::number(seconds) << "-c:v"
         << "libx264"
         << "-preset"
         << "ultrafast"
         << "-pix_fmt"
         << "yuv420p";
    // -shortest ends the file with the shorter of the two streams.
    if (with_audio) {
        args << "-c:a"
             << "aac"
             << "-shortest";
    }
    args << path;
    return run_ffmpeg(args);
}

bool make_clip_with_title_bytes(const QString& path, const QString& lavfi_source, double seconds,
                                const QByteArray& title) {
    QTemporaryDir dir;
    QString escaped;
    // Each byte becomes a three-digit octal escape; for example, byte 65 gives "\101". The
    // script's printf turns the escape back into that exact byte, so no byte passes through a text
    // encoding.
    for (const char byte : title)
        escaped +=
            QStringLiteral("\\%1").arg(static_cast<unsigned char>(byte), 3, 8, QLatin1Char('0'));
    // The script receives ffmpeg, the source, the duration and the output path as $1 to $4.
    const QString script = write_script(
        dir.path(), QStringLiteral("make_clip"),
        QStringLiteral("title=$(printf '%1')\n"
                       "exec \"$1\" -hide_banner -loglevel error -y -f lavfi -i \"$2\" "
                       "-t \"$3\" -c:v mjpeg -metadata \"title=$title\" \"$4\"\n")
            .arg(escaped));
    QProcess shell;
    shell.start(script, {system_ffmpeg(), lavfi_source, QString::number(seconds), path});
    // Succeeds only on a normal exit with code 0 within the time limit.
    return shell.waitForFinished(time_limit_ms(120000)) &&
           shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

bool make_clip_with_late_video(const QString& path, double video_delay) {
    // Matroska keeps each stream's own timestamps, where MP4 would shift the video to the start.
    return run_ffmpeg(
        {"-hide_banner",
         "-loglevel",
         "error",
         "-y",
         "-f",
         "lavfi",
         "-i",
         "sine=frequency=440:sample_rate=44100:duration=" + QString::number(video_delay + 2),
         "-f",
         "lavfi",
         "-i",
         "color=c=red:s=160x120:r=25:d=2",
         "-map",
         "1:v",
         "-map",
         "0:a",
         "-vf",
         QStringLiteral("setpts=PTS+%1/TB").arg(video_delay),
         "-c:v",
         "libx264",
         "-pix_fmt",
         "yuv420p",
         "-c:a",
         "aac",
         "-f",
         "matroska",
         path});
}

bool make_audio_only_clip(const QString& path, double seconds) {
    // -t is what ends the sine source, which has no duration of its own.
    return run_ffmpeg({"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       "sine=frequency=440:sample_rate=44100", "-t", QString::number(seconds),
                       "-c:a", "aac", path});
}

QString write_frame_jpeg(const QString& path, const QColor& colour) {
    // The result of the write is ignored; the path is returned either way.
    write_uniform_image(path, colour, 64, 64);
    return path;
}

bool write_uniform_image(const QString& path, const QColor& colour, int width, int height) {
    // RGB888 has no alpha, so the colour's alpha is not kept.
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    // A null format makes Qt pick the writer from the file's extension; 95 is the quality setting.
    return image.save(path, nullptr, 95);
}

bool make_colour_sequence_clip(const QString& path, const QStringList& colours, int seconds_each,
                               const QString& size) {
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    QString graph;
    // Each colour becomes its own lavfi input, and its video is listed in the graph. Two colours
    // give "[0:v][1:v]concat=n=2:v=1:a=0[v]".
    for (int i = 0; i < colours.size(); ++i) {
        args << "-f"
             << "lavfi"
             << "-i"
             << QStringLiteral("color=c=%1:s=%2:r=25:d=%3").arg(colours[i], size).arg(seconds_each);
        graph += QStringLiteral("[%1:v]").arg(i);
    }
    graph += QStringLiteral("concat=n=%1:v=1:a=0[v]").arg(colours.size());
    // Only the concatenated stream [v] is written, so the file has no audio.
    args << "-filter_complex" << graph << "-map"
         << "[v]"
         << "-c:v"
         << "libx264"
         << "-preset"
         << "ultrafast"
         << "-pix_fmt"
         << "yuv420p" << path;
    return run_ffmpeg(args);
}

} // namespace test_support
