// Commands the builder makes, rendered by Debian's FFmpeg and read back with ffprobe and decoded
// frames: every feature but the collage, a spun text with every special character, a graph long
// enough to go through its script file, and the collage fixed and moving.
#include "json_text.h"
#include "platform/child_process.h"
#include "support/core/jobs.h"
#include "support/core/media.h"
#include "support/core/memory.h"
#include "support/core/programs.h"
#include "support/core/scripted_random.h"
#include "support/core/time_limits.h"
#include "support/engine/builder_fixtures.h"
#include "video_processing/generate_ffmpeg_filters.h"
#include "video_processing/watermark_input.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <tuple>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace video_processing;
using test_support::filter_graph;
using json = nlohmann::ordered_json;

namespace {

// Runs a built command as the job runner will: its first element is the program.
QString render(const QStringList& command) {
    const platform::ChildProcessResult result =
        platform::run_child_process(command.first(), command.mid(1));
    if (result.succeeded())
        return {};
    return QStringLiteral("exit %1, started %2:\n%3")
        .arg(result.exit_code)
        .arg(result.started)
        .arg(result.log_tail_text());
}

std::optional<json> probe(const QString& file) {
    QString program = QStandardPaths::findExecutable("ffprobe");
    const platform::ChildProcessResult result = platform::run_child_process(
        program, {"-v", "error", "-show_streams", "-show_format", "-of", "json", file});
    if (!result.succeeded())
        return std::nullopt;
    return parse_json_text(result.standard_output.toStdString());
}

const json* stream_of(const json& probed, const char* type) {
    for (const json& stream : probed["streams"]) {
        if (stream.value("codec_type", "") == type)
            return &stream;
    }
    return nullptr;
}

// The MD5 of the first video frame the graph makes from `source`.
QString first_frame_md5(const QString& source, const QString& graph) {
    const platform::ChildProcessResult result = platform::run_child_process(
        test_support::system_ffmpeg(),
        {"-hide_banner", "-loglevel", "error", "-i", source, "-filter_complex", graph, "-map",
         "[vout]", "-map", "[aout]", "-frames:v", "1", "-f", "framemd5", "-"});
    if (!result.succeeded())
        return "failed: " + result.log_tail_text();
    for (const QString& line : QString::fromUtf8(result.standard_output).split('\n')) {
        if (line.startsWith("0,"))
            return line.section(',', -1).trimmed();
    }
    return "no frame";
}

// The colour at (x, y) of the first decoded frame, or of the last one with `last`.
std::optional<QColor> frame_pixel(const QString& file, int x, int y, bool last) {
    constexpr int width = 320;
    constexpr int height = 240;
    QStringList arguments{"-hide_banner", "-loglevel", "error"};
    if (last)
        arguments << "-sseof"
                  << "-0.5";
    arguments << "-i" << file;
    if (!last)
        arguments << "-frames:v"
                  << "1";
    arguments << "-f"
              << "rawvideo"
              << "-pix_fmt"
              << "rgb24"
              << "-";
    const platform::ChildProcessResult result =
        platform::run_child_process(test_support::system_ffmpeg(), arguments);
    const qsizetype frame_size = qsizetype{width} * height * 3;
    const QByteArray& frames = result.standard_output;
    if (!result.succeeded() || frames.size() < frame_size || x < 0 || y < 0 || x >= width ||
        y >= height)
        return std::nullopt;
    const qsizetype frame_start = last ? (frames.size() / frame_size - 1) * frame_size : 0;
    const auto* pixel = reinterpret_cast<const unsigned char*>(frames.constData()) + frame_start +
                        (qsizetype{y} * width + x) * 3;
    return QColor(pixel[0], pixel[1], pixel[2]);
}

// "" when the pixel is red as the collage clip is (or, with `red` false, when it is not).
QString colour_problem(const QString& file, int x, int y, bool last, bool red = true) {
    const std::optional<QColor> colour = frame_pixel(file, x, y, last);
    if (!colour)
        return "no frame decoded";
    const bool is_red = colour->red() > 150 && colour->green() < 100 && colour->blue() < 100;
    if (is_red == red)
        return {};
    return QString("(%1, %2) of the %3 frame is %4, %5, %6: %7red")
        .arg(x)
        .arg(y)
        .arg(last ? "last" : "first")
        .arg(colour->red())
        .arg(colour->green())
        .arg(colour->blue())
        .arg(is_red ? "" : "not ");
}

// The probe's verdict on a collage copy: 320x240 H.264 with AAC, 3 s long.
QString copy_problem(const QString& file) {
    const std::optional<json> probed = probe(file);
    if (!probed)
        return "ffprobe failed";
    const json* video = stream_of(*probed, "video");
    const json* audio = stream_of(*probed, "audio");
    if (!video || !audio)
        return "a stream is missing";
    if ((*video)["codec_name"] != "h264" || (*video)["width"] != 320 || (*video)["height"] != 240 ||
        (*audio)["codec_name"] != "aac")
        return QString::fromStdString(probed->dump());
    const double duration = std::stod((*probed)["format"]["duration"].get<std::string>());
    if (std::abs(duration - 3.0) > 0.2)
        return QString("a duration of %1 s").arg(duration);
    return {};
}

// Writes `frames` frames of a lavfi source into `path`, in the format its extension names unless
// `muxer` names one.
bool make_picture(const QString& path, const QString& source, int frames = 1,
                  const QString& muxer = {}) {
    QStringList arguments{
        "-hide_banner", "-loglevel", "error", "-y",        "-f",
        "lavfi",        "-i",        source,  "-frames:v", QString::number(frames)};
    if (!muxer.isEmpty())
        arguments << "-f" << muxer;
    return test_support::run_ffmpeg(arguments << path);
}

// A picture as an SVG text, which FFmpeg draws through librsvg.
bool write_svg(const QString& path, const QString& colour) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" "
                                           "height=\"64\"><rect width=\"96\" height=\"64\" "
                                           "fill=\"%1\"/></svg>\n")
                                .arg(colour)
                                .toUtf8();
    return file.write(text) == text.size();
}

// A picture under `path`: an SVG text, or one frame that FFmpeg writes in the extension's format.
bool make_coloured_picture(const QString& path, const QString& colour) {
    if (path.endsWith(".svg"))
        return write_svg(path, colour);
    return make_picture(path, "color=c=" + colour + ":s=96x64");
}

// The options a built command puts between the source's "-i" and the watermark's own.
QStringList watermark_options(const QStringList& command, const QString& watermark) {
    const qsizetype at = command.indexOf(watermark);
    return at < 6 ? QStringList{} : command.mid(4, at - 5);
}

// "" when the copy's video stream itself (not the container) lasts 3 s in 75 frames.
QString video_length_problem(const QString& file) {
    const std::optional<json> probed = probe(file);
    if (!probed)
        return "ffprobe failed";
    const json* video = stream_of(*probed, "video");
    if (!video || !video->contains("duration") || !video->contains("nb_frames"))
        return "no video stream with a length: " + QString::fromStdString(probed->dump());
    const double duration = std::stod((*video)["duration"].get<std::string>());
    const QString frames = QString::fromStdString((*video)["nb_frames"].get<std::string>());
    if (std::abs(duration - 3.0) > 0.05 || frames != "75")
        return QString("the video stream lasts %1 s in %2 frames").arg(duration).arg(frames);
    return {};
}

} // namespace

class BuilderRendersTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    test_support::BuilderClips clips_;

    json text_only(const std::string& text) const {
        json settings = test_support::all_off_settings();
        settings["general"]["add_text"] = {
            {"status", true},
            {"text", text},
            {"coordinates", {{160, 120}}},
            {"change_text_font", {{"status", false}}},
            {"change_text_size", {{"status", true}, {"min", 18}, {"max", 18}}},
            {"change_text_color", {{"status", false}}},
            {"change_text_background_color", {{"status", false}}}};
        return settings;
    }

    // Every feature off but a plain watermark centred on the 320x240 picture.
    static json watermark_only(const QString& file) {
        json settings = test_support::all_off_settings();
        settings["general"]["add_watermark"] = test_support::plain_watermark(file, 160, 120);
        return settings;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(test_support::make_builder_clips(dir_.path(), &clips_));
        QVERIFY(!QStandardPaths::findExecutable("ffprobe").isEmpty());
    }

    void every_feature_but_the_collage_renders() {
        const QString output = dir_.filePath("every feature.mp4");
        BuildOptions options;
        options.clock = [] { return test_support::fixed_build_time(); };
        // Batch creation keeps the express preview (on in these settings) from cutting the copy.
        const BuiltCommand built = create_ffmpeg_command(test_support::all_on_settings(clips_),
                                                         clips_.with_sound, output, true, options);
        QVERIFY(!built.command.contains("-t"));
        const QString failure = render(built.command);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const std::optional<json> probed = probe(output);
        QVERIFY(probed);
        const json* video = stream_of(*probed, "video");
        const json* audio = stream_of(*probed, "audio");
        QVERIFY(video && audio);
        QCOMPARE(QString::fromStdString((*video)["codec_name"]), QString("h264"));
        QCOMPARE(QString::fromStdString((*video)["profile"]), QString("Constrained Baseline"));
        QCOMPARE((*video)["level"].get<int>(), 30);
        QCOMPARE((*video)["width"].get<int>(), 320);
        QCOMPARE((*video)["height"].get<int>(), 240);
        QCOMPARE(QString::fromStdString((*video)["r_frame_rate"]), QString("30/1"));
        QCOMPARE(QString::fromStdString((*audio)["codec_name"]), QString("aac"));

        const double duration = std::stod((*probed)["format"]["duration"].get<std::string>());
        const double expected = 3 * built.video_length_coefficient.as_double();
        QVERIFY2(std::abs(duration - expected) <= 0.2,
                 qPrintable(QString("%1 s against %2 s").arg(duration).arg(expected)));
        const json& tags = (*probed)["format"]["tags"];
        QCOMPARE(QString::fromStdString(tags.value("AndroidVersion", "")), QString("13"));
        QVERIFY2(QString::fromStdString(tags.value("creation_time", ""))
                     .startsWith("2026-03-05T14:07:09"),
                 tags.dump().c_str());
    }

    void a_watermark_lasts_the_whole_copy_data() {
        // The picture is written under `written` from `source`, then used under `file`; an empty
        // source takes a clip of the fixtures.
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("muxer");
        QTest::addColumn<QStringList>("options");
        const QString stripes = "testsrc2=s=96x64:r=5";
        const auto still = [](const char* decoder) {
            return QStringList{"-loop",         "1",    "-f",   "image2",
                               "-pattern_type", "none", "-c:v", decoder};
        };
        QTest::newRow("PNG") << ""
                             << ""
                             << "" << 0 << "" << still("png");
        // Large enough that FFmpeg reads it with its image2 reader, where "-stream_loop" fails.
        QTest::newRow("JPEG") << "stripes.jpg"
                              << "stripes.jpg" << stripes << 1 << "" << still("mjpeg");
        QTest::newRow("JPEG named .png")
            << "named.jpg"
            << "jpeg named.png" << stripes << 1 << "" << still("mjpeg");
        QTest::newRow("BMP") << "stripes.bmp"
                             << "stripes.bmp" << stripes << 1 << "" << still("bmp");
        QTest::newRow("WebP") << "stripes.webp"
                              << "stripes.webp" << stripes << 1 << "" << still("webp");
        QTest::newRow("TIFF") << "stripes.tiff"
                              << "stripes.tiff" << stripes << 1 << "" << still("tiff");
        // One second of frames, so it has to loop to cover the three of the copy.
        QTest::newRow("animated GIF")
            << "moving.gif"
            << "moving.gif" << stripes << 5 << "" << QStringList{"-stream_loop", "-1", "-f", "gif"};
        QTest::newRow("animated PNG") << "moving.png"
                                      << "moving.png" << stripes << 5 << "apng"
                                      << QStringList{"-stream_loop", "-1", "-f", "apng"};
        // FFmpeg's image2 reader takes it, so it repeats at the image level.
        QTest::newRow("SVG") << "picture.svg"
                             << "picture.svg"
                             << "svg" << 1 << ""
                             << QStringList{"-loop", "1", "-f", "image2", "-pattern_type", "none"};
        QTest::newRow("a video of 2 s") << ""
                                        << ""
                                        << "video" << 0 << "" << QStringList{"-stream_loop", "-1"};
    }
    void a_watermark_lasts_the_whole_copy() {
        QFETCH(QString, written);
        QFETCH(QString, file);
        QFETCH(QString, source);
        QFETCH(int, frames);
        QFETCH(QString, muxer);
        QFETCH(QStringList, options);
        QString watermark = source == "video" ? clips_.collage : clips_.watermark;
        if (source == "svg") {
            watermark = dir_.filePath(file);
            QVERIFY(write_svg(watermark, "yellow"));
        } else if (!written.isEmpty()) {
            watermark = dir_.filePath(file);
            QVERIFY(make_picture(dir_.filePath(written), source, frames, muxer));
            QVERIFY(written == file || QFile::rename(dir_.filePath(written), watermark));
        }
        const QString output = dir_.filePath("watermarked.mp4");
        const BuiltCommand built =
            create_ffmpeg_command(watermark_only(watermark), clips_.with_sound, output, true);
        QCOMPARE(watermark_options(built.command, watermark), options);
        const QString failure = render(built.command);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString length = video_length_problem(output);
        QVERIFY2(length.isEmpty(), qPrintable(length));
    }

    void a_watermark_named_like_a_sequence_is_that_file_data() {
        QTest::addColumn<QString>("extension");
        QTest::newRow("PNG") << "png";
        QTest::newRow("JPEG") << "jpg";
        // Pictures the builder knows by no signature: FFmpeg's image2 reader takes them by name.
        QTest::newRow("SVG") << "svg";
        QTest::newRow("PPM") << "ppm";
    }
    void a_watermark_named_like_a_sequence_is_that_file() {
        QFETCH(QString, extension);
        // Blue under the chosen name; red in the files that the name would number.
        QTemporaryDir pictures;
        const QString chosen = pictures.filePath("wm%d." + extension);
        const QString blue = pictures.filePath("blue." + extension);
        QVERIFY(make_coloured_picture(blue, "blue"));
        QVERIFY(QFile::rename(blue, chosen));
        for (const char* numbered : {"wm0.", "wm1."})
            QVERIFY(make_coloured_picture(pictures.filePath(numbered + extension), "red"));
        const QString output = dir_.filePath("sequence name.mp4");
        const BuiltCommand built =
            create_ffmpeg_command(watermark_only(chosen), clips_.with_sound, output, true);
        const QString failure = render(built.command);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        for (const bool last : {false, true}) {
            const std::optional<QColor> centre = frame_pixel(output, 160, 120, last);
            QVERIFY(centre);
            QVERIFY2(
                centre->blue() > 150 && centre->red() < 100,
                qPrintable(QString("%1 frame: %2").arg(last ? "last" : "first", centre->name())));
        }
        const QString length = video_length_problem(output);
        QVERIFY2(length.isEmpty(), qPrintable(length));
    }

    // A looped input that never decodes would be re-read for ever: the build ends instead,
    // naming the file's key, as soon as FFmpeg has failed to decode one picture of it.
    void a_watermark_that_gives_no_picture_ends_the_build_data() {
        QTest::addColumn<QString>("cut");
        QTest::newRow("the first 300 bytes of a PNG") << "png 300";
        QTest::newRow("the first 100 bytes of a JPEG") << "jpg 100";
        QTest::newRow("a PNG signature alone") << "png 8";
        QTest::newRow("a PNG chunk 0xFFFFFFFF long") << "png length";
        QTest::newRow("a PNG with damaged image data") << "png damaged";
        QTest::newRow("a GIF header alone") << "gif 13";
        QTest::newRow("an empty file") << "png 0";
        QTest::newRow("text") << "text";
    }
    void a_watermark_that_gives_no_picture_ends_the_build() {
        QFETCH(QString, cut);
        const QStringList how = cut.split(' ');
        QTemporaryDir pictures;
        const QString whole = pictures.filePath("whole." + how[0]);
        QByteArray bytes = "a text that is no picture";
        if (how[0] != "text") {
            QVERIFY(make_picture(whole, "testsrc2=s=96x64"));
            QFile file(whole);
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
        }
        QVERIFY(bytes.size() > 400 || how[0] == "text");
        if (how.value(1) == "length") {
            // The first chunk after the header.
            bytes.replace(33, 4, QByteArray(4, '\xff'));
        } else if (how.value(1) == "damaged") {
            const qsizetype data = bytes.indexOf("IDAT") + 4;
            for (qsizetype i = data + 2; i < data + 200; ++i)
                bytes[i] = 0;
        } else if (how.size() > 1) {
            bytes.truncate(how[1].toInt());
        }
        const QString cut_file = pictures.filePath("cut." + how[0]);
        QFile out(cut_file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
        out.close();
        try {
            create_ffmpeg_command(watermark_only(cut_file), clips_.with_sound,
                                  dir_.filePath("unused.mp4"), true);
            QFAIL("the build did not fail");
        } catch (const CommandBuildError& error) {
            QCOMPARE(error.key_path(), QString("general.add_watermark.watermark_path"));
            QVERIFY2(error.message().contains("of which FFmpeg decodes no picture"),
                     qPrintable(error.message()));
        }
    }

#ifndef Q_OS_WIN
    // A pipe put where the watermark stood is refused at once, not waited on. The check runs on
    // a thread of its own, so that one that waits on the pipe fails here within seconds: the
    // pipe is then opened and closed for writing, which ends the wait with an empty read.
    void a_watermark_that_is_a_pipe_is_refused_at_once() {
        QTemporaryDir pictures;
        const QString pipe = pictures.filePath("watermark.png");
        const QByteArray native = QFile::encodeName(pipe);
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        std::future<WatermarkInput> check = std::async(std::launch::async, [&] {
            return watermark_input(test_support::system_ffmpeg(), pipe,
                                   "general.add_watermark.watermark_path");
        });
        const auto limit = test_support::time_limit(std::chrono::seconds(5));
        const bool in_time = check.wait_for(limit) == std::future_status::ready;
        while (check.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            const int writer = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
        QVERIFY2(in_time, qPrintable(QString("the check waited on the pipe for %1 s and more")
                                         .arg(limit.count() / 1000.0)));
        try {
            check.get();
            QFAIL("the pipe was taken");
        } catch (const CommandBuildError& error) {
            QCOMPARE(error.key_path(), QString("general.add_watermark.watermark_path"));
            QVERIFY2(error.message().contains("names no regular file"),
                     qPrintable(error.message()));
        }
    }

    // FFmpeg still reading the file when the time is up: a name that may be a sequence is asked
    // twice, and the second ask, left no time, is a time-out too, not an FFmpeg that never ran.
    // An FFmpeg that floods its error stream meanwhile is held to the same time, and what the
    // check keeps of that stream to its bound: the flood's limit is long enough for the stream
    // to pass the bound many times over.
    void a_watermark_ffmpeg_takes_too_long_for_ends_the_build_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("limit_ms");
        QTest::newRow("a plain name") << "picture.svg"
                                      << "wait" << 300;
        QTest::newRow("a name like a sequence") << "picture%d.svg"
                                                << "wait" << 300;
        // A terabyte of log lines, as fast as the pipe takes them.
        QTest::newRow("a flood on the error stream") << "picture.svg"
                                                     << "flood 1048576 0" << 5000;
    }
    void a_watermark_ffmpeg_takes_too_long_for_ends_the_build() {
        QFETCH(QString, name);
        QFETCH(QString, meanwhile);
        QFETCH(int, limit_ms);
        QTemporaryDir pictures;
        const QString picture = pictures.filePath(name);
        QVERIFY(write_svg(picture, "yellow"));
        // The stand-in reads its script from the environment, as the check passes FFmpeg's own
        // arguments, and ends on the "q" of the stop.
        const QByteArray script =
            QFile::encodeName(test_support::write_fake_script(pictures.path(), {meanwhile}));
        qputenv("FAKE_FFMPEG_SCRIPT", script);
        const auto unset = qScopeGuard([] { qunsetenv("FAKE_FFMPEG_SCRIPT"); });
#if !defined(__SANITIZE_ADDRESS__)
        QVERIFY2(test_support::reset_peak_resident_bytes(),
                 "this system cannot set the peak resident memory back (/proc/self/clear_refs)");
        const std::optional<qint64> peak_before = test_support::peak_resident_bytes();
        QVERIFY2(peak_before, test_support::PEAK_UNKNOWN);
#endif
        try {
            const WatermarkInput input = watermark_input(
                test_support::fake_ffmpeg_program(), picture,
                "general.add_watermark.watermark_path", std::chrono::milliseconds(limit_ms));
            QFAIL(qPrintable("taken unchecked: " + input.options.join(' ')));
        } catch (const CommandBuildError& error) {
            QCOMPARE(error.key_path(), QString("general.add_watermark.watermark_path"));
            const QString within = QString("decoded no picture within %1 s").arg(limit_ms / 1000.0);
            QVERIFY2(error.message().contains(within), qPrintable(error.message()));
        }
#if !defined(__SANITIZE_ADDRESS__)
        // The check keeps 16 MiB of each stream, and reads the error stream's copy as text once:
        // the peak grew by 70 to 115 MiB, where a copy kept whole grew by a gigabyte in these
        // 5 s. (Under AddressSanitizer freed memory is held back for a while, so the peak there
        // says nothing of what is kept.)
        const std::optional<qint64> peak_after = test_support::peak_resident_bytes();
        QVERIFY2(peak_after, test_support::PEAK_UNKNOWN);
        const qint64 growth = *peak_after - *peak_before;
        QVERIFY2(growth < 256 * 1024 * 1024,
                 qPrintable(QString("the peak grew by %1 MiB").arg(growth >> 20)));
#endif
    }

    // A check that ran out of time leaves no answer behind: the next build with the same file
    // asks FFmpeg again, and takes the picture it decodes then.
    void a_watermark_check_that_timed_out_is_asked_again() {
        QTemporaryDir pictures;
        const QString picture = pictures.filePath("slow.png");
        QVERIFY(make_picture(picture, "testsrc2=s=96x64"));
        const QString key = "general.add_watermark.watermark_path";
        const QString log = pictures.filePath("runs.log");
        const auto unset = qScopeGuard([] { qunsetenv("FAKE_FFMPEG_SCRIPT"); });
        const auto play = [&](const QStringList& directives) {
            qputenv("FAKE_FFMPEG_SCRIPT",
                    QFile::encodeName(test_support::write_fake_script(
                        pictures.path(), QStringList{"log " + log} + directives)));
        };

        play({"wait"});
        try {
            watermark_input(test_support::fake_ffmpeg_program(), picture, key,
                            std::chrono::milliseconds(300));
            QFAIL("the first check did not run out of time");
        } catch (const CommandBuildError& error) {
            QVERIFY2(error.message().contains("decoded no picture within 0.3 s"),
                     qPrintable(error.message()));
        }
        QCOMPARE(test_support::logged_runs(log).size(), 1);

        // FFmpeg's framecrc of one 96x64 picture, as the real program writes it.
        play({"err Input #0, png_pipe, from 'slow.png':\\n", "out #dimensions 0: 96x64\\n",
              "out 0,          0,          0,        1,    18432, 0x5ad3b0c1\\n"});
        WatermarkInput input;
        try {
            // The first check's short limit was only there to make it time out; this one must
            // pass, and is given the time a loaded machine needs to start the stand-in.
            input = watermark_input(test_support::fake_ffmpeg_program(), picture, key,
                                    test_support::time_limit(std::chrono::seconds(60)));
        } catch (const CommandBuildError& error) {
            QFAIL(qPrintable("the time-out was kept for the file: " + error.message()));
        }
        QCOMPARE(test_support::logged_runs(log).size(), 2);
        QCOMPARE(input.width, std::optional<std::int64_t>(96));
        QCOMPARE(input.height, std::optional<std::int64_t>(64));
    }
#endif

    // A relative output name is made absolute, so that FFmpeg takes it for the file it names and
    // never for one of its protocols or options.
    void the_output_is_the_file_it_names_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("file:") << "file:x.mp4";
        QTest::newRow("pipe:") << "pipe:x.mp4";
        QTest::newRow("an option") << "-i.mp4";
        QTest::newRow("a plain name") << "plain.mp4";
    }
    void the_output_is_the_file_it_names() {
        QFETCH(QString, name);
        QTemporaryDir folder;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        json settings = test_support::all_off_settings();
        // One second is enough.
        settings["preview"]["express"] = true;
        const BuiltCommand built =
            create_ffmpeg_command(settings, clips_.with_sound, name, std::nullopt);
        QCOMPARE(built.command.last(), QDir::toNativeSeparators(folder.filePath(name)));
        const QString failure = render(built.command);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(QFileInfo(folder.filePath(name)).isFile());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{name});
    }

#ifndef Q_OS_WIN
    // FFmpeg would cut an input named as the output under another spelling to nothing and write
    // the copy over it: the build ends instead, naming the output, and every file stays as it
    // was. A copy of the source under a name of its own is no input, and is written.
    void an_output_that_is_an_input_ends_the_build_data() {
        QTest::addColumn<QString>("input"); // the file in the working folder
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<QString>("what"); // in the error; empty: the build goes on
        QTest::newRow("./source.mp4") << "source.mp4"
                                      << "./"
                                      << "the source video";
        QTest::newRow("sub/../source.mp4") << "source.mp4"
                                           << "sub/../"
                                           << "the source video";
        // Windows takes the name apart by its text, so this is the source there.
        QTest::newRow("missing/../source.mp4, the folder missing") << "source.mp4"
                                                                   << "missing/../"
                                                                   << "the source video";
        // jump is a link to deep/er: its ".." is deep, and the one after that the working folder.
        QTest::newRow("jump/../../source.mp4, through a linked folder") << "source.mp4"
                                                                        << "jump/../../"
                                                                        << "the source video";
        QTest::newRow("jump/../source.mp4, a new file in deep") << "source.mp4"
                                                                << "jump/../"
                                                                << "";
        QTest::newRow("a symbolic link to the source") << "source.mp4"
                                                       << "symbolic link"
                                                       << "the source video";
        QTest::newRow("a hard link to the source") << "source.mp4"
                                                   << "hard link"
                                                   << "the source video";
        QTest::newRow("./ the watermark") << "watermark.png"
                                          << "./"
                                          << "the watermark";
        QTest::newRow("a symbolic link to the collage video") << "collage.mp4"
                                                              << "symbolic link"
                                                              << "the collage video";
        QTest::newRow("a hard link to the additional audio") << "music.m4a"
                                                             << "hard link"
                                                             << "the additional audio";
        QTest::newRow("a copy of the source") << "source.mp4"
                                              << "copy"
                                              << "";
    }
    void an_output_that_is_an_input_ends_the_build() {
        QFETCH(QString, input);
        QFETCH(QString, spelling);
        QFETCH(QString, what);
        QTemporaryDir folder;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        QVERIFY(QDir(folder.path()).mkdir("sub"));
        QVERIFY(QDir(folder.path()).mkpath("deep/er"));
        QCOMPARE(::symlink("deep/er", "jump"), 0);
        const std::map<QString, QString> inputs{{"source.mp4", clips_.with_sound},
                                                {"watermark.png", clips_.watermark},
                                                {"collage.mp4", clips_.collage},
                                                {"music.m4a", clips_.audio}};
        std::map<QString, QByteArray> bytes;
        for (const auto& [name, clip] : inputs) {
            QVERIFY(QFile::copy(clip, name));
            QFile file(name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytes[name] = file.readAll();
        }
        QString output = spelling + input;
        if (spelling == "symbolic link" || spelling == "hard link" || spelling == "copy") {
            output = "copy.mp4";
            const QByteArray target = QFile::encodeName(input);
            const QByteArray name = QFile::encodeName(output);
            if (spelling == "symbolic link")
                QCOMPARE(::symlink(target.constData(), name.constData()), 0);
            else if (spelling == "hard link")
                QCOMPARE(::link(target.constData(), name.constData()), 0);
            else
                QVERIFY(QFile::copy(input, output));
        }

        // Every input in the working folder, the watermark and the audio under plain names.
        json settings = test_support::all_on_settings(clips_);
        settings["general"]["add_watermark"]["watermark_path"] = "watermark.png";
        settings["general"]["add_additional_audio"]["files_path"] = {"music.m4a"};
        settings["general"]["add_collage"] = test_support::collage_on(clips_, json::parse(R"json([
              {"x": 0, "y": 0, "width": 320, "height": 240, "z_index": 1},
              {"x": 160, "y": 120, "width": 160, "height": 90, "z_index": 2}
            ])json"),
                                                                      false);
        settings["general"]["add_collage"]["videos_path"] = {"collage.mp4"};
        // One second is enough for the copy that is written.
        settings["preview"]["express"] = true;
        const QStringList files_before = QDir(folder.path()).entryList(QDir::Files);
        try {
            const BuiltCommand built =
                create_ffmpeg_command(settings, "source.mp4", output, std::nullopt);
            QVERIFY2(what.isEmpty(), qPrintable("built: " + built.command.join(' ')));
            const QString failure = render(built.command);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QFile written(output);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QVERIFY(written.readAll() != bytes["source.mp4"]);
        } catch (const CommandBuildError& error) {
            QVERIFY2(!what.isEmpty(), qPrintable(error.message()));
            const QString named = QString("The output \"%1\" is %2 \"").arg(output, what);
            QVERIFY2(error.message().startsWith(named), qPrintable(error.message()));
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files), files_before);
        }
        for (const auto& [name, kept] : bytes) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(file.readAll() == kept, qPrintable(name + " was written over"));
        }
    }
#endif

    void a_spun_text_reaches_the_picture_as_written_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QString>("expected_text");
        QTest::addColumn<QString>("shown");
        const QString marks = "Note: [a] it's 50%, ok; x \"q\" \\ Привет";
        QTest::newRow("marks") << "Note: [a] it's 50%, ok; {x|y} \"q\" \\ Привет"
                               << "i2>0 i1>0 w18..18>18" << marks << marks;
        // Blanks before the first line move it against the second, and blanks after the last
        // widen the centred block; FFmpeg's option level would drop both unless escaped.
        QTest::newRow("outer blanks") << "    left\nright      "
                                      << "i1>0 w18..18>18"
                                      << "    left\nright      "
                                      << "left right";
    }
    void a_spun_text_reaches_the_picture_as_written() {
        QFETCH(QString, text);
        QFETCH(QString, draws);
        QFETCH(QString, expected_text);
        QFETCH(QString, shown);
        test_support::ScriptedRandom random;
        random.expect(draws);
        const BuiltCommand built = create_ffmpeg_command(
            text_only(text.toStdString()), clips_.with_sound, dir_.filePath("unused.mp4"),
            std::nullopt, test_support::build_options(&random, false));
        QVERIFY(random.finished());
        QCOMPARE(test_support::chosen_text(built, "add_text"), shown);

        const QString graph = filter_graph(built.command);
        const qsizetype start = graph.indexOf("drawtext=text='") + QString("drawtext=").size();
        const qsizetype end = graph.lastIndexOf("':font=") + 1;
        QVERIFY(start > 0 && end > start);

        const QString expected_file = dir_.filePath("expected.txt");
        const QString empty_file = dir_.filePath("empty.txt");
        for (const auto& [path, text] :
             {std::pair{expected_file, expected_text}, std::pair{empty_file, QString()}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        }
        const auto with_file = [&](const QString& path) {
            return QString(graph).replace(start, end - start, "textfile='" + path + "'");
        };
        const QString drawn = first_frame_md5(clips_.with_sound, graph);
        QVERIFY2(drawn.size() == 32, qPrintable(drawn));
        QCOMPARE(first_frame_md5(clips_.with_sound, with_file(expected_file)), drawn);
        QVERIFY(first_frame_md5(clips_.with_sound, with_file(empty_file)) != drawn);
    }

    void a_fixed_collage_renders_cropped_where_it_was_placed() {
        // Drawn for 640x480 and halved onto the 320x240 source: the collage video's layer, 20 %
        // larger, reaches past the bottom right corner and is cropped to what shows.
        json settings = test_support::all_off_settings();
        settings["general"]["add_collage"] = test_support::collage_on(clips_, json::parse(R"json([
              {"x": 40, "y": 40, "width": 400, "height": 300, "z_index": 1, "original_width": 640, "original_height": 480},
              {"x": 400, "y": 300, "width": 320, "height": 180, "z_index": 2}
            ])json"),
                                                                      false);
        json& collage = settings["general"]["add_collage"];
        collage["main_video"]["rotate"] = {{"status", true}, {"min", 10}, {"max", 10}};
        collage["main_video"]["size"] = {{"status", true}, {"min", 10}, {"max", 10}};
        collage["main_video"]["opacity"] = {{"status", true}, {"min", 80}, {"max", 80}};
        collage["collage_video"]["rotate"] = {{"status", false}};
        collage["collage_video"]["size"] = {{"status", true}, {"min", 20}, {"max", 20}};
        collage["collage_video"]["opacity"] = {{"status", false}};
        collage["collage_video"]["audio"] = {{"status", true}, {"min", -10}, {"max", -10}};

        test_support::ScriptedRandom random;
        random.expect("i1>0 w0..2>1 w10..10>10 w10..10>10 w80..80>80 w20..20>20 u0.5");
        const QString output = dir_.filePath("fixed collage.mp4");
        const BuiltCommand built = create_ffmpeg_command(settings, clips_.with_sound, output, true,
                                                         test_support::build_options(&random));
        QVERIFY2(random.finished(), qPrintable(random.remaining()));
        const QString graph = filter_graph(built.command);
        // 192.0x108.0 at (200, 150): 120x90 of it shows, from a crop of 100x75 source pixels.
        QVERIFY2(graph.contains("[collage_video]crop=100:75:0:0[cropped_top];[cropped_top]scale="
                                "120:90[scaled_top]"),
                 qPrintable(graph));
        QVERIFY2(graph.contains("overlay=200:150:shortest=1[video_ready_for_watermark]"),
                 qPrintable(graph));
        QVERIFY(graph.contains("[collage_audio]volume=0.9[collage_audio_edited]"));

        const QString failure = render(built.command);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString copy = copy_problem(output);
        QVERIFY2(copy.isEmpty(), qPrintable(copy));
        // 8 pixels inside the two far corners of the part that shows, and 8 outside it.
        for (const bool last : {false, true}) {
            for (const auto& [x, y, red] : {std::tuple{208, 158, true},
                                            {312, 232, true},
                                            {192, 158, false},
                                            {208, 142, false}}) {
                const QString problem = colour_problem(output, x, y, last, red);
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
            }
        }
    }

    void a_moving_collage_renders_from_its_first_to_its_last_checkpoint() {
        // Three checkpoints, shuffled into the order third, first, second. The collage video's
        // layer starts at (120, 100) and ends at (210, 150); its last move is only 10 pixels, so
        // the last frame, just before the end of that move, shows it all but at that place.
        json settings = test_support::all_off_settings();
        settings["general"]["add_collage"] = test_support::collage_on(clips_, json::parse(R"json([
              {"x": 0, "y": 0, "width": 160, "height": 120, "z_index": 1}, {"x": 220, "y": 150, "width": 96, "height": 66, "z_index": 1},
              {"x": 160, "y": 120, "width": 160, "height": 120, "z_index": 3}, {"x": 210, "y": 150, "width": 100, "height": 70, "z_index": 0},
              {"x": 80, "y": 60, "width": 160, "height": 120, "z_index": 1}, {"x": 120, "y": 100, "width": 64, "height": 48, "z_index": 1}
            ])json"),
                                                                      true);
        json& collage = settings["general"]["add_collage"];
        collage.erase("normalize_resolution");
        collage["main_video"]["rotate"] = {{"status", true}, {"min", 5}, {"max", 5}};
        collage["main_video"]["size"] = {{"status", false}};
        collage["main_video"]["opacity"] = {{"status", true}, {"min", 70}, {"max", 70}};
        collage["collage_video"]["rotate"] = {{"status", false}};
        collage["collage_video"]["size"] = {{"status", false}};
        collage["collage_video"]["opacity"] = {{"status", false}};

        test_support::ScriptedRandom random;
        random.expect("i1>0 w0..2>0 p2,0,1 w5..5>5 w70..70>70 u0.2 u0.8 u0.5");
        const QString output = dir_.filePath("moving collage.mp4");
        const BuiltCommand built = create_ffmpeg_command(settings, clips_.with_sound, output, true,
                                                         test_support::build_options(&random));
        QVERIFY2(random.finished(), qPrintable(random.remaining()));
        const QString graph = filter_graph(built.command);
        QVERIFY2(graph.contains("[collage_video]scale='if(between(t,0,"), qPrintable(graph));
        QVERIFY(graph.contains(":shortest=1:eval=frame[video_ready_for_watermark]"));

        const QString failure = render(built.command);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString copy = copy_problem(output);
        QVERIFY2(copy.isEmpty(), qPrintable(copy));
        // Each place is red in its own frame only: the layer moved.
        for (const auto& [x, y, last, red] : {std::tuple{128, 108, false, true},
                                              {218, 158, true, true},
                                              {218, 158, false, false},
                                              {128, 108, true, false}}) {
            const QString problem = colour_problem(output, x, y, last, red);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }

    void a_long_text_renders_through_the_script_file() {
        QString text;
        while (text.size() < 9000)
            text += "Привет, мир: [{a|b}] it's ";
        json settings = text_only(text.left(9000).toStdString());
        // A font name that would start other options and filters if it were not escaped.
        settings["general"]["add_text"]["change_text_font"] = {
            {"status", true}, {"list_of_fonts", {"DejaVu Sans,hflip;[x]nullsink:x='\\"}}};
        settings["preview"]["express"] = true;
        const QString output = dir_.filePath("long text.mp4");
        const BuiltCommand built =
            create_ffmpeg_command(settings, clips_.with_sound, output, std::nullopt);
        QVERIFY(built.filter_script);
        QVERIFY(built.command.contains("-filter_complex_script"));
        QCOMPARE(built.command.mid(built.command.size() - 3), (QStringList{"-t", "1", output}));
        const QString failure = render(built.command);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const std::optional<json> probed = probe(output);
        QVERIFY(probed && stream_of(*probed, "video"));
    }
};

QTEST_GUILESS_MAIN(BuilderRendersTest)
#include "test_builder_renders.moc"
