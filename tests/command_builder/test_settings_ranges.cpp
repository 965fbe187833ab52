// The ranges of the settings values the builder accepts: a value outside its range fails the
// build naming its key and the range, the values at both ends still build and render, and
// settings nested too deep fail before anything walks them.
#include "platform/child_process.h"
#include "support/core/console_capture.h"
#include "support/core/media.h"
#include "support/engine/builder_fixtures.h"
#include "video_processing/command_build_error.h"
#include "video_processing/generate_ffmpeg_filters.h"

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
const QStringList range_entries{
    "general.brightness -50 50",
    "general.contrast -50 50",
    "general.sharpness -100 100",
    "general.add_grid 1 30",
    "general.add_grid.change_horizontal_size 1 500",
    "general.add_grid.change_vertical_size 1 500",
    "general.add_noise 1 50",
    "general.add_watermark.rotate_watermark -180 180",
    "general.add_watermark.change_watermark_opacity 0 100",
    "general.add_watermark.change_watermark_size -99 100",
    "general.add_text.change_text_size 1 100",
    "general.add_additional_audio.volume -100 100",
    "general.add_collage.main_video.rotate -180 180",
    "general.add_collage.main_video.size -99 100",
    "general.add_collage.main_video.opacity 0 100",
    "general.add_collage.collage_video.rotate -180 180",
    "general.add_collage.collage_video.size -99 100",
    "general.add_collage.collage_video.opacity 0 100",
    "general.add_collage.collage_video.audio -100 100",
    "general.add_collage.animation.speed -100 100",
    "video_only.video_length -50 50",
    "video_only.random_scale -50 50",
    "video_only.volume -50 50",
    "video_only.fade_in 1 30",
};

} // namespace

class SettingsRangesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    test_support::BuilderClips clips_;

    // Every feature on, the collage too, with a moving collage of `pairs` pairs.
    json every_feature(int pairs = 2) const {
        json settings = test_support::all_on_settings(clips_);
        settings["general"]["add_collage"] =
            test_support::collage_on(clips_, moving_layers(pairs), true);
        return settings;
    }

    BuiltCommand build(const json& settings, std::optional<bool> batch = std::nullopt) {
        BuildOptions options;
        options.clock = [] { return test_support::fixed_build_time(); };
        return create_ffmpeg_command(settings, clips_.with_sound, dir_.filePath("copy.mp4"), batch,
                                     options);
    }

    // A build whose console lines are kept from the test's own output.
    BuiltCommand quiet_build(const json& settings) {
        test_support::StdoutCapture capture;
        return build(settings);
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

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(test_support::make_builder_clips(dir_.path(), &clips_));
    }

    void values_outside_their_range_fail_naming_key_and_range_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("range");
        // The length change of -100 % made the tempo atempo=1/0.0.
        QTest::newRow("length -100")
            << "video_only.video_length.min" << -100.0 << "video_only.video_length.min"
            << "-50 to 50";
        QTest::newRow("length -200")
            << "video_only.video_length.min" << -200.0 << "video_only.video_length.min"
            << "-50 to 50";
        QTest::newRow("length 1e9")
            << "video_only.video_length.max" << 1e9 << "video_only.video_length.max"
            << "-50 to 50";
        QTest::newRow("fade-in -5") << "video_only.fade_in.min" << -5.0 << "video_only.fade_in.min"
                                    << "1 to 30";
        QTest::newRow("0 fps") << "general.FPS.amount" << 0.0 << "general.FPS.amount"
                               << "1 to 240";
        QTest::newRow("-5 fps") << "general.FPS.amount" << -5.0 << "general.FPS.amount"
                                << "1 to 240";
        // FFmpeg was still duplicating frames after two minutes.
        QTest::newRow("1e9 fps") << "general.FPS.amount" << 1e9 << "general.FPS.amount"
                                 << "1 to 240";
        QTest::newRow("noise 1e9") << "general.add_noise.max" << 1e9 << "general.add_noise.max"
                                   << "1 to 50";
        QTest::newRow("layer width 1e9") << "general.add_collage.coordinates.0.width" << 1e9
                                         << "general.add_collage.coordinates[0].width"
                                         << "1 to 4096";
        QTest::newRow("layer height 1e9") << "general.add_collage.coordinates.3.height" << 1e9
                                          << "general.add_collage.coordinates[3].height"
                                          << "1 to 4096";
        QTest::newRow("collage size -1e9") << "general.add_collage.collage_video.size.min" << -1e9
                                           << "general.add_collage.collage_video.size.min"
                                           << "-99 to 100";
        // Every other entry one step beyond each end.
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

    // Each end of every range builds, and renders: the low ends together, then the high ends.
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
            const json end = number_value(parts[high ? 2 : 1].toDouble());
            at_path(settings, parts[0] + ".min") = end;
            at_path(settings, parts[0] + ".max") = end;
        }
        settings["general"]["FPS"]["amount"] = high ? 240 : 1;
        // The express preview keeps each render to one second.
        QVERIFY(settings["preview"]["express"].get<bool>());
        const BuiltCommand built = quiet_build(settings);
        QVERIFY(built.command.contains("-t"));
        const QString failed = render(built.command);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // A layer's sides at their ends build; one at the top end is too costly to render here.
    void layer_sizes_at_their_ends_build() {
        for (const int side : {1, 4096}) {
            json settings = every_feature();
            for (const char* field : {"width", "height"}) {
                at_path(settings, QString("general.add_collage.coordinates.0.") + field) = side;
                at_path(settings, QString("general.add_collage.coordinates.3.") + field) = side;
            }
            QCOMPARE(failure(settings).first, QString("(no error)"));
        }
    }

    // Each checkpoint nests a moving layer's expressions once more: FFmpeg parses 64 of them,
    // and more are refused while the command is built.
    void a_moving_collage_holds_at_most_64_pairs() {
        json most = every_feature(64);
        const BuiltCommand built = quiet_build(most);
        QVERIFY(built.filter_script);
        const QString failed = render(built.command);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        for (const int pairs : {65, 1000}) {
            const auto [key, message] = failure(every_feature(pairs));
            QCOMPARE(key, QString("general.add_collage.coordinates"));
            QVERIFY2(message.contains(
                         QString("holds %1 layer pairs: a collage takes at most 64").arg(pairs)),
                     qPrintable(message));
        }
    }

    // The values below are put in place by moves: a copy would recurse as deep as they nest.
    void settings_nested_too_deep_fail_before_they_are_walked_data() {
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
    void settings_nested_too_deep_fail_before_they_are_walked() {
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
};

QTEST_GUILESS_MAIN(SettingsRangesTest)
#include "test_settings_ranges.moc"
