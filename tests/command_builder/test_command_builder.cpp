// The command builder's frame: the exact argument list, the inputs and their looping, the output
// options, and the checked reading of every settings key.
#include "constants.h"
#include "support/core/console_capture.h"
#include "support/core/scripted_random.h"
#include "support/engine/builder_fixtures.h"
#include "video_processing/generate_ffmpeg_filters.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace video_processing;
using test_support::chosen_text;
using test_support::filter_graph;
using test_support::graph_chains;
using json = nlohmann::ordered_json;
using test_support::ScriptedRandom;

namespace {

// Every member path of the maps in `value` (lists are leaves), outside in.
void member_paths(const json& value, const QString& prefix, QStringList* paths) {
    // Only maps add paths; a list ends the walk, so its elements are never removed one by one.
    if (!value.is_object())
        return;
    // The walk follows ordered_json's insertion order, and a parent's path is appended before its
    // members' paths.
    for (auto it = value.begin(); it != value.end(); ++it) {
        const QString path = prefix.isEmpty()
                                 ? QString::fromStdString(it.key())
                                 : prefix + QLatin1Char('.') + QString::fromStdString(it.key());
        paths->append(path);
        member_paths(it.value(), path, paths);
    }
}

// Takes the settings by value and returns a copy with the member at the dotted path erased, so the
// caller's settings stay whole.
json without(json settings, const QString& path) {
    const QStringList keys = path.split(QLatin1Char('.'));
    json* map = &settings;
    // Walks every key but the last with operator[]; the paths come from member_paths, so each step
    // lands on an existing map.
    for (qsizetype i = 0; i + 1 < keys.size(); ++i)
        map = &(*map)[keys[i].toStdString()];
    map->erase(keys.last().toStdString());
    return settings;
}

// merge_patch follows JSON Merge Patch: maps merge member by member, other values replace, and a
// null removes its key.
json patched(json settings, const QString& patch) {
    settings.merge_patch(json::parse(patch.toStdString()));
    return settings;
}

// Answers the first index draw from a script and leaves every other draw to the process's
// generator.
class FirstIndex final : public RandomSource {
public:
    // size is the length of the list that the first index draw must come from, and answer is the
    // index returned for it.
    FirstIndex(std::size_t size, std::size_t answer) : size_(size), answer_(answer) {}
    double uniform() override { return process_random().uniform(); }
    std::int64_t whole(std::int64_t low, std::int64_t high) override {
        return process_random().whole(low, high);
    }
    // Only the first index draw is scripted; a first draw from a list of another length throws, so
    // a change in the order of draws fails the test instead of answering the wrong list.
    std::size_t index(std::size_t size) override {
        if (drew_first)
            return process_random().index(size);
        drew_first = true;
        if (size != size_)
            throw std::logic_error("the first list to draw from is not the expected one");
        return answer_;
    }
    std::vector<std::size_t> permutation(std::size_t size) override {
        return process_random().permutation(size);
    }
    // Public so the test can confirm that the scripted draw was reached.
    bool drew_first = false;

private:
    std::size_t size_;
    std::size_t answer_;
};

} // namespace

class CommandBuilderTest : public QObject {
    Q_OBJECT

private:
    // One temporary directory serves the whole run and holds the test clips and the output file.
    QTemporaryDir dir_;
    test_support::BuilderClips clips_;
    QString output_;

    // The source defaults to the clip with sound; random goes to the builder through
    // build_options, and the failure checks pass null.
    BuiltCommand build(const json& settings, RandomSource* random,
                       std::optional<bool> batch = std::nullopt,
                       const QString& source = QString()) {
        return create_ffmpeg_command(settings, source.isEmpty() ? clips_.with_sound : source,
                                     output_, batch, test_support::build_options(random));
    }

    // The key path a build names when it fails, or a note that it did not fail.
    QString failing_key(const json& settings, std::optional<bool> batch = std::nullopt) {
        try {
            build(settings, nullptr, batch);
        } catch (const CommandBuildError& error) {
            // Only CommandBuildError is caught; any other exception escapes and fails the test.
            return error.key_path();
        }
        return QStringLiteral("(no error)");
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // make_builder_clips writes the clips into the directory and fills clips_, which every
        // later test reads.
        QVERIFY(test_support::make_builder_clips(dir_.path(), &clips_));
        // The output lies in the temporary directory and is expected as the command's last
        // argument.
        output_ = dir_.filePath(QStringLiteral("copy.mp4"));
    }

    void every_feature_off_gives_the_plain_command() {
        ScriptedRandom random;
        // The capture ends before the checks, so that a failing one shows in the test's output.
        const auto [built, printed] = [&] {
            test_support::StdoutCapture capture;
            BuiltCommand command = build(test_support::all_off_settings(), &random);
            return std::pair{std::move(command), capture.lines()};
        }();

        // With every feature off, each stage is still present as a null or anull pass-through, so
        // the labels stay fixed; video chains are joined by semicolons, and the audio filters by
        // commas inside one chain.
        const QString graph = "[0:v]null[main_video];[main_video]null[video_ready_for_watermark];"
                              "[video_ready_for_watermark]null[video_main_effects];"
                              "[video_main_effects]eq=brightness=0:contrast=1[video_to_text];"
                              "[video_to_text]null[video_after_text];[video_after_text]null[vout];"
                              "[0:a]anull[main_audio];[main_audio]anull[main_audio_edited],"
                              "[main_audio_edited]anull[atempo_audio],[atempo_audio]anull[aout]";
        const QStringList expected{FFMPEG_PATH(),
                                   "-y",
                                   "-i",
                                   clips_.with_sound,
                                   "-filter_complex",
                                   graph,
                                   "-map",
                                   "[vout]",
                                   "-map",
                                   "[aout]",
                                   "-c:v",
                                   "libx264",
                                   "-c:a",
                                   "aac",
                                   "-metadata",
                                   "creation_time=" + test_support::fixed_build_time_text(),
                                   "-metadata",
                                   "comment=",
                                   "-metadata",
                                   "copyright=",
                                   "-metadata",
                                   "artwork=",
                                   "-threads",
                                   "0",
                                   "-loglevel",
                                   "debug",
                                   output_};
        QCOMPARE(built.command, expected);
        QVERIFY(!built.filter_script);

        // All 31 chosen values are "-" when nothing was drawn, and the ordered map runs from
        // random_brightness to watermark_size.
        QCOMPARE(built.chosen_values.size(), std::size_t{31});
        for (const auto& [key, value] : built.chosen_values.items())
            QVERIFY2(value == "-", key.c_str());
        QCOMPARE(built.chosen_values.begin().key(), std::string("random_brightness"));
        QCOMPARE((--built.chosen_values.end()).key(), std::string("watermark_size"));
        QVERIFY(built.video_length_coefficient.identical(Number(1)));
        // An empty log shows that the plain command draws nothing from the random source.
        QVERIFY(random.log().isEmpty());

        // The second printed line lists every argument in single quotes, separated by a comma and
        // a space, inside brackets; the first line is the build time.
        QStringList quoted;
        for (const QString& argument : expected)
            quoted << "'" + argument + "'";
        QCOMPARE(printed, (QStringList{test_support::fixed_build_time_text(),
                                       "[" + quoted.join(", ") + "]"}));
    }

    void a_silent_source_gets_no_sound() {
        // A source without an audio stream gets no audio chain and only the [vout] map, but -c:a
        // is still passed.
        const BuiltCommand built =
            build(test_support::all_off_settings(), nullptr, std::nullopt, clips_.silent);
        QVERIFY(!filter_graph(built.command).contains("[0:a]"));
        QVERIFY(filter_graph(built.command).endsWith("[video_after_text]null[vout]"));
        QCOMPARE(built.command.count("-map"), 1);
        QVERIFY(built.command.contains("-c:a"));
        QCOMPARE(chosen_text(built, "random_volume"), QString("-"));
    }

    void removing_any_key_it_reads_fails_naming_it_data() {
        QTest::addColumn<QString>("features");
        QTest::newRow("every feature off") << "off";
        QTest::newRow("every feature but the collage on") << "all but the collage";
        QTest::newRow("every feature, a collage of one pair") << "one pair";
        QTest::newRow("every feature, a collage of two pairs") << "two pairs";
    }
    void removing_any_key_it_reads_fails_naming_it() {
        QFETCH(QString, features);
        json settings = features == "off" ? test_support::all_off_settings()
                                          : test_support::all_on_settings(clips_);
        // The collage rows replace add_collage with a collage built from the layers below.
        if (features.endsWith("pairs") || features.endsWith("pair")) {
            // Drawn for 640x480, so the normalisation halves them onto the 320x240 source; each
            // layer shows part of itself on that picture with the normalisation and without it.
            json layers = json::parse(R"json([
              {"x": 40, "y": 40, "width": 400, "height": 300, "z_index": 1, "original_width": 640, "original_height": 480},
              {"x": 160, "y": 120, "width": 240, "height": 160, "z_index": 2},
              {"x": 200, "y": 100, "width": 300, "height": 200, "z_index": 1},
              {"x": 100, "y": 200, "width": 200, "height": 100, "z_index": 2}
            ])json");
            // For one pair, only the first main layer and the first collage layer are kept.
            const bool two = features == "two pairs";
            if (!two)
                layers = json::array({layers[0], layers[1]});
            settings["general"]["add_collage"] = test_support::collage_on(clips_, layers, two);
        }
        // The full settings must build first, so each failure below can come only from the removed
        // key.
        QCOMPARE(failing_key(settings), QString("(no error)"));
        QStringList paths;
        member_paths(settings, QString(), &paths);
        // Guards against a walk that found too few keys and so would check almost nothing.
        QVERIFY(paths.size() > 20);
        for (const QString& path : paths) {
            // Each removal starts from the full settings, so exactly one member is missing at a
            // time.
            const QString named = failing_key(without(settings, path));
            // The collage's normalisation is the one switch whose absence means off.
            if (path.startsWith("general.add_collage.normalize_resolution")) {
                QCOMPARE(named, QString("(no error)"));
                continue;
            }
            // Removing a map may be reported through one of its members, so the name is either the
            // path itself or a path below it.
            QVERIFY2(named == path || named.startsWith(path + "."),
                     qPrintable(path + " removed, but the build named " + named));
        }
    }

    // Each row patches one key of the full settings; inverted ranges name the range's map, bad
    // list entries name their index, and an empty list names the list.
    void bad_values_fail_naming_their_key_data() {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("key");
        QTest::newRow("status as text") << R"({"general": {"add_watermark": {"status": "true"}}})"
                                        << "general.add_watermark.status";
        QTest::newRow("number as text") << R"({"general": {"brightness": {"min": "5"}}})"
                                        << "general.brightness.min";
        QTest::newRow("boolean for a number") << R"({"general": {"contrast": {"max": true}}})"
                                              << "general.contrast.max";
        QTest::newRow("number too large") << R"({"general": {"sharpness": {"min": 1e10}}})"
                                          << "general.sharpness.min";
        QTest::newRow("huge real") << R"({"general": {"add_noise": {"max": 1e300}}})"
                                   << "general.add_noise.max";
        QTest::newRow("real in a whole range")
            << R"({"general": {"add_text": {"change_text_size": {"min": 18.5}}}})"
            << "general.add_text.change_text_size.min";
        QTest::newRow("text size range inverted")
            << R"({"general": {"add_text": {"change_text_size": {"min": 30, "max": 18}}}})"
            << "general.add_text.change_text_size";
        QTest::newRow("zoom range inverted")
            << R"({"video_only": {"random_scale": {"min": 10, "max": -5}}})"
            << "video_only.random_scale";
        QTest::newRow("grid size inverted")
            << R"({"general": {"add_grid": {"change_horizontal_size": {"min": 41}}}})"
            << "general.add_grid.change_horizontal_size";
        // A colour name, seven digits and a trailing line feed are each refused at the index of
        // their entry.
        QTest::newRow("colour name")
            << R"({"general": {"add_text": {"change_text_color": {"list_of_colors": ["#ffffff", "red"]}}}})"
            << "general.add_text.change_text_color.list_of_colors[1]";
        QTest::newRow("colour of seven digits")
            << R"({"general": {"add_grid": {"change_color": {"list_of_colors": ["#1234567"]}}}})"
            << "general.add_grid.change_color.list_of_colors[0]";
        QTest::newRow("colour with a final line feed")
            << R"({"general": {"add_grid": {"change_color": {"list_of_colors": ["#00ff00\n"]}}}})"
            << "general.add_grid.change_color.list_of_colors[0]";
        // An empty font name and one with a line break are each refused at their index.
        QTest::newRow("empty font")
            << R"({"general": {"add_text": {"change_text_font": {"list_of_fonts": ["DejaVu Sans", ""]}}}})"
            << "general.add_text.change_text_font.list_of_fonts[1]";
        QTest::newRow("font with a line break")
            << R"({"general": {"add_text": {"change_text_font": {"list_of_fonts": ["Bad\nFont"]}}}})"
            << "general.add_text.change_text_font.list_of_fonts[0]";
        QTest::newRow("empty font list")
            << R"({"general": {"add_text": {"change_text_font": {"list_of_fonts": []}}}})"
            << "general.add_text.change_text_font.list_of_fonts";
        // A point must be a pair of numbers; one number, text or a boolean each fail at that
        // point's index.
        QTest::newRow("point of one number")
            << R"({"general": {"add_text": {"coordinates": [[160, 120], [1], [2, 3]]}}})"
            << "general.add_text.coordinates[1]";
        QTest::newRow("point of text")
            << R"({"general": {"add_watermark": {"coordinates": [["a", 2]]}}})"
            << "general.add_watermark.coordinates[0]";
        QTest::newRow("point of booleans")
            << R"({"general": {"add_watermark": {"coordinates": [[true, 2]]}}})"
            << "general.add_watermark.coordinates[0]";
        QTest::newRow("no points") << R"({"general": {"add_text": {"coordinates": []}}})"
                                   << "general.add_text.coordinates";
        QTest::newRow("colours not a list")
            << R"({"general": {"add_text": {"change_text_background_color": {"list_of_colors": "#000000"}}}})"
            << "general.add_text.change_text_background_color.list_of_colors";
        QTest::newRow("missing watermark file")
            << R"({"general": {"add_watermark": {"watermark_path": "/no/such/watermark.png"}}})"
            << "general.add_watermark.watermark_path";
        QTest::newRow("no audio files")
            << R"({"general": {"add_additional_audio": {"files_path": []}}})"
            << "general.add_additional_audio.files_path";
        QTest::newRow("text for the overlay text") << R"({"general": {"add_text": {"text": 5}}})"
                                                   << "general.add_text.text";
        // It would end FFmpeg's argument inside the graph.
        QTest::newRow("a NUL in the overlay text")
            << R"({"general": {"add_text": {"text": "before\u0000after"}}})"
            << "general.add_text.text";
        QTest::newRow("choice as number")
            << R"({"general": {"horizontal_flip": {"current_text": 5}}})"
            << "general.horizontal_flip.current_text";
        QTest::newRow("frame rate as text") << R"({"general": {"FPS": {"amount": "60"}}})"
                                            << "general.FPS.amount";
        QTest::newRow("quality points as text")
            << R"({"general": {"videoQuality": {"points": "3"}}})"
            << "general.videoQuality.points";
        QTest::newRow("express as text") << R"({"preview": {"express": "no"}})"
                                         << "preview.express";
        QTest::newRow("audio sync as text")
            << R"({"video_only": {"fade_in": {"sync_audio": "yes"}}})"
            << "video_only.fade_in.sync_audio";
        // A list where the add_grid map stands is reported at the first key read from it, its
        // status.
        QTest::newRow("a list where a map stands") << R"({"general": {"add_grid": [1]}})"
                                                   << "general.add_grid.status";
        // With only the status on, the first key the collage reads and lacks is videos_path.
        QTest::newRow("collage switched on, nothing else")
            << R"({"general": {"add_collage": {"status": true}}})"
            << "general.add_collage.videos_path";
    }
    void bad_values_fail_naming_their_key() {
        QFETCH(QString, patch);
        QFETCH(QString, key);
        QCOMPARE(failing_key(patched(test_support::all_on_settings(clips_), patch)), key);
    }

    void values_that_are_no_numbers_fail() {
        for (const double bad :
             {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
            json settings = test_support::all_on_settings(clips_);
            // NaN and infinity cannot be written in JSON text, so they are set into the json
            // directly; the builder is expected to refuse them under their key.
            settings["video_only"]["fade_in"]["max"] = bad;
            QCOMPARE(failing_key(settings), QString("video_only.fade_in.max"));
        }
    }

    void only_the_drawn_file_must_exist_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("missing_at");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<QString>("key");
        // Music lists the missing file at 1 and collage at 0; drawn is the index FirstIndex
        // returns for the first draw, and an error is expected only when that draw picks the
        // missing file.
        QTest::newRow("music: the present one drawn") << "music" << 1 << 0 << "(no error)";
        QTest::newRow("music: the missing one drawn")
            << "music" << 1 << 1 << "general.add_additional_audio.files_path[1]";
        QTest::newRow("collage: the present one drawn") << "collage" << 0 << 1 << "(no error)";
        QTest::newRow("collage: the missing one drawn")
            << "collage" << 0 << 0 << "general.add_collage.videos_path[0]";
    }
    void only_the_drawn_file_must_exist() {
        QFETCH(QString, list);
        QFETCH(int, missing_at);
        QFETCH(int, drawn);
        QFETCH(QString, key);
        json settings = test_support::all_on_settings(clips_);
        json* files = &settings["general"]["add_additional_audio"]["files_path"];
        std::string present = clips_.audio.toStdString();
        if (list == "collage") {
            settings["general"]["add_collage"] =
                test_support::collage_on(clips_, json::parse(R"json([
                  {"x": 0, "y": 0, "width": 160, "height": 120, "z_index": 1},
                  {"x": 160, "y": 120, "width": 160, "height": 120, "z_index": 2}])json"),
                                         false);
            // For the collage rows, the two-entry list is the collage's videos_path, and the
            // collage clip replaces the audio clip.
            files = &settings["general"]["add_collage"]["videos_path"];
            present = clips_.collage.toStdString();
        }
        *files = json::array({present, present});
        (*files)[missing_at] = dir_.filePath("gone").toStdString();
        // The list's draw comes first (the collage video before the music); the rest are free.
        FirstIndex random(2, drawn);
        QString named = "(no error)";
        try {
            // Keeps the build's console lines out of the test's output.
            test_support::StdoutCapture capture;
            create_ffmpeg_command(settings, clips_.with_sound, output_, std::nullopt,
                                  test_support::build_options(&random));
        } catch (const CommandBuildError& error) {
            named = error.key_path();
            // Besides naming its key, the message must contain the missing file's full path.
            QVERIFY2(error.message().contains(dir_.filePath("gone")), qPrintable(error.message()));
        }
        // Confirms that the scripted draw took place, so a "(no error)" row cannot pass because no
        // file was drawn.
        QVERIFY(random.drew_first);
        QCOMPARE(named, key);
    }

    void probe_failures_name_the_file() {
        // A Cyrillic name with a space checks that the path reaches the message unchanged.
        const QString missing = dir_.filePath("нет такого.mp4");
        try {
            build(test_support::all_off_settings(), nullptr, std::nullopt, missing);
            QFAIL("a missing source built");
        } catch (const MediaProbeError& error) {
            QVERIFY(error.message().contains(missing));
        }
        try {
            build(test_support::all_off_settings(), nullptr, std::nullopt, clips_.audio);
            QFAIL("an audio file built as a source");
        } catch (const MediaProbeError& error) {
            // An audio-only file as the source fails with the fixed Russian message followed by
            // its path.
            QCOMPARE(error.message(), "Не удалось получить размеры видео из " + clips_.audio);
        }
    }

    void inputs_keep_their_order_and_loops_data() {
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("random_start");
        QTest::newRow("looped audio, random start") << true << true;
        QTest::newRow("audio once, start 0") << false << false;
    }
    void inputs_keep_their_order_and_loops() {
        QFETCH(bool, repeat);
        QFETCH(bool, random_start);
        json settings = test_support::all_off_settings();
        settings["general"]["add_watermark"] =
            test_support::plain_watermark(clips_.watermark, 100, 50);
        settings["general"]["add_additional_audio"] = {
            {"status", true},
            {"files_path", {clips_.silent.toStdString(), clips_.audio.toStdString()}},
            {"random_start", {{"status", random_start}}},
            {"repeat", {{"status", repeat}}},
            {"volume", {{"status", false}}}};

        ScriptedRandom random;
        // The first draw picks index 1 of the two music files, clips_.audio; the random start is a
        // whole draw from 0 to 5, answered with 3; a draw of index 0 from a one-entry list
        // follows.
        random.expect_index(2, 1);
        if (random_start)
            random.expect_whole(0, 5, 3);
        random.expect_index(1, 0);
        const BuiltCommand built = build(settings, &random);
        // remaining() lists the scripted draws left unused, to explain a failure.
        QVERIFY2(random.finished(), qPrintable(random.remaining()));

        // The still picture repeats at the image level, and its name is no pattern.
        QStringList inputs{"-y",  "-i",     clips_.with_sound, "-loop", "1",
                           "-f",  "image2", "-pattern_type",   "none",  "-c:v",
                           "png", "-i",     clips_.watermark};
        // -stream_loop -1 comes before the audio's -i only when repeat is on.
        if (repeat)
            inputs << "-stream_loop"
                   << "-1";
        inputs << "-i" << clips_.audio << "-filter_complex";
        // Compares from the argument after the ffmpeg path up to -filter_complex, fixing the
        // inputs' order and options together: source 0, still picture 1, music 2.
        QCOMPARE(built.command.mid(1, inputs.size()), inputs);

        const QStringList chains = graph_chains(built.command);
        // The watermark input's chain comes straight after the main video's.
        QCOMPARE(chains.mid(0, 2),
                 (QStringList{"[0:v]null[main_video]", "[1:v]null[watermark_input]"}));
        // Chains 8 and 9 are the main audio and the music from input 2, trimmed to start at the
        // drawn 3 seconds or at 0.
        QCOMPARE(chains.mid(8, 2),
                 (QStringList{"[0:a]anull[main_audio]",
                              QString("[2:a]atrim=start=%1,asetpts=PTS-STARTPTS[additional_audio]")
                                  .arg(random_start ? 3 : 0)}));
        // amix with duration=first ends the mix with the main audio, whatever the music's length.
        QCOMPARE(chains.at(10),
                 QString("[main_audio]anull[main_audio_edited],[main_audio_edited]anull[atempo_"
                         "audio],[additional_audio_volume]anull[atempo_music],[additional_audio]"
                         "anull[additional_audio_volume],[atempo_audio][atempo_music]amix="
                         "inputs=2:duration=first[audio_with_additional_audio],[audio_with_"
                         "additional_audio]anull[aout]"));
    }

    void additional_audio_without_sound_makes_no_chain() {
        json settings = test_support::all_off_settings();
        settings["general"]["add_additional_audio"] = {
            {"status", true},
            {"files_path", {clips_.silent.toStdString()}},
            {"random_start", {{"status", false}}},
            {"repeat", {{"status", false}}},
            {"volume", {{"status", false}}}};
        const BuiltCommand built = build(settings, nullptr);
        // The silent file is still passed as an input, but no music chain is built for it.
        QVERIFY(built.command.contains(clips_.silent));
        QVERIFY(!filter_graph(built.command).contains("additional_audio"));
    }

    // before_audio sits between -c:v and -c:a, metadata after the four fixed metadata pairs, level
    // after -threads, and last just before the output path.
    void output_options_data() {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<int>("batch"); // -1: not given
        QTest::addColumn<QStringList>("before_audio");
        QTest::addColumn<QStringList>("metadata");
        QTest::addColumn<QStringList>("level");
        QTest::addColumn<QStringList>("last");
        const QStringList none;
        const auto quality = [](const char* points) {
            return QString(R"({"general": {"videoQuality": {"status": true, "points": %1}}})")
                .arg(points);
        };
        // Points 1 to 5 map to CRF 40, 32, 23, 14 and 5; a real 3.0 counts as 3, and points 0 or
        // 6, or quality switched off, add no -crf.
        QTest::newRow("crf 1") << quality("1") << -1 << QStringList{"-crf", "40"} << none << none
                               << none;
        QTest::newRow("crf 2") << quality("2") << -1 << QStringList{"-crf", "32"} << none << none
                               << none;
        QTest::newRow("crf 3") << quality("3") << -1 << QStringList{"-crf", "23"} << none << none
                               << none;
        QTest::newRow("crf 4") << quality("4") << -1 << QStringList{"-crf", "14"} << none << none
                               << none;
        QTest::newRow("crf 5") << quality("5") << -1 << QStringList{"-crf", "5"} << none << none
                               << none;
        QTest::newRow("crf 3.0") << quality("3.0") << -1 << QStringList{"-crf", "23"} << none
                                 << none << none;
        QTest::newRow("points 0") << quality("0") << -1 << none << none << none << none;
        QTest::newRow("points 6") << quality("6") << -1 << none << none << none << none;
        QTest::newRow("quality off")
            << R"({"general": {"videoQuality": {"status": false, "points": 3}}})" << -1 << none
            << none << none << none;
        QTest::newRow("fastest preset")
            << R"({"general": {"mainPresetStatus": {"current_text": "Минимальное"}}})" << -1
            << QStringList{"-preset", "ultrafast"} << none << none << none;
        QTest::newRow("slowest preset and grain")
            << R"({"general": {"mainPresetStatus": {"current_text": "Максимальное"}, "additionalPresetStatus": {"current_text": "Сохранение зернистости"}}})"
            << -1 << QStringList{"-preset", "veryslow", "-tune", "grain"} << none << none << none;
        QTest::newRow("film")
            << R"({"general": {"additionalPresetStatus": {"current_text": "Фильм"}}})" << -1
            << QStringList{"-tune", "film"} << none << none << none;
        QTest::newRow("animation")
            << R"({"general": {"additionalPresetStatus": {"current_text": "Анимация\\мульфильм"}}})"
            << -1 << QStringList{"-tune", "animation"} << none << none << none;
        QTest::newRow("slides")
            << R"({"general": {"additionalPresetStatus": {"current_text": "Слайдшоу"}}})" << -1
            << QStringList{"-tune", "stillimage"} << none << none << none;
        // Choice texts must match exactly: a trailing blank makes the tune unknown, and nothing is
        // added.
        QTest::newRow("tune text with a blank")
            << R"({"general": {"additionalPresetStatus": {"current_text": "Фильм "}}})" << -1
            << none << none << none << none;
        QTest::newRow("DaVinci Resolve")
            << R"({"general": {"add_metadata": {"current_text": "DaVinci Resolve"}}})" << -1 << none
            << QStringList{"-metadata", "major_brand=qt",
                           "-metadata", "compatible_brands=qt",
                           "-metadata", "software=Blackmagic Design DaVinci Resolve",
                           "-movflags", "use_metadata_tags"}
            << none << none;
        // Android 9 to 16 add their metadata, and versions 8 and 17 add none.
        for (int version = 8; version <= 17; ++version) {
            const QString number = QString::number(version);
            const QStringList android =
                version < 9 || version > 16
                    ? none
                    : QStringList{"-metadata", "AndroidVersion=" + number,
                                  "-metadata", "tags=",
                                  "-metadata", "com.android.version=" + number,
                                  "-metadata", "compatible_brands=isommp42",
                                  "-metadata", "major_brand=mp42",
                                  "-movflags", "use_metadata_tags"};
            QTest::addRow("Android %d", version)
                << QString(R"({"general": {"add_metadata": {"current_text": "Android %1"}}})")
                       .arg(number)
                << -1 << none << android << none << none;
        }
        // "L3.1" sets only the level, the Baseline choices add the profile, and "Baseline L3"
        // writes its level as 3.0.
        QTest::newRow("L3.1")
            << R"({"general": {"compressionTypeComboBox": {"current_text": "L3.1"}}})" << -1 << none
            << none << QStringList{"-level:v", "3.1"} << none;
        QTest::newRow("Baseline L3")
            << R"({"general": {"compressionTypeComboBox": {"current_text": "Baseline L3"}}})" << -1
            << none << none << QStringList{"-profile:v", "baseline", "-level:v", "3.0"} << none;
        QTest::newRow("Baseline L3.1")
            << R"({"general": {"compressionTypeComboBox": {"current_text": "Baseline L3.1"}}})"
            << -1 << none << none << QStringList{"-profile:v", "baseline", "-level:v", "3.1"}
            << none;
        // The frame rate is written as given, whole or real.
        QTest::newRow("60 fps") << R"({"general": {"FPS": {"status": true, "amount": 60}}})" << -1
                                << none << none << none << QStringList{"-r", "60"};
        QTest::newRow("29.97 fps") << R"({"general": {"FPS": {"status": true, "amount": 29.97}}})"
                                   << -1 << none << none << none << QStringList{"-r", "29.97"};
        // Express preview cuts the output to one second with -t 1 unless batch is true.
        QTest::newRow("express, batch not given") << R"({"preview": {"express": true}})" << -1
                                                  << none << none << none << QStringList{"-t", "1"};
        QTest::newRow("express, batch false") << R"({"preview": {"express": true}})" << 0 << none
                                              << none << none << QStringList{"-t", "1"};
        QTest::newRow("express, batch true")
            << R"({"preview": {"express": true}})" << 1 << none << none << none << none;
    }
    void output_options() {
        QFETCH(QString, patch);
        QFETCH(int, batch);
        QFETCH(QStringList, before_audio);
        QFETCH(QStringList, metadata);
        QFETCH(QStringList, level);
        QFETCH(QStringList, last);
        // A batch of -1 becomes nullopt, 0 false and 1 true.
        const BuiltCommand built =
            build(patched(test_support::all_off_settings(), patch), nullptr,
                  batch < 0 ? std::nullopt : std::optional<bool>(batch == 1));
        const QStringList expected =
            QStringList{"-c:v", "libx264"} + before_audio +
            QStringList{"-c:a",      "aac",
                        "-metadata", "creation_time=" + test_support::fixed_build_time_text(),
                        "-metadata", "comment=",
                        "-metadata", "copyright=",
                        "-metadata", "artwork="} +
            metadata + QStringList{"-threads", "0"} + level + QStringList{"-loglevel", "debug"} +
            last + QStringList{output_};
        // Everything from -c:v onward is compared, so the order of the output options is fixed as
        // well as their presence.
        const qsizetype at = built.command.indexOf("-c:v");
        QCOMPARE(built.command.mid(at), expected);
    }
};

QTEST_GUILESS_MAIN(CommandBuilderTest)
#include "test_command_builder.moc"
