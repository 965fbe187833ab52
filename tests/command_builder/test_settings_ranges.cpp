// The ranges of the settings values the builder accepts: a value outside its range fails the
// build naming its key and the range, the values at both ends still build and render (values a
// settings form gives among them), and values the build copies whole fail when nested too deep,
// while a deep value the build never reads is left alone.
#include "platform/child_process.h"
#include "support/core/console_capture.h"
#include "support/core/media.h"
#include "support/engine/builder_fixtures.h"
#include "video_processing/command_build_error.h"
#include "video_processing/generate_ffmpeg_filters.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace video_processing;
using json = nlohmann::ordered_json;

namespace {

// The value at a path of map keys and list positions ("general.add_collage.coordinates.0.width"),
// made where it is missing.
json& at_path(json& root, const QString& path) {
    json* value = &root;
    for (const QString& segment : path.split('.')) {
        bool is_index = false;
        const int index = segment.toInt(&is_index);
        value = is_index ? &(*value)[static_cast<std::size_t>(index)]
                         : &(*value)[segment.toStdString()];
    }
    return *value;
}

// A whole number as a JSON integer, so that whole draws take it.
json number_value(double value) {
    if (std::trunc(value) == value && std::abs(value) < 1e15)
        return json(static_cast<std::int64_t>(value));
    return json(value);
}

// `pairs` pairs of small layers that move over the 320x240 clips.
json moving_layers(int pairs) {
    json layers = json::array();
    for (int i = 0; i < pairs; ++i) {
        layers.push_back(
            {{"x", (i * 7) % 160}, {"y", 0}, {"width", 160}, {"height", 120}, {"z_index", 1}});
        layers.push_back(
            {{"x", 160}, {"y", (i * 5) % 120}, {"width", 120}, {"height", 90}, {"z_index", 2}});
    }
    return layers;
}

// `depth` lists, each the only element of the one before, made one level at a time: copying or
// comparing the result would recurse that deep.
json nested_lists(int depth) {
    json outer = json::array();
    json* inner = &outer;
    for (int level = 1; level < depth; ++level) {
        inner->push_back(json::array());
        inner = &inner->back();
    }
    return outer;
}

QString first_positions(const QString& path, int count) {
    return path + QString("[0]").repeated(count);
}

// Every range entry the builder reads, with the range it accepts, as "path low high".
const QString most = "1000000000";
const QStringList range_entries{
    "general.brightness -" + most + " " + most,
    "general.contrast -" + most + " " + most,
    "general.sharpness -100 100",
    "general.add_grid 0 100",
    "general.add_grid.change_horizontal_size 1 " + most,
    "general.add_grid.change_vertical_size 1 " + most,
    "general.add_noise 0 100",
    "general.add_watermark.rotate_watermark -" + most + " " + most,
    "general.add_watermark.change_watermark_opacity -" + most + " " + most,
    "general.add_watermark.change_watermark_size -100 689700",
    "general.add_text.change_text_size 1 " + most,
    "general.add_additional_audio.volume -" + most + " " + most,
    "general.add_collage.main_video.rotate -" + most + " " + most,
    "general.add_collage.main_video.size -100 689700",
    "general.add_collage.main_video.opacity -200 200",
    "general.add_collage.collage_video.rotate -" + most + " " + most,
    "general.add_collage.collage_video.size -100 689700",
    "general.add_collage.collage_video.opacity -200 200",
    "general.add_collage.collage_video.audio -" + most + " " + most,
    "general.add_collage.animation.speed -" + most + " " + most,
    "video_only.video_length -99 100",
    "video_only.random_scale -100 20219",
    "video_only.volume -" + most + " " + most,
    "video_only.fade_in 0 " + most,
};

// The entries whose top end makes a picture as large as FFmpeg takes: rendered one by one, each
// from a picture or source small enough for its top end.
const QStringList picture_sizes{
    "general.add_watermark.change_watermark_size",
    "general.add_collage.main_video.size",
    "general.add_collage.collage_video.size",
    "video_only.random_scale",
};

} // namespace

class SettingsRangesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    test_support::BuilderClips clips_;
    // A watermark of one pixel, and a source of one frame 80 pixels a side (the least the zoom's
    // blur takes), for the top ends of the picture sizes.
    QString pixel_;
    QString one_frame_;

    // Every feature on, the collage too, with a moving collage of `pairs` pairs.
    json every_feature(int pairs = 2) const {
        json settings = test_support::all_on_settings(clips_);
        settings["general"]["add_collage"] =
            test_support::collage_on(clips_, moving_layers(pairs), true);
        return settings;
    }

    BuiltCommand build(const json& settings, const QString& source = {}) {
        BuildOptions options;
        options.clock = [] { return test_support::fixed_build_time(); };
        return create_ffmpeg_command(settings, source.isEmpty() ? clips_.with_sound : source,
                                     dir_.filePath("copy.mp4"), std::nullopt, options);
    }

    // A build whose console lines are kept from the test's own output.
    BuiltCommand quiet_build(const json& settings, const QString& source = {}) {
        test_support::StdoutCapture capture;
        return build(settings, source);
    }

    // The error of a build that fails, or "(no error)".
    std::pair<QString, QString> failure(const json& settings) {
        test_support::StdoutCapture capture;
        try {
            build(settings);
        } catch (const CommandBuildError& error) {
            return {error.key_path(), error.message()};
        }
        return {"(no error)", {}};
    }

    static QString render(const QStringList& command) {
        const platform::ChildProcessResult result =
            platform::run_child_process(command.first(), command.mid(1));
        return result.succeeded() ? QString() : result.log_tail_text();
    }

    // Every feature off but the one whose range entry stands at `entry`, on with `min` and `max`
    // at `end`, over a picture of one pixel: its watermark, its collage layers, or the zoom.
    json only_picture_size(const QString& entry, const json& end) const {
        json settings = test_support::all_off_settings();
        if (entry.contains("watermark")) {
            settings["general"]["add_watermark"] = test_support::plain_watermark(pixel_, 40, 40);
        } else if (entry.contains("collage")) {
            json layers = json::parse(R"([
              {"x": 0, "y": 0, "width": 1, "height": 1, "z_index": 1},
              {"x": 79, "y": 79, "width": 1, "height": 1, "z_index": 2}])");
            json collage = test_support::collage_on(clips_, layers, false);
            for (const char* video : {"main_video", "collage_video"}) {
                for (const char* entry_name : {"rotate", "size", "opacity", "audio"}) {
                    if (collage[video].contains(entry_name))
                        collage[video][entry_name]["status"] = false;
                }
            }
            settings["general"]["add_collage"] = collage;
        }
        json& range = at_path(settings, entry);
        range["status"] = true;
        range["min"] = end;
        range["max"] = end;
        return settings;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(test_support::make_builder_clips(dir_.path(), &clips_));
        pixel_ = dir_.filePath("pixel.png");
        QVERIFY(test_support::write_uniform_image(pixel_, QColor(255, 0, 0, 200), 1, 1));
        one_frame_ = dir_.filePath("one frame.mp4");
        QVERIFY(test_support::make_lavfi_clip(one_frame_, "testsrc2=s=80x80:r=25", 0.04, true));
    }

    void values_outside_their_range_fail_naming_key_and_range_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("range");
        // The sound follows the length change with atempo, which takes tempos of 0.5 to 100.
        QTest::newRow("length -100")
            << "video_only.video_length.min" << -100.0 << "video_only.video_length.min"
            << "-99 to 100";
        QTest::newRow("length 1e9")
            << "video_only.video_length.max" << 1e9 << "video_only.video_length.max"
            << "-99 to 100";
        QTest::newRow("noise 100.5") << "general.add_noise.max" << 100.5 << "general.add_noise.max"
                                     << "0 to 100";
        QTest::newRow("0 fps") << "general.FPS.amount" << 0.0 << "general.FPS.amount"
                               << "1 to " + most;
        QTest::newRow("1e9 + 1 fps") << "general.FPS.amount" << 1e9 + 1 << "general.FPS.amount"
                                     << "1 to " + most;
        QTest::newRow("layer width 0") << "general.add_collage.coordinates.0.width" << 0.0
                                       << "general.add_collage.coordinates[0].width"
                                       << "1 to 16255";
        QTest::newRow("layer width 0.5") << "general.add_collage.coordinates.0.width" << 0.5
                                         << "general.add_collage.coordinates[0].width"
                                         << "1 to 16255";
        QTest::newRow("layer height 16256") << "general.add_collage.coordinates.3.height" << 16256.0
                                            << "general.add_collage.coordinates[3].height"
                                            << "1 to 16255";
        QTest::newRow("point 1e300")
            << "general.add_text.coordinates.0.0" << 1e300 << "general.add_text.coordinates[0]"
            << "-1000000000 to 1000000000";
        // Every entry one step beyond each end.
        for (const QString& entry : range_entries) {
            const QStringList parts = entry.split(' ');
            const double low = parts[1].toDouble();
            const double high = parts[2].toDouble();
            const QString range = parts[1] + " to " + parts[2];
            QTest::addRow("%s below", qPrintable(parts[0]))
                << parts[0] + ".min" << low - 1 << parts[0] + ".min" << range;
            QTest::addRow("%s above", qPrintable(parts[0]))
                << parts[0] + ".max" << high + 1 << parts[0] + ".max" << range;
        }
    }
    void values_outside_their_range_fail_naming_key_and_range() {
        QFETCH(QString, path);
        QFETCH(double, value);
        QFETCH(QString, key);
        QFETCH(QString, range);
        json settings = every_feature();
        at_path(settings, path) = number_value(value);
        const auto [failing_key, message] = failure(settings);
        QCOMPARE(failing_key, key);
        QVERIFY2(message.contains("must lie within " + range), qPrintable(message));
    }

    // A whole number beyond the int64 range is stored unsigned.
    void a_number_beyond_64_bits_fails() {
        json settings = every_feature();
        settings["general"]["brightness"]["max"] = std::uint64_t{10000000000000000000u};
        const auto [key, message] = failure(settings);
        QCOMPARE(key, QString("general.brightness.max"));
        QVERIFY2(message.endsWith("is 10000000000000000000: must lie within -1000000000 to "
                                  "1000000000"),
                 qPrintable(message));
    }

    // Each end of every range builds and renders: the low ends together, the high ends together
    // but for the picture sizes, and the top end of each picture size alone, over a picture just
    // large enough for it.
    void both_ends_of_every_range_build_and_render_data() {
        QTest::addColumn<bool>("high");
        QTest::newRow("low ends") << false;
        QTest::newRow("high ends") << true;
    }
    void both_ends_of_every_range_build_and_render() {
        QFETCH(bool, high);
        json settings = every_feature();
        for (const QString& entry : range_entries) {
            const QStringList parts = entry.split(' ');
            if (high && picture_sizes.contains(parts[0]))
                continue;
            const json end = number_value(parts[high ? 2 : 1].toDouble());
            at_path(settings, parts[0] + ".min") = end;
            at_path(settings, parts[0] + ".max") = end;
        }
        // The top frame rate renders alone, over a tiny source: here it would write a million
        // frames.
        settings["general"]["FPS"]["amount"] = high ? 240 : 1;
        for (const char* field : {"width", "height"})
            at_path(settings, QString("general.add_collage.coordinates.0.") + field) =
                high ? 16255 : 1;
        // The express preview keeps each render to one second.
        QVERIFY(settings["preview"]["express"].get<bool>());
        const BuiltCommand built = quiet_build(settings, one_frame_);
        QVERIFY(built.command.contains("-t"));
        const QString failed = render(built.command);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    void the_top_end_of_each_picture_size_renders_data() {
        QTest::addColumn<QString>("entry");
        for (const QString& entry : picture_sizes)
            QTest::newRow(qPrintable(entry)) << entry;
    }
    void the_top_end_of_each_picture_size_renders() {
        QFETCH(QString, entry);
        const QString top = range_entries.filter(entry + " ").first().split(' ')[2];
        const BuiltCommand built =
            quiet_build(only_picture_size(entry, number_value(top.toDouble())), one_frame_);
        const QString failed = render(built.command);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // The top frame rate builds and renders: FFmpeg writes up to 1,001,000 frames a second
    // however high the rate, so three frames of a hundredth of a second each become tens of
    // thousands (240 frames a second would give 7).
    void the_top_frame_rate_renders() {
        const QString source = dir_.filePath("three hundredths.mp4");
        QVERIFY(test_support::make_lavfi_clip(source, "testsrc2=s=16x16:r=100", 0.03));
        json settings = test_support::all_off_settings();
        settings["general"]["FPS"] = {{"status", true}, {"amount", 1000000000}};
        const BuiltCommand built = quiet_build(settings, source);
        const qsizetype rate = built.command.indexOf("-r");
        QVERIFY(rate > 0);
        QCOMPARE(built.command.value(rate + 1), QString("1000000000"));
        const QString failed = render(built.command);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const platform::ChildProcessResult probed = platform::run_child_process(
            QStandardPaths::findExecutable("ffprobe"),
            {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=nb_frames", "-of",
             "default=noprint_wrappers=1:nokey=1", dir_.filePath("copy.mp4")});
        QVERIFY(probed.succeeded());
        const QString frames = QString::fromUtf8(probed.standard_output).trimmed();
        QVERIFY2(frames.toLongLong() > 20000, qPrintable(frames));
    }

    // Values a settings form gives, which the builder once refused for ranges of its own, all in
    // one dictionary: it builds and renders.
    void values_of_a_settings_form_build_and_render() {
        json settings = every_feature();
        const std::vector<std::pair<const char*, int>> values{
            {"general.brightness", -96},
            {"general.contrast", 80},
            {"general.add_grid", 38},
            {"video_only.volume", 200},
            {"general.add_collage.collage_video.audio", -100},
            {"general.add_watermark.change_watermark_size", -100},
            {"general.add_collage.main_video.size", -100},
            {"general.add_collage.collage_video.size", -100},
            {"video_only.random_scale", -100},
            // The speed's own edge case: every factor raised to 0.01.
            {"general.add_collage.animation.speed", -150},
        };
        for (const auto& [path, value] : values) {
            at_path(settings, QString(path) + ".min") = value;
            at_path(settings, QString(path) + ".max") = value;
        }
        const BuiltCommand built = quiet_build(settings, one_frame_);
        const QString failed = render(built.command);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // A size change of -100 % gives the smallest picture FFmpeg takes, never a size of 0, which
    // FFmpeg's scale reads as the input's own size.
    void a_size_change_of_minus_100_gives_the_smallest_picture() {
        json settings = test_support::all_off_settings();
        settings["general"]["add_watermark"] =
            test_support::plain_watermark(clips_.watermark, 1, 1);
        settings["general"]["add_watermark"]["change_watermark_size"] = {
            {"status", true}, {"min", -100}, {"max", -100}};
        json layers = json::parse(R"([
          {"x": 0, "y": 0, "width": 160, "height": 120, "z_index": 1},
          {"x": 160, "y": 120, "width": 120, "height": 90, "z_index": 2}])");
        json collage = test_support::collage_on(clips_, layers, false);
        collage["normalize_resolution"]["status"] = false;
        for (const char* video : {"main_video", "collage_video"}) {
            collage[video]["rotate"]["status"] = false;
            collage[video]["size"] = {{"status", true}, {"min", -100}, {"max", -100}};
        }
        settings["general"]["add_collage"] = collage;
        settings["video_only"]["random_scale"] = {{"status", true}, {"min", -100}, {"max", -100}};
        const BuiltCommand built = quiet_build(settings);
        const QString graph = test_support::filter_graph(built.command);
        QVERIFY2(graph.contains("scale='max(1,iw*0.0)':'max(1,ih*0.0)'"), qPrintable(graph));
        QVERIFY2(graph.contains("scale='max(2,trunc(iw*0.0/2)*2)':'max(2,trunc(ih*0.0/2)*2)'"),
                 qPrintable(graph));
        QVERIFY2(!graph.contains("scale=0"), qPrintable(graph));
        const QString failed = render(built.command);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // Each checkpoint nests a moving layer's expressions once more: FFmpeg parses 97 of them,
    // and more are refused while the command is built.
    void a_moving_collage_holds_at_most_97_pairs() {
        json most = every_feature(97);
        const BuiltCommand built = quiet_build(most, one_frame_);
        QVERIFY(built.filter_script);
        const QString failed = render(built.command);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        for (const int pairs : {98, 1000}) {
            const auto [key, message] = failure(every_feature(pairs));
            QCOMPARE(key, QString("general.add_collage.coordinates"));
            QVERIFY2(message.contains(
                         QString("holds %1 layer pairs: a collage takes at most 97").arg(pairs)),
                     qPrintable(message));
        }
    }

    // The values below are put in place by moves: a copy would recurse as deep as they nest.
    void values_copied_whole_fail_nested_too_deep_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("key");
        // The console form of a layer and its working copy recursed once per level.
        QTest::newRow("20,000 deep in a collage layer")
            << 20000 << first_positions("general.add_collage.coordinates[0].deep", 28);
        // 28 lists below the layer's member make a path of 32 keys and positions, the most.
        QTest::newRow("32 deep in all") << 28 << "(no error)";
        QTest::newRow("33 deep in all")
            << 29 << first_positions("general.add_collage.coordinates[0].deep", 28);
    }
    void values_copied_whole_fail_nested_too_deep() {
        QFETCH(int, depth);
        QFETCH(QString, key);
        json settings = every_feature();
        settings["general"]["add_collage"]["coordinates"][0]["deep"] = nested_lists(depth);
        const auto [failing_key, message] = failure(settings);
        QCOMPARE(failing_key, key);
        if (key != "(no error)")
            QVERIFY2(message.contains("is nested more than 32 levels deep"), qPrintable(message));
    }

    // The copy of a drawn point recursed once per level.
    void a_point_nested_too_deep_fails() {
        json settings = every_feature();
        json point = json::array({10, 20});
        point.push_back(nested_lists(100000));
        json points = json::array();
        points.push_back(std::move(point));
        settings["general"]["add_text"]["coordinates"] = std::move(points);
        QCOMPARE(failure(settings).first,
                 first_positions("general.add_text.coordinates[0][2]", 28));
    }

    // The integrations value belongs to the producer window, and the build never reads the
    // videos list or the statistics: a deep value there builds.
    void a_deep_value_the_build_never_reads_is_left_alone_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("integrations, 40 deep") << "integrations";
        QTest::newRow("general.videos, 40 deep") << "general.videos";
        QTest::newRow("statistics, 40 deep") << "statistics.total_created_videos";
        QTest::newRow("a collage layer of a collage switched off")
            << "general.add_collage.coordinates";
    }
    void a_deep_value_the_build_never_reads_is_left_alone() {
        QFETCH(QString, where);
        json settings = test_support::all_on_settings(clips_);
        if (where.startsWith("general.add_collage"))
            settings["general"]["add_collage"] = {{"status", false}};
        at_path(settings, where) = nested_lists(40);
        QCOMPARE(failure(settings).first, QString("(no error)"));
    }
};

QTEST_GUILESS_MAIN(SettingsRangesTest)
#include "test_settings_ranges.moc"
