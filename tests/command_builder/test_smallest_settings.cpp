// The smallest settings that the engine's document gives its callers, used as a caller uses them:
// read from docs/examples/smallest_settings.json, built for sources of two formats, handed to the
// job function and rendered by the FFmpeg beside the program; the copy's video stream keeps the
// source's length.
#include "constants.h"
#include "platform/child_process.h"
#include "support/core/console_capture.h"
#include "support/core/media.h"
#include "support/engine/builder_fixtures.h"
#include "video_processing/file_processing.h"
#include "video_processing/generate_ffmpeg_filters.h"
#include "video_processing/get_video_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace video_processing;

namespace {

// The length of the file's first video stream as its own header gives it, not the container's.
std::optional<double> video_stream_seconds(const QString& file) {
    const platform::ChildProcessResult result = platform::run_child_process(
        QStandardPaths::findExecutable("ffprobe"),
        {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=duration", "-of",
         "default=noprint_wrappers=1:nokey=1", file});
    bool ok = false;
    const double seconds = QString::fromUtf8(result.standard_output).trimmed().toDouble(&ok);
    if (!result.succeeded() || !ok)
        return std::nullopt;
    return seconds;
}

} // namespace

class SmallestSettingsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(!QStandardPaths::findExecutable("ffprobe").isEmpty());
    }

    void a_copy_renders_from_the_file_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("lavfi");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("with_sound");
        QTest::newRow("MP4 with sound, 25 fps") << "source.mp4"
                                                << "testsrc2=s=160x120:r=25" << 2.0 << true;
        QTest::newRow("Matroska without sound, 10 fps")
            << "source.mkv"
            << "testsrc2=s=176x144:r=10" << 3.0 << false;
    }
    void a_copy_renders_from_the_file() {
        QFETCH(QString, name);
        QFETCH(QString, lavfi);
        QFETCH(double, seconds);
        QFETCH(bool, with_sound);
        const QString source = dir_.filePath(name);
        const QString copy = dir_.filePath(name + " copy.mp4");
        QVERIFY(test_support::make_lavfi_clip(source, lavfi, seconds, with_sound));

        const nlohmann::ordered_json settings = test_support::all_off_settings();
        QStringList printed;
        const BuiltCommand built = [&] {
            // Only the build's own lines: a failure report of the test must reach the console.
            test_support::StdoutCapture capture;
            BuiltCommand command = create_ffmpeg_command(settings, source, copy);
            printed = capture.lines();
            return command;
        }();

        // FFmpeg beside the program, whatever the working folder, and the two lines every build
        // prints.
        QCOMPARE(built.command.first(),
                 QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                          "/extensions/ffmpeg"));
        QCOMPARE(printed.size(), 2);
        QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z$)")
                     .match(printed.at(0))
                     .hasMatch(),
                 qPrintable(printed.at(0)));
        QVERIFY2(printed.at(1).startsWith("['" + FFMPEG_PATH() + "', '-y', '-i', ") &&
                     printed.at(1).endsWith(", '" + copy + "']"),
                 qPrintable(printed.at(1)));

        const std::optional<VideoInfo> info = get_video_info_with_mediainfo(source);
        QVERIFY(info.has_value());
        ProcessFileArguments job;
        job.command = built.command;
        job.input_file = source;
        job.output_file = copy;
        job.input_length_seconds = info->duration;
        job.video_length_coefficient = built.video_length_coefficient.as_double();
        QCOMPARE(process_file(job), std::make_pair(true, false));

        const std::optional<double> length = video_stream_seconds(copy);
        QVERIFY2(length.has_value(), qPrintable(copy));
        QVERIFY2(
            std::abs(*length - seconds) <= 1.0 / info->fps,
            qPrintable(
                QString("a video stream of %1 s from a %2 s source").arg(*length).arg(seconds)));
    }
};

QTEST_GUILESS_MAIN(SmallestSettingsTest)
#include "test_smallest_settings.moc"
