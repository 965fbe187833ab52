// Test media: clips made by the system's FFmpeg from lavfi sources, and images with chosen pixels.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

namespace test_support {

// Writes an H.264 MP4 of `seconds` seconds from a lavfi source such as
// "color=c=red:s=160x120:r=25" or "testsrc2=s=320x240:r=25". Returns false on failure.
bool make_lavfi_clip(const QString& path, const QString& lavfi_source, double seconds,
                     bool with_audio = false);

// An MJPEG AVI of `seconds` seconds from a lavfi source whose title tag holds `title` byte for
// byte, as one tagged by another program may hold Latin-1 text. FFmpeg gets the bytes through
// "-metadata title=" from a shell, since a program's arguments from Qt are always UTF-8.
bool make_clip_with_title_bytes(const QString& path, const QString& lavfi_source, double seconds,
                                const QByteArray& title);

// A Matroska file whose sound runs from the start but whose video stream starts only after
// `video_delay` seconds, then runs for two seconds: until then a player has no picture to show.
bool make_clip_with_late_video(const QString& path, double video_delay);

// An AAC sound of `seconds` seconds in an MP4 file with no video stream.
bool make_audio_only_clip(const QString& path, double seconds);

// An H.264 clip of coloured segments, each `seconds_each` long (lavfi colour names).
bool make_colour_sequence_clip(const QString& path, const QStringList& colours, int seconds_each,
                               const QString& size = QStringLiteral("96x72"));

// A JPEG copied wherever a fake FFmpeg is told to write frames.
QString write_frame_jpeg(const QString& path, const QColor& colour);

// An image of `width` x `height` in `colour`, written in the format of the file's extension.
bool write_uniform_image(const QString& path, const QColor& colour, int width, int height);

} // namespace test_support
