// The collage inside the builder: its layer pairs and random layer parameters, the static layout
// of one pair and the moving layout of several against their exact chains, console lines and
// draws, its input, its sound, and the settings values it checks.
#include "support/core/console_capture.h"
#include "support/core/media.h"
#include "support/core/scripted_random.h"
#include "support/engine/builder_fixtures.h"
#include "video_processing/build_state.h"
#include "video_processing/collage.h"
#include "video_processing/generate_ffmpeg_filters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace video_processing;
using test_support::chosen_text;
using test_support::graph_chains;
using json = nlohmann::ordered_json;
using test_support::ScriptedRandom;

namespace {

// The main and collage paths handed to the state. Errors that name a file instead of a key are
// checked against these strings.
const QString main_file = QStringLiteral("/videos/main.mp4");
const QString collage_file = QStringLiteral("/videos/collage.mp4");
// The stage lays this split first, before it checks the layers. A stage that fails on the layer
// count still leaves exactly this one chain.
const QString split_chain =
    QStringLiteral("[main_video]split=2[main_video_copy1][main_video_copy2]");
// The blurred copy is the background that the bottom layer is overlaid on, so every layout's first
// overlay reads [main_video_blurred].
const QString blur_chain = QStringLiteral("[main_video_copy1]boxblur=10:10[main_video_blurred]");

// Two layers side by side on a 1920x1080 picture, the collage video's above.
const char* const side_by_side =
    R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2}])";

// Two layers that fit the 320x240 clips of the builds.
const char* const small_pair =
    R"([{"x": 0, "y": 0, "width": 160, "height": 120, "z_index": 1}, {"x": 160, "y": 120, "width": 160, "height": 120, "z_index": 2}])";

// general.add_collage switched on with every option off, patched.
json collage_map(const QString& patch) {
    // The patch below is applied as a JSON merge patch, so a test names only the switches it turns
    // on. A key set to null in a patch deletes that key instead of setting it.
    json collage = json::parse(R"json({
      "status": true, "coordinates": [],
      "animation": {"randomize_checkpoints_sequence": {"status": false}, "speed": {"status": false}},
      "main_video": {"rotate": {"status": false}, "size": {"status": false}, "opacity": {"status": false}},
      "collage_video": {"rotate": {"status": false}, "size": {"status": false}, "opacity": {"status": false}}
    })json");
    // With merge_patch, arrays in the patch replace the base array whole, and a null value removes
    // the key. The "a shuffle switch missing" row relies on this: it deletes animation entirely.
    collage.merge_patch(json::parse(patch.toStdString()));
    return collage;
}

// The layers replace the empty coordinates list after the patch, so a patch cannot also carry its
// own coordinates here. The builds in the class patch coordinates separately.
json with_layers(const QString& layers, const QString& patch = QStringLiteral("{}")) {
    json collage = collage_map(patch);
    // Layers are set by assignment, not merged, so the list given is exactly the list the stage
    // reads, odd counts and non-map entries included.
    collage["coordinates"] = json::parse(layers.toStdString());
    return collage;
}

// Either side may be std::nullopt, standing for a side that MediaInfo left out. Several failure
// rows build such sizes through this helper.
VideoDimensions size_of(std::optional<Number> width, std::optional<Number> height) {
    return {width, height};
}

// One run of the collage stage on a state whose probes are given, not made.
struct StageRun {
    // The chains after the split and the blur (all chains when those are missing).
    QStringList elements;
    // Every chain the stage left in filter_complex_parts, the split and blur included. Compared
    // whole where a test checks that nothing past the split was laid.
    QStringList all_chains;
    // Standard output captured while the stage ran, one entry per printed line, in order.
    QStringList lines;
    // The state's chosen_values after the stage. Keys such as collage_main_video_rotation hold
    // display strings.
    json chosen;
    // Message of the CommandBuildError or platform::Error the stage threw. It is empty when the
    // stage returned normally.
    QString error;
    // Only a CommandBuildError carries a key path. A platform::Error leaves this empty, which the
    // failure rows expect as "".
    QString error_key;
    // Set when the scripted random saw a draw it did not expect, or when scripted draws were left
    // unmade. An empty value means the script matched the stage's draws exactly.
    QString script_problem;
};

// Defaults match the probes most tests assume: a 1920x1080 main video, a 1280x720 collage video
// and 6 s. The duration prints as the "6.0" line.
struct StageInput {
    VideoDimensions main = size_of(Number(1920), Number(1080));
    VideoDimensions collage = size_of(Number(1280), Number(720));
    Number duration{6.0};
};

// Runs only add_collage_stage on a hand-made BuildState instead of a whole build. The probe fields
// are filled directly, so no file is read and the draws are only those of the collage stage.
StageRun run_stage(const json& collage, const QString& draws, const StageInput& input = {}) {
    const json settings = {{"general", {{"add_collage", collage}}}};
    ScriptedRandom random;
    // The draws are scripted before the options take the generator, so the stage's very first draw
    // is checked against the script.
    random.expect(draws);
    const BuildOptions options = test_support::build_options(&random);
    BuildState state(settings, main_file, QStringLiteral("/videos/copy.mp4"), std::nullopt,
                     options);
    // These assignments overwrite what the state would otherwise hold for the probes. They must
    // come after construction and before the stage runs.
    state.main_video_dimensions = input.main;
    state.collage_video_dimensions = input.collage;
    // The collage video is fixed here, so the stage draws no file choice. That is why the
    // stage-only scripts never start with the "i" draws the full builds need.
    state.random_collage_video = collage_file;
    state.main_video_duration = input.duration;

    StageRun run;
    {
        // The capture is scoped to this block so it ends before its lines are read. Errors are
        // caught inside it, so a failure still reports what was printed before it.
        test_support::StdoutCapture capture;
        try {
            // CommandBuildError is caught before platform::Error. If CommandBuildError derives
            // from platform::Error, this order is what keeps its key path.
            add_collage_stage(state);
        } catch (const CommandBuildError& error) {
            run.error = error.message();
            run.error_key = error.key_path();
        } catch (const platform::Error& error) {
            run.error = error.message();
        }
        run.lines = capture.lines();
    }
    run.all_chains = state.filter_complex_parts;
    // The split and blur are stripped only when both lead the list in that order. A stage that
    // failed after the split alone keeps the split in elements.
    run.elements = run.all_chains;
    if (run.elements.size() >= 2 && run.elements[0] == split_chain && run.elements[1] == blur_chain)
        run.elements = run.elements.mid(2);
    run.chosen = state.chosen_values;
    // A scripted failure outranks leftover draws: a mismatch usually also leaves the later draws
    // unmade, and the first problem is the telling one.
    if (random.failure())
        run.script_problem = *random.failure();
    else if (!random.finished())
        run.script_problem = "draws left unmade: " + random.remaining();
    return run;
}

// The do/while(false) wrapper makes the two checks one statement, safe after an unbraced if.
// QVERIFY2 returns from the test function on failure, so the macro can only be used inside test
// slots.
#define VERIFY_RAN(run)                                                                            \
    do {                                                                                           \
        QVERIFY2((run).error.isEmpty(), qPrintable((run).error));                                  \
        QVERIFY2((run).script_problem.isEmpty(), qPrintable((run).script_problem));                \
    } while (false)

// Returns the first chain whose output label is end. When none matches it returns a readable
// sentence, so a QCOMPARE failure shows what was missing instead of an empty string.
QString element_ending(const QStringList& elements, const QString& end) {
    for (const QString& element : elements) {
        if (element.endsWith(end))
            return element;
    }
    return "(no element ends in " + end + ")";
}

// at() throws if the stage recorded no such key, and get<std::string> throws if the value is no
// string. Either way the test fails at the lookup.
QString chosen(const StageRun& run, const char* key) {
    return QString::fromStdString(run.chosen.at(key).get<std::string>());
}

// A layer's console form, as the layouts print it.
QString stored_text(const json& layer) {
    // The text comes from the builder's own CollageLayerCopy, so the expected console lines use
    // the same rendering the stage prints instead of a copy of its format.
    return CollageLayerCopy{layer, KeyPath("general")}.text();
}

// The numbers of a printed list such as [3.0, 3.0].
std::vector<double> printed_numbers(const QString& line) {
    std::vector<double> numbers;
    // Drops the first and last character (the brackets) and splits on ", ". For "[3.0, 3.0]" this
    // gives 3.0 and 3.0. A line without brackets loses its first and last digit instead.
    for (const QString& text : line.mid(1, line.size() - 2).split(QStringLiteral(", ")))
        numbers.push_back(text.toDouble());
    return numbers;
}

} // namespace

class CollageTest : public QObject {
    Q_OBJECT

private:
    // Holds the clips made once in initTestCase. Files copied into it by the inputs test stay for
    // the rest of the run.
    QTemporaryDir dir_;
    test_support::BuilderClips clips_;
    // A second collage clip, made in initTestCase, that offers a longer start range than the
    // builder's red clip.
    QString long_collage_;

    // The builder's own settings with every feature off but the collage, whose map is given; the
    // red collage clip is its video.
    json build_settings(json collage) const {
        // all_off_settings keeps every other stage quiet, so the command and graph hold only the
        // collage's inputs and chains plus the main video's own.
        json settings = test_support::all_off_settings();
        // videos_path is set to the red clip each time, after the caller's map, overriding
        // whatever the caller gave. The inputs test changes it again afterwards for its own clips.
        collage["videos_path"] = {clips_.collage.toStdString()};
        settings["general"]["add_collage"] = std::move(collage);
        return settings;
    }

    BuiltCommand build(const json& settings, ScriptedRandom& random) {
        // Unlike run_stage, this is a whole build on a real clip with sound. The script must
        // therefore also cover the collage file choice and start drawn before the stage.
        return create_ffmpeg_command(settings, clips_.with_sound, dir_.filePath("copy.mp4"),
                                     std::nullopt, test_support::build_options(&random));
    }

    // Passing no random source means any draw the build tries cannot be answered. The settings
    // tested must fail before their first draw, or fail on it.
    QString failing_key(const json& settings) {
        try {
            create_ffmpeg_command(settings, clips_.with_sound, dir_.filePath("copy.mp4"),
                                  std::nullopt, test_support::build_options(nullptr));
        } catch (const CommandBuildError& error) {
            return error.key_path();
        }
        // A sentinel that matches none of the keys tested, so a build that succeeds fails the
        // comparison with a readable value.
        return QStringLiteral("(no error)");
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // QVERIFY returns from initTestCase on failure, and Qt Test then skips every test
        // function, since they all need these clips.
        QVERIFY(test_support::make_builder_clips(dir_.path(), &clips_));
        long_collage_ = dir_.filePath("long collage.mp4");
        // A 32x32 red lavfi source at 5 fps, with 13 as the length argument. The "offset 12" row
        // draws its start from 0..13 against this clip.
        QVERIFY(test_support::make_lavfi_clip(long_collage_, "color=c=red:s=32x32:r=5", 13));
    }

    void layer_counts_that_make_no_pairs_data() {
        QTest::addColumn<QString>("layers");
        QTest::addColumn<QString>("message");
        // The messages are compared exactly as the builder throws them, so they must match its
        // text character for character.
        QTest::newRow("three layers") << R"([{"x": 0}, {"x": 1}, {"x": 2}])"
                                      << "Количество координат должно быть четным (пары видео)";
        QTest::newRow("no layer") << "[]"
                                  << "Необходимо минимум 1 пара координат";
    }
    void layer_counts_that_make_no_pairs() {
        QFETCH(QString, layers);
        QFETCH(QString, message);
        // No draws are scripted: the count is refused before anything is drawn, and an unexpected
        // draw would show up as a script problem.
        const StageRun run = run_stage(with_layers(layers), "");
        QCOMPARE(run.error, message);
        QCOMPARE(run.error_key, QString("general.add_collage.coordinates"));
        // Only the split was laid before the check, so the blur and every layer chain are absent.
        QCOMPARE(run.all_chains, QStringList{split_chain});
        QVERIFY(run.lines.isEmpty());
    }

    void the_collage_off_lays_the_pass_through() {
        // With status false no other collage key is read, so the bare map suffices and a missing
        // coordinates list is no error.
        const StageRun run = run_stage(json{{"status", false}}, "");
        VERIFY_RAN(run);
        // The collage off still yields [video_ready_for_watermark], the label the next stage
        // reads. No split or blur is laid.
        QCOMPARE(run.all_chains, QStringList{"[main_video]null[video_ready_for_watermark]"});
        QVERIFY(run.lines.isEmpty());
    }

    // Three pairs whose x values are 10/11, 20/21 and 30/31, so each moving expression shows which
    // pair it passes through.
    void the_shuffle_moves_pairs_whole() {
        const QString layers =
            R"([{"x": 10, "y": 0, "width": 100, "height": 100, "z_index": 0}, {"x": 11, "y": 0, "width": 100, "height": 100, "z_index": 0},
                {"x": 20, "y": 0, "width": 100, "height": 100, "z_index": 0}, {"x": 21, "y": 0, "width": 100, "height": 100, "z_index": 0},
                {"x": 30, "y": 0, "width": 100, "height": 100, "z_index": 0}, {"x": 31, "y": 0, "width": 100, "height": 100, "z_index": 0}])";
        // The scripted order 2,0,1 visits pairs with main x 30, 10, 20. The two u0.5 draws are the
        // speed factors of the two legs between the three checkpoints.
        const StageRun run = run_stage(
            with_layers(layers,
                        R"({"animation": {"randomize_checkpoints_sequence": {"status": true}}})"),
            "p2,0,1 u0.5 u0.5");
        VERIFY_RAN(run);
        // The main video's overlay moves from 30 to 10 and then from 10 to 20. The collage overlay
        // moves from 31 to 11 and then from 11 to 21, the same order, so the shuffle keeps each
        // main layer with its own collage layer.
        const QString main_overlay = element_ending(run.elements, "[overlay_bottom]");
        const QString collage_overlay = element_ending(run.elements, "[video_ready_for_watermark]");
        QVERIFY2(main_overlay.contains("30+(10-30)") && main_overlay.contains("10+(20-10)"),
                 qPrintable(main_overlay));
        QVERIFY2(collage_overlay.contains("31+(11-31)") && collage_overlay.contains("11+(21-11)"),
                 qPrintable(collage_overlay));
    }

    void layer_parameters_and_their_displays() {
        // Main z_index 1 is below collage z_index 2. The six draws follow the order rotation,
        // size, opacity for the main video, then the same three for the collage video.
        const StageRun run = run_stage(
            with_layers(
                side_by_side,
                R"({"main_video": {"rotate": {"status": true, "min": -10, "max": 10}, "size": {"status": true, "min": -5, "max": 10}, "opacity": {"status": true, "min": 0, "max": 100}},
                    "collage_video": {"rotate": {"status": true, "min": 0, "max": 20}, "size": {"status": true, "min": -5, "max": 5}, "opacity": {"status": true, "min": 0, "max": 100}}})"),
            "w-10..10>-7 w-5..10>7 w0..100>25 w0..20>12 w-5..5>-3 w0..100>29");
        VERIFY_RAN(run);
        // Rotation shows as whole degrees, size as a signed percent with one decimal, and opacity
        // as an unsigned percent.
        QCOMPARE(chosen(run, "collage_main_video_rotation"), QString("-7°"));
        QCOMPARE(chosen(run, "collage_main_video_size_multiplier"), QString("+7.0%"));
        QCOMPARE(chosen(run, "collage_main_video_opacity_multiplier"), QString("25.0%"));
        QCOMPARE(chosen(run, "collage_video_rotation"), QString("12°"));
        QCOMPARE(chosen(run, "collage_video_size_multiplier"), QString("-3.0%"));
        QCOMPARE(chosen(run, "collage_video_opacity_multiplier"), QString("29.0%"));
        // 0.25 × 255 and 0.29 × 255 (73.94999999999999), truncated.
        QVERIFY(element_ending(run.elements, "[scaled_bottom_with_alpha]")
                    .endsWith(",63,0),63)'[scaled_bottom_with_alpha]"));
        QVERIFY(element_ending(run.elements, "[scaled_top_with_alpha]")
                    .endsWith(",73,0),73)'[scaled_top_with_alpha]"));
        // The collage size of -3% makes a factor of 0.97: 960 × 0.97 prints as 931.1999999999999,
        // and 540 × 0.97 prints as 523.8. The real product is printed as is, not rounded.
        QCOMPARE(element_ending(run.elements, "[scaled_top]"),
                 QString("[collage_video]scale=931.1999999999999:523.8[scaled_top]"));
    }

    void a_size_of_no_change_keeps_its_kind_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("shown");
        // A drawn size keeps the real factor 1.0 even when it is zero, so the scale shows 960.0
        // and the display "+0.0%". A switched-off size uses the whole 1 and prints integers and
        // "-".
        QTest::newRow("drawn 0: the real 1.0")
            << R"({"status": true, "min": 0, "max": 0})"
            << "w0..0>0"
            << "[main_video_copy2]scale=960.0:540.0[scaled_bottom]"
            << "+0.0%";
        QTest::newRow("off: the whole 1") << R"({"status": false})"
                                          << ""
                                          << "[main_video_copy2]scale=960:540[scaled_bottom]"
                                          << "-";
    }
    void a_size_of_no_change_keeps_its_kind() {
        QFETCH(QString, size);
        QFETCH(QString, draws);
        QFETCH(QString, scale);
        QFETCH(QString, shown);
        const StageRun run = run_stage(
            with_layers(side_by_side, R"({"main_video": {"size": )" + size + "}}"), draws);
        VERIFY_RAN(run);
        // With main z_index 1 below the collage's 2, the main video's copy is the first layer
        // laid.
        QCOMPARE(run.elements.first(), scale);
        QCOMPARE(chosen(run, "collage_main_video_size_multiplier"), shown);
    }

    void static_layouts_data() {
        QTest::addColumn<QString>("layers");
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QStringList>("elements");
        QTest::addColumn<int>("crop_reports");
        // Every step lays a chain even when it does nothing: null chains stand in for alpha and
        // rotation. Each layer has four chains, ending in its overlay.
        const QStringList side_by_side_elements{
            "[main_video_copy2]scale=960:540[scaled_bottom]",
            "[scaled_bottom]null[scaled_bottom_with_alpha]",
            "[scaled_bottom_with_alpha]null[padded_rotated_bottom]",
            "[main_video_blurred][padded_rotated_bottom]overlay=0:0[overlay_bottom]",
            "[collage_video]scale=960:540[scaled_top]",
            "[scaled_top]null[scaled_top_with_alpha]",
            "[scaled_top_with_alpha]null[padded_rotated_top]",
            "[overlay_bottom][padded_rotated_top]overlay=960:540:shortest=1[video_ready_for_"
            "watermark]"};
        // Layers exactly within the picture need no crop, so the side-by-side chains have no crop
        // step. shortest=1 sits on the overlay that adds the collage video.
        QTest::newRow("side by side") << side_by_side << "{}"
                                      << "" << side_by_side_elements << 2;
        // A single pair takes the static layout, shuffle or not, and draws no order.
        QTest::newRow("equal z_index: the collage video on top")
            << R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 1}])"
            << R"({"animation": {"randomize_checkpoints_sequence": {"status": true}}})"
            << "" << side_by_side_elements << 2;
        // Main z_index 5 is above the collage's 0, so the collage video is the bottom layer. The
        // main video gets opacity 25% (alpha 63) and rotation 12°, and the collage video is scaled
        // to 105%, giving a 672x378 layer at -100,-50.
        QTest::newRow("turned main video on top, cropped collage video below")
            << R"([{"x": 1000, "y": 500, "width": 640, "height": 360, "z_index": 5}, {"x": -100, "y": -50, "width": 640, "height": 360, "z_index": 0}])"
            << R"({"main_video": {"rotate": {"status": true, "min": 12, "max": 12}, "opacity": {"status": true, "min": 25, "max": 25}}, "collage_video": {"size": {"status": true, "min": 5, "max": 5}}})"
            << "w12..12>12 w25..25>25 w5..5>5"
            << QStringList{"[collage_video]crop=1089:624:190:95[cropped_bottom]",
                           "[cropped_bottom]scale=572:328[scaled_bottom]",
                           "[scaled_bottom]null[scaled_bottom_with_alpha]",
                           "[scaled_bottom_with_alpha]null[padded_rotated_bottom]",
                           "[main_video_blurred][padded_rotated_bottom]overlay=0:0:shortest=1["
                           "overlay_"
                           "bottom]",
                           "[main_video_copy2]scale=640:360[scaled_top]",
                           "[scaled_top]format=yuva420p,geq=lum='p(X,Y)':a='if(gt(abs(W/2-X),W/"
                           "2-20)*gt("
                           "abs(H/2-Y),H/2-20),if(lte(hypot(20-(W/2-abs(W/2-X)),20-(H/2-abs(H/"
                           "2-Y))),20),"
                           "63,0),63)'[scaled_top_with_alpha]",
                           "[scaled_top_with_alpha]format=yuva420p,rotate=12*PI/"
                           "180:c=none:ow='rotw(12*"
                           "PI/180)':oh='roth(12*PI/"
                           "180)'[rotated_top];[rotated_top]null[padded_rotated_"
                           "top]",
                           "[overlay_bottom][padded_rotated_top]overlay=1000:500[video_ready_for_"
                           "watermark]"}
            << 1;
        // One column of the picture shows a third of a source pixel; a crop one pixel wide
        // would leave 4:2:0 chroma with none, so it takes two.
        QTest::newRow("a sliver of the collage video at the left edge")
            << R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 2}, {"x": -3839, "y": 0, "width": 3840, "height": 2160, "z_index": 1}])"
            << "{}"
            << ""
            << QStringList{"[collage_video]crop=2:360:1278:0[cropped_bottom]",
                           "[cropped_bottom]scale=1:1080[scaled_bottom]",
                           "[scaled_bottom]null[scaled_bottom_with_alpha]",
                           "[scaled_bottom_with_alpha]null[padded_rotated_bottom]",
                           "[main_video_blurred][padded_rotated_bottom]overlay=0:0:shortest=1["
                           "overlay_bottom]",
                           "[main_video_copy2]scale=960:540[scaled_top]",
                           "[scaled_top]null[scaled_top_with_alpha]",
                           "[scaled_top_with_alpha]null[padded_rotated_top]",
                           "[overlay_bottom][padded_rotated_top]overlay=0:0[video_ready_for_"
                           "watermark]"}
            << 2;
    }
    void static_layouts() {
        QFETCH(QString, layers);
        QFETCH(QString, patch);
        QFETCH(QString, draws);
        QFETCH(QStringList, elements);
        QFETCH(int, crop_reports);
        // collage is kept so the expected params lines are rendered from the very layers the stage
        // read.
        const json collage = with_layers(layers, patch);
        const StageRun run = run_stage(collage, draws);
        VERIFY_RAN(run);
        // The split and blur lead in every static layout, whatever the layers or patch.
        QCOMPARE(run.all_chains.mid(0, 2), (QStringList{split_chain, blur_chain}));
        QCOMPARE(run.elements, elements);
        QCOMPARE(
            run.lines.mid(0, 4),
            (QStringList{"1", "6.0", "video1_params: " + stored_text(collage["coordinates"][0]),
                         "video2_params: " + stored_text(collage["coordinates"][1])}));
        // Each crop report adds exactly four lines, so the total also proves nothing else is
        // printed.
        QCOMPARE(run.lines.size(), 4 + 4 * crop_reports);
    }

    void a_layer_prints_in_its_stored_order() {
        // The first layer lists z_index first and carries fields the layout never uses. The
        // ordered_json type keeps its key order when parsed.
        const StageRun run = run_stage(
            with_layers(
                R"([{"z_index": 1, "x": 0, "y": 0.5, "width": 960, "height": 540, "original_width": 1920, "original_height": 1080, "note": "it is", "hidden": false}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2}])"),
            "");
        VERIFY_RAN(run);
        // Strings print in single quotes and booleans as False/True, with keys in stored order,
        // including the unused note and hidden fields.
        QCOMPARE(run.lines.at(2),
                 QString("video1_params: {'z_index': 1, 'x': 0, 'y': 0.5, 'width': 960, 'height': "
                         "540, 'original_width': 1920, 'original_height': 1080, 'note': 'it is', "
                         "'hidden': False}"));
    }

    void placements_of_turned_and_plain_layers_data() {
        QTest::addColumn<QString>("main_video");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("overlay");
        const QString at_minus_100 =
            R"([{"x": -100, "y": -50, "width": 640, "height": 360, "z_index": 1}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2}])";
        const QString small_640 =
            R"([{"x": 0, "y": 0, "width": 640, "height": 360, "z_index": 1}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2}])";
        // A turned layer is scaled whole and placed at its own negative point, so the part outside
        // the picture is left to the overlay. A plain layer is cropped to its visible 540x310
        // (640-100 by 360-50) and placed at 0:0.
        QTest::newRow("turned at -100: scaled whole, placed as it stands")
            << at_minus_100 + "|" + R"({"rotate": {"status": true, "min": 5, "max": 5}})"
            << "w5..5>5"
            << "[main_video_copy2]scale=640:360[scaled_bottom]"
            << "[main_video_blurred][padded_rotated_bottom]overlay=-100:-50[overlay_bottom]";
        QTest::newRow("plain at -100: cropped, placed at 0")
            << at_minus_100 + "|{}"
            << ""
            << "[cropped_bottom]scale=540:310[scaled_bottom]"
            << "[main_video_blurred][padded_rotated_bottom]overlay=0:0[overlay_bottom]";
        // 640 × 1.07 prints as 684.8000000000001 and 360 × 1.07 as 385.20000000000005. Turned or
        // not, a layer inside the picture takes the real product unrounded.
        QTest::newRow("1.07 on a turned layer")
            << small_640 + "|" +
                   R"({"rotate": {"status": true, "min": 5, "max": 5}, "size": {"status": true, "min": 7, "max": 7}})"
            << "w5..5>5 w7..7>7"
            << "[main_video_copy2]scale=684.8000000000001:385.20000000000005[scaled_bottom]"
            << "[main_video_blurred][padded_rotated_bottom]overlay=0:0[overlay_bottom]";
        QTest::newRow("1.07 on a layer that needs no crop")
            << R"([{"x": 0, "y": 0, "width": 640, "height": 360, "z_index": 1}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2}])"
               "|"
               R"({"size": {"status": true, "min": 7, "max": 7}})"
            << "w7..7>7"
            << "[main_video_copy2]scale=684.8000000000001:385.20000000000005[scaled_bottom]"
            << "[main_video_blurred][padded_rotated_bottom]overlay=0:0[overlay_bottom]";
    }
    void placements_of_turned_and_plain_layers() {
        QFETCH(QString, main_video);
        QFETCH(QString, draws);
        QFETCH(QString, scale);
        QFETCH(QString, overlay);
        // Each row packs the layers and the main_video patch into one string joined by "|", since
        // the layers hold no "|" of their own.
        const QStringList parts = main_video.split('|');
        const StageRun run =
            run_stage(with_layers(parts[0], R"({"main_video": )" + parts[1] + "}"), draws);
        VERIFY_RAN(run);
        QCOMPARE(element_ending(run.elements, "[scaled_bottom]"), scale);
        QCOMPARE(element_ending(run.elements, "[overlay_bottom]"), overlay);
    }

    void normalisation_of_one_pair_data() {
        QTest::addColumn<QString>("layers");
        QTest::addColumn<QString>("switch_patch");
        QTest::addColumn<int>("main_width");
        QTest::addColumn<int>("main_height");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("normalized");
        // Only the first layer carries original_width/original_height. Both layers of the pair are
        // scaled by that one factor.
        const QString drawn_for_1080 =
            R"([{"x": 100, "y": 50, "width": 640, "height": 360, "z_index": 1, "original_width": 1920, "original_height": 1080}, {"x": 100, "y": 50, "width": 640, "height": 360, "z_index": 2}])";
        const QString on = R"({"normalize_resolution": {"status": true}})";
        // 0.6666666666666666 on both axes, in either layer.
        QTest::newRow("from 1920x1080 to 1280x720")
            << drawn_for_1080 << on << 1280 << 720
            << QStringList{"scale=426:240[scaled_bottom]", "scale=426:240[scaled_top]",
                           "overlay=66:33[overlay_bottom]",
                           "overlay=66:33:shortest=1[video_ready_for_watermark]"}
            << true;
        // 427 × 0.5620608899297423 is 239.99999999999997.
        QTest::newRow("from 854 wide to 480 wide")
            << R"([{"x": 0, "y": 0, "width": 427, "height": 240, "z_index": 1, "original_width": 854, "original_height": 480}, {"x": 0, "y": 0, "width": 427, "height": 240, "z_index": 2}])"
            << on << 480 << 270
            << QStringList{"scale=239:135[scaled_bottom]", "scale=239:135[scaled_top]"} << true;
        // A factor of 1 still counts as normalised and prints its line, although nothing changes.
        QTest::newRow("drawn for the main video's size")
            << drawn_for_1080 << on << 1920 << 1080
            << QStringList{"scale=640:360[scaled_bottom]", "overlay=100:50[overlay_bottom]"}
            << true;
        // An original_width of 0 skips normalisation without an error, and the layers keep their
        // drawn values.
        QTest::newRow("original_width 0")
            << R"([{"x": 100, "y": 50, "width": 640, "height": 360, "z_index": 1, "original_width": 0, "original_height": 1080}, {"x": 100, "y": 50, "width": 640, "height": 360, "z_index": 2}])"
            << on << 1280 << 720
            << QStringList{"scale=640:360[scaled_bottom]", "overlay=100:50[overlay_bottom]"}
            << false;
        // With no original size on the first layer, nothing is normalised even with the switch on.
        QTest::newRow("no original size") << side_by_side << on << 1280 << 720
                                          << QStringList{"overlay=960:540:shortest=1"} << false;
        // A missing normalize_resolution is read as off, not as an error.
        QTest::newRow("switch missing") << drawn_for_1080 << "{}" << 1280 << 720
                                        << QStringList{"overlay=100:50[overlay_bottom]"} << false;
        QTest::newRow("switch off")
            << drawn_for_1080 << R"({"normalize_resolution": {"status": false}})" << 1280 << 720
            << QStringList{"overlay=100:50[overlay_bottom]"} << false;
    }
    void normalisation_of_one_pair() {
        QFETCH(QString, layers);
        QFETCH(QString, switch_patch);
        QFETCH(int, main_width);
        QFETCH(int, main_height);
        QFETCH(QStringList, expected);
        QFETCH(bool, normalized);
        const json collage = with_layers(layers, switch_patch);
        const json untouched = collage;
        StageInput input;
        // Only the main video's size changes here. The collage keeps the default 1280x720, so
        // crops and factors depend on the main size alone.
        input.main = size_of(Number(main_width), Number(main_height));
        const StageRun run = run_stage(collage, "", input);
        VERIFY_RAN(run);
        // Each expected piece is searched in the whole joined graph, so a row lists only the
        // values that normalisation changes.
        for (const QString& piece : expected) {
            QVERIFY2(run.elements.join(';').contains(piece),
                     qPrintable(piece + " not in " + run.elements.join(';')));
        }
        // The normalised line is always the fifth, right after the two params lines. The count
        // check proves it is printed once, never repeated for the second layer.
        QCOMPARE(run.lines.value(4) == "Video Was normalized", normalized);
        QCOMPARE(run.lines.count("Video Was normalized"), normalized ? 1 : 0);
        // The lines show the layers as stored, and the stored layers stay as they were.
        QCOMPARE(run.lines.at(2), "video1_params: " + stored_text(collage["coordinates"][0]));
        QVERIFY(collage == untouched);
    }

    void layouts_that_cannot_be_made_fail_naming_the_cause_data() {
        QTest::addColumn<QString>("layers");
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QString>("main_size");
        QTest::addColumn<QString>("collage_size");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        // Two pairs make the layout move, which needs a u draw for the speed of the one leg
        // between them.
        const QString two_pairs =
            R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2},
                {"x": 10, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 900, "y": 500, "width": 960, "height": 540, "z_index": 2}])";
        // The collage layer starts at x 2000 on a 1920-wide picture, so its visible width is
        // 1920-2000, or -80. The message reports that negative size as computed.
        QTest::newRow("a layer wholly to the right")
            << R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 2000, "y": 100, "width": 640, "height": 360, "z_index": 2}])"
            << "{}"
            << ""
            << "1920x1080"
            << "1280x720" << 6.0 << "general.add_collage.coordinates[1]"
            << "Collage pair 1: the collage video's layer (general.add_collage.coordinates[1]) "
               "shows nothing on the 1920x1080 picture: its visible part is -80x360 pixels";
        // Refused before its crop would divide by zero.
        QTest::newRow("a layer of width 0")
            << R"([{"x": 0, "y": 0, "width": 0, "height": 540, "z_index": 1}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2}])"
            << "{}"
            << ""
            << "1920x1080"
            << "1280x720" << 6.0 << "general.add_collage.coordinates[0].width"
            << "is 0: must lie within 1 to 16255";
        // Refused with a platform::Error, so no key is expected. Only the message fragment is
        // checked.
        QTest::newRow("a collage video of width 0") << side_by_side << "{}"
                                                    << ""
                                                    << "1920x1080"
                                                    << "0x720" << 6.0 << ""
                                                    << "divides by zero";
        // An unknown side names the file whose probe lacked it: main_file here, collage_file
        // below.
        QTest::newRow("main video width unknown") << side_by_side << "{}"
                                                  << ""
                                                  << "?x1080"
                                                  << "1280x720" << 6.0 << "" << main_file;
        QTest::newRow("collage video height unknown") << side_by_side << "{}"
                                                      << ""
                                                      << "1920x1080"
                                                      << "1280x?" << 6.0 << "" << collage_file;
        // The main video's height is needed only because normalisation scales by it. Without the
        // switch, this layout would still need that height for the crop.
        QTest::newRow("normalising without the main video's height")
            << R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1, "original_width": 1000, "original_height": 500}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2}])"
            << R"({"normalize_resolution": {"status": true}})"
            << ""
            << "1920x?"
            << "1280x720" << 6.0 << "" << main_file;
        // Refused before a factor of 1.92e303 makes products without a whole part.
        QTest::newRow("an original width of 1e-300")
            << R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1, "original_width": 1e-300, "original_height": 1080}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2}])"
            << R"({"normalize_resolution": {"status": true}})"
            << ""
            << "1920x1080"
            << "1280x720" << 6.0 << "general.add_collage.coordinates[0].original_width"
            << "is 1e-300: must lie within 1 to 1000000000";
        // Trace: 1920/4000 is 0.48, so the collage layer's width of 1 becomes 0 once normalised.
        // The check runs on the normalised value, not the drawn one.
        QTest::newRow("a width normalised to 0")
            << R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1, "original_width": 4000, "original_height": 1080}, {"x": 960, "y": 540, "width": 1, "height": 540, "z_index": 2}])"
            << R"({"normalize_resolution": {"status": true}})"
            << ""
            << "1920x1080"
            << "1280x720" << 6.0 << "general.add_collage.coordinates[1].width"
            << "becomes 0 when the layout drawn for 4000x1080 is normalised to the 1920x1080 "
               "picture: must lie within 1 to 16255";
        // Trace: 5000 × 1920/500 = 19200, beyond 16255. A moving layout checks its normalised
        // widths too, after the one speed draw its two pairs take.
        QTest::newRow("a moving width normalised beyond 16255")
            << R"([{"x": 0, "y": 0, "width": 5000, "height": 540, "z_index": 1, "original_width": 500, "original_height": 1080}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2},
                   {"x": 10, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 900, "y": 500, "width": 960, "height": 540, "z_index": 2}])"
            << R"({"normalize_resolution": {"status": true}})"
            << "u0.5"
            << "1920x1080"
            << "1280x720" << 6.0 << "general.add_collage.coordinates[0].width"
            << "becomes 19200 when the layout drawn for 500x1080 is normalised to the 1920x1080 "
               "picture: must lie within 1 to 16255";
        // A moving layout divides its timeline by the duration, so 0 s fails as a platform::Error
        // with no key.
        QTest::newRow("moving over a video of 0 s") << two_pairs << "{}"
                                                    << "u0.5"
                                                    << "1920x1080"
                                                    << "1280x720" << 0.0 << ""
                                                    << "divide by zero";
        // An empty message is contained in any text, so rows with "" check only the key and that
        // the stage failed.
        QTest::newRow("a size range the wrong way round")
            << side_by_side << R"({"main_video": {"size": {"status": true, "min": 5, "max": 3}}})"
            << ""
            << "1920x1080"
            << "1280x720" << 6.0 << "general.add_collage.main_video.size"
            << "";
        QTest::newRow("a layer field of text")
            << R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": "a", "y": 540, "width": 960, "height": 540, "z_index": 2}])"
            << "{}"
            << ""
            << "1920x1080"
            << "1280x720" << 6.0 << "general.add_collage.coordinates[1].x"
            << "";
        // Read before anything is drawn, although only the first pair decides the stacking.
        QTest::newRow("a z_index missing in a later pair")
            << two_pairs.left(two_pairs.lastIndexOf(", \"z_index\": 2")) + "}]"
            << "{}"
            << ""
            << "1920x1080"
            << "1280x720" << 6.0 << "general.add_collage.coordinates[3].z_index"
            << "is missing";
        QTest::newRow("a layer that is no map")
            << R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1}, [960, 540]])"
            << "{}"
            << ""
            << "1920x1080"
            << "1280x720" << 6.0 << "general.add_collage.coordinates[1]"
            << "";
        QTest::newRow("a speed bound of true")
            << two_pairs << R"({"animation": {"speed": {"status": true, "min": true, "max": 5}}})"
            << ""
            << "1920x1080"
            << "1280x720" << 6.0 << "general.add_collage.animation.speed.min"
            << "";
        QTest::newRow("a normalisation switch of text")
            << two_pairs << R"({"normalize_resolution": {"status": "yes"}})"
            << ""
            << "1920x1080"
            << "1280x720" << 6.0 << "general.add_collage.normalize_resolution.status"
            << "";
    }
    void layouts_that_cannot_be_made_fail_naming_the_cause() {
        QFETCH(QString, layers);
        QFETCH(QString, patch);
        QFETCH(QString, draws);
        QFETCH(QString, main_size);
        QFETCH(QString, collage_size);
        QFETCH(double, duration);
        QFETCH(QString, key);
        QFETCH(QString, message);
        // "?" is a size MediaInfo left out.
        const auto dimensions = [](const QString& text) {
            const QStringList sides = text.split('x');
            const auto side = [](const QString& value) {
                return value == "?" ? std::optional<Number>()
                                    : std::optional<Number>(
                                          Number(static_cast<std::int64_t>(value.toLongLong())));
            };
            return size_of(side(sides[0]), side(sides[1]));
        };
        StageInput input;
        input.main = dimensions(main_size);
        input.collage = dimensions(collage_size);
        input.duration = Number(duration);
        const StageRun run = run_stage(with_layers(layers, patch), draws, input);
        // No row uses this sentinel, so every row here is expected to fail.
        if (key == "(no error)") {
            VERIFY_RAN(run);
            return;
        }
        QVERIFY2(!run.error.isEmpty(), "the stage did not fail");
        QCOMPARE(run.error_key, key);
        QVERIFY2(run.error.contains(message), qPrintable(run.error));
        // The script must still match: a stage that fails after its draws must have made each one,
        // and one that fails early must have drawn nothing unscripted.
        QVERIFY2(run.script_problem.isEmpty(), qPrintable(run.script_problem));
    }

    // The shuffle decides which pair a layout reads first; every pair's fields are checked
    // before it draws, so a bad field in any pair fails every build, whatever the order.
    void a_bad_field_in_any_pair_fails_before_the_shuffle_data() {
        // JSON text, or NaN and infinities, which JSON text cannot hold.
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("field");
        QTest::newRow("z_index as text") << R"("5")"
                                         << "z_index";
        QTest::newRow("z_index NaN") << "NaN"
                                     << "z_index";
        QTest::newRow("z_index infinite") << "Infinity"
                                          << "z_index";
        QTest::newRow("z_index -infinite") << "-Infinity"
                                           << "z_index";
        QTest::newRow("z_index true") << "true"
                                      << "z_index";
        QTest::newRow("z_index null") << "null"
                                      << "z_index";
        QTest::newRow("x as text") << R"("10")"
                                   << "x";
        QTest::newRow("original_width as text") << R"("1920")"
                                                << "original_width";
    }
    void a_bad_field_in_any_pair_fails_before_the_shuffle() {
        QFETCH(QString, bad);
        QFETCH(QString, field);
        constexpr double infinity = std::numeric_limits<double>::infinity();
        // NaN and the infinities cannot be written as JSON text, so they are built as doubles.
        // Every other row is parsed from its text.
        const json value = bad == "NaN"         ? json(std::numeric_limits<double>::quiet_NaN())
                           : bad == "Infinity"  ? json(infinity)
                           : bad == "-Infinity" ? json(-infinity)
                                                : json::parse(bad.toStdString());
        // Three pairs with the shuffle and normalisation on, so the bad field would be reached
        // late in some orders unless every pair is checked up front.
        json collage = with_layers(
            R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1, "original_width": 1920, "original_height": 1080}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2},
                {"x": 10, "y": 0, "width": 960, "height": 540, "z_index": 1, "original_width": 1920, "original_height": 1080}, {"x": 900, "y": 500, "width": 960, "height": 540, "z_index": 2},
                {"x": 20, "y": 0, "width": 960, "height": 540, "z_index": 1, "original_width": 1920, "original_height": 1080}, {"x": 800, "y": 400, "width": 960, "height": 540, "z_index": 2}])",
            R"({"normalize_resolution": {"status": true}, "animation": {"randomize_checkpoints_sequence": {"status": true}, "speed": {"status": false}}})");
        // Pair 3 of 3: its main video layer, or its collage video layer.
        const int layer = field == "original_width" ? 4 : 5;
        // The bad value goes into the third pair. original_width is set on its main layer (4),
        // every other field on its collage layer (5).
        collage["coordinates"][layer][field.toStdString()] = value;
        // No draw is scripted: the stage fails before the shuffle draws an order.
        const StageRun run = run_stage(collage, "");
        // The key is the exact path of the field replaced, so the check also proves the error
        // names the right pair and layer.
        QCOMPARE(run.error_key,
                 QString("general.add_collage.coordinates[%1].%2").arg(layer).arg(field));
        QVERIFY2(run.script_problem.isEmpty(), qPrintable(run.script_problem));
    }

    void moving_layouts_stack_by_the_first_pair_data() {
        QTest::addColumn<QString>("z_indexes");
        QTest::addColumn<QString>("bottom");
        QTest::addColumn<bool>("collage_on_top");
        // The four numbers are the z_index values of main and collage in pair 1, then in pair 2.
        // Only pair 1 decides the stacking: equal values put the collage on top, and pair 2's
        // reversed order changes nothing.
        QTest::newRow("equal: the collage video on top") << "1 1 5 1"
                                                         << "main_video_copy2" << true;
        QTest::newRow("main video higher") << "2 1 0 9"
                                           << "collage_video" << false;
        QTest::newRow("main video higher only later") << "1 1 9 0"
                                                      << "main_video_copy2" << true;
    }
    void moving_layouts_stack_by_the_first_pair() {
        QFETCH(QString, z_indexes);
        QFETCH(QString, bottom);
        QFETCH(bool, collage_on_top);
        const QStringList z = z_indexes.split(' ');
        const QString layers =
            QString(
                R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": %1}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": %2},
                    {"x": 10, "y": 0, "width": 960, "height": 540, "z_index": %3}, {"x": 900, "y": 500, "width": 960, "height": 540, "z_index": %4}])")
                .arg(z[0], z[1], z[2], z[3]);
        // One u0.5 draw sets the speed of the single leg between the two pairs.
        const StageRun run = run_stage(with_layers(layers), "u0.5");
        VERIFY_RAN(run);
        // With every option off, each layer lays only a moving scale and a moving overlay.
        QCOMPARE(run.elements.size(), 4);
        QVERIFY(run.elements[0].startsWith("[" + bottom + "]scale='if(between(t,0,"));
        QVERIFY(run.elements[0].endsWith("':eval=frame[padded_rotated_bottom]"));
        QVERIFY(run.elements[1].startsWith("[main_video_blurred][padded_rotated_bottom]overlay='"));
        QVERIFY(run.elements[3].startsWith("[overlay_bottom][padded_rotated_top]overlay='"));
        // shortest=1 ends the overlay that adds the collage video, so it follows the collage layer
        // to whichever overlay it is on. Both overlays end with eval=frame in any case.
        QCOMPARE(run.elements[1].endsWith("':shortest=1:eval=frame[overlay_bottom]"),
                 !collage_on_top);
        QVERIFY(run.elements[1].endsWith(":eval=frame[overlay_bottom]"));
        QCOMPARE(run.elements[3].endsWith("':shortest=1:eval=frame[video_ready_for_watermark]"),
                 collage_on_top);
        QVERIFY(run.elements[3].endsWith(":eval=frame[video_ready_for_watermark]"));
    }

    void opacity_as_a_fraction_of_the_alpha_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("aa");
        // The alpha is the whole part of percent × 255, divided by 255 again. Worked: 50% gives
        // 127.5, truncated to 127, and 127/255 is 0.4980392156862745. 20% gives exactly 51, or
        // 0.2.
        QTest::newRow("0.2") << 20 << "0.2";
        QTest::newRow("0.5 gives 127") << 50 << "0.4980392156862745";
        QTest::newRow("1.0") << 100 << "1.0";
        QTest::newRow("0") << 0 << "0.0";
    }
    void opacity_as_a_fraction_of_the_alpha() {
        QFETCH(int, percent);
        QFETCH(QString, aa);
        const QString layers =
            R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2},
                {"x": 10, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 900, "y": 500, "width": 960, "height": 540, "z_index": 2}])";
        // Two pairs make the layout move, and opacity then uses colorchannelmixer on the copy
        // instead of the static geq mask.
        const StageRun run = run_stage(
            with_layers(
                layers,
                QString(R"({"main_video": {"opacity": {"status": true, "min": %1, "max": %1}}})")
                    .arg(percent)),
            QString("w%1..%1>%1 u0.5").arg(percent));
        VERIFY_RAN(run);
        QCOMPARE(run.elements.first(), "[main_video_copy2]format=yuva420p,colorchannelmixer=aa=" +
                                           aa + "[main_video_copy2_alpha]");
        // The alpha chain feeds the moving scale directly, since rotation is off.
        QVERIFY(run.elements[1].startsWith("[main_video_copy2_alpha]scale='"));
    }

    void the_bottom_chains_of_a_turned_faded_main_video() {
        const QString layers =
            R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2},
                {"x": 10, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 900, "y": 500, "width": 960, "height": 540, "z_index": 2}])";
        // Both videos are turned and faded, and each draw answers a fixed range. The main video
        // stays at the bottom by pair 1's z_index.
        const StageRun run = run_stage(
            with_layers(
                layers,
                R"({"main_video": {"rotate": {"status": true, "min": -7, "max": -7}, "opacity": {"status": true, "min": 20, "max": 20}},
                    "collage_video": {"rotate": {"status": true, "min": 3, "max": 3}, "opacity": {"status": true, "min": 50, "max": 50}}})"),
            "w-7..-7>-7 w20..20>20 w3..3>3 w50..50>50 u0.5");
        VERIFY_RAN(run);
        // Each layer lays four chains: alpha, a static rotation, a moving scale and a moving
        // overlay.
        QCOMPARE(run.elements.size(), 8);
        QCOMPARE(run.elements[0], QString("[main_video_copy2]format=yuva420p,colorchannelmixer=aa="
                                          "0.2[main_video_copy2_alpha]"));
        // In a moving layout the rotation is fixed and applied before the moving scale, labelled
        // static_padded_bottom.
        QCOMPARE(run.elements[1],
                 QString("[main_video_copy2_alpha]format=yuva420p,rotate=-7*PI/180:c=none:ow='rotw("
                         "-7*PI/180)':oh='roth(-7*PI/180)'[static_padded_bottom]"));
        QVERIFY(run.elements[2].startsWith("[static_padded_bottom]scale='if(between(t,0,"));
        QVERIFY(run.elements[2].endsWith("':eval=frame[padded_rotated_bottom]"));
        QVERIFY(
            run.elements[3].startsWith("[main_video_blurred][padded_rotated_bottom]overlay='if("));
        QVERIFY(run.elements[3].endsWith(")':eval=frame[overlay_bottom]"));
        // The main video is the bottom layer, so its overlay carries no shortest. The collage's
        // top overlay ends the output instead.
        QVERIFY(!run.elements[3].contains("shortest"));
        QCOMPARE(run.elements[4], QString("[collage_video]format=yuva420p,colorchannelmixer=aa="
                                          "0.4980392156862745[collage_video_alpha]"));
        QVERIFY(run.elements[5].endsWith("[static_padded_top]"));
        QVERIFY(run.elements[6].startsWith("[static_padded_top]scale='"));
        QVERIFY(run.elements[7].endsWith("':shortest=1:eval=frame[video_ready_for_watermark]"));
    }

    void moving_layouts_print_their_durations_data() {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<double>("ratio");
        // Three pairs make two legs of a 6 s timeline, split by the ratio of their drawn speed
        // factors.
        QTest::newRow("no change") << R"({"status": true, "min": 0, "max": 0})"
                                   << "u0.3 u0.6" << 1.0;
        // Speed off: the bounds -1 and 1 and no bounds read, so factors of 0.99 and 1.00998.
        QTest::newRow("speed off") << R"({"status": false})"
                                   << "u0 u0.999" << 0.99 / 1.00998;
        // Trace: the range -50..50 with draws 0 and 0.5 gives factors of 0.5 and 1.0, so the first
        // leg's duration is half the second's.
        QTest::newRow("from -50 to 50") << R"({"status": true, "min": -50, "max": 50})"
                                        << "u0 u0.5" << 0.5;
    }
    void moving_layouts_print_their_durations() {
        QFETCH(QString, speed);
        QFETCH(QString, draws);
        QFETCH(double, ratio);
        const QString layers =
            R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2},
                {"x": 10, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 900, "y": 500, "width": 960, "height": 540, "z_index": 2},
                {"x": 20, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 800, "y": 500, "width": 960, "height": 540, "z_index": 2}])";
        json collage = with_layers(layers);
        collage["animation"]["speed"] = json::parse(speed.toStdString());
        const StageRun run = run_stage(collage, draws);
        VERIFY_RAN(run);
        QCOMPARE(run.lines.mid(0, 2), (QStringList{"3", "6.0"}));
        // Only the no-change row's exact text is known. The other rows are checked through their
        // ratio and sum, which allow for rounding in the printed digits.
        if (ratio == 1.0)
            QCOMPARE(run.lines.value(2), QString("[3.0, 3.0]"));
        const std::vector<double> durations = printed_numbers(run.lines.value(2));
        QCOMPARE(durations.size(), std::size_t(2));
        QVERIFY(std::abs(durations[0] / durations[1] - ratio) <= 1e-12);
        // The legs always fill the whole duration, within 6e-9 for printed rounding.
        QVERIFY(std::abs(durations[0] + durations[1] - 6.0) <= 6e-9);
        // The moving layout prints the pair count, the duration and the durations list, with no
        // params lines.
        QCOMPARE(run.lines.size(), 3);
    }

    void the_first_main_layer_normalises_every_pair_data() {
        QTest::addColumn<QString>("first_original");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("normalized");
        // 1920 / 1000 and 1080 / 500: width 333 at x 100 becomes 639 (639.36) at 192.
        QTest::newRow("drawn for 1000x500")
            << R"(, "original_width": 1000, "original_height": 500)"
            << QStringList{"overlay='if(between(t,0,6.0),192+(", "scale='if(between(t,0,6.0),639+(",
                           ":'if(between(t,0,6.0),108+(", ":'if(between(t,0,6.0),216+(",
                           "96+(192-96)"}
            << true;
        QTest::newRow("the first main layer has none") << ""
                                                       << QStringList{"overlay='if(between(t,0,6."
                                                                      "0),100+(",
                                                                      "50+(100-50)"}
                                                       << false;
    }
    void the_first_main_layer_normalises_every_pair() {
        QFETCH(QString, first_original);
        QFETCH(QStringList, expected);
        QFETCH(bool, normalized);
        // Only the first main layer's original size is used. The second pair's own 500x250 is
        // ignored, so its layers scale by the first pair's factors, or not at all.
        const QString layers =
            QString(
                R"([{"x": 100, "y": 50, "width": 333, "height": 100, "z_index": 1%1}, {"x": 50, "y": 25, "width": 100, "height": 50, "z_index": 2},
                    {"x": 200, "y": 50, "width": 333, "height": 100, "z_index": 1, "original_width": 500, "original_height": 250}, {"x": 100, "y": 50, "width": 100, "height": 50, "z_index": 2}])")
                .arg(first_original);
        const StageRun run =
            run_stage(with_layers(layers, R"({"normalize_resolution": {"status": true}})"), "u0.5");
        VERIFY_RAN(run);
        const QString graph = run.elements.join(';');
        for (const QString& piece : expected)
            QVERIFY2(graph.contains(piece), qPrintable(piece + " not in " + graph));
        // The fourth line appears only when the layout was normalised, so three or four lines in
        // all.
        QCOMPARE(run.lines.value(3) == "All coordinate pairs normalized with uniform scale",
                 normalized);
        QCOMPARE(run.lines.size(), normalized ? 4 : 3);
    }

    void everything_off_and_everything_on_data() {
        QTest::addColumn<bool>("all_on");
        QTest::newRow("every switch off: four chains") << false;
        QTest::newRow("every switch on: eight chains") << true;
    }
    void everything_off_and_everything_on() {
        QFETCH(bool, all_on);
        const QString layers =
            R"([{"x": 0, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 960, "y": 540, "width": 960, "height": 540, "z_index": 2},
                {"x": 10, "y": 0, "width": 960, "height": 540, "z_index": 1}, {"x": 900, "y": 500, "width": 960, "height": 540, "z_index": 2}])";
        const QString on =
            R"({"main_video": {"rotate": {"status": true, "min": 4, "max": 4}, "size": {"status": true, "min": 10, "max": 10}, "opacity": {"status": true, "min": 90, "max": 90}},
                "collage_video": {"rotate": {"status": true, "min": 6, "max": 6}, "size": {"status": true, "min": -10, "max": -10}, "opacity": {"status": true, "min": 80, "max": 80}}})";
        // The on case answers each fixed range plus the one speed draw. The off case draws only
        // the speed.
        const StageRun run =
            run_stage(with_layers(layers, all_on ? on : "{}"),
                      all_on ? "w4..4>4 w10..10>10 w90..90>90 w6..6>6 w-10..-10>-10 w80..80>80 u0.5"
                             : "u0.5");
        VERIFY_RAN(run);
        QCOMPARE(run.elements.size(), all_on ? 8 : 4);
        if (all_on) {
            // The size multipliers reach the width and height expressions.
            QVERIFY2(run.elements[2].startsWith("[static_padded_bottom]scale='if(between(t,0,6.0),"
                                                "1094.8629824783848+"),
                     qPrintable(run.elements[2]));
        }
    }

    void inputs_and_first_chains_data() {
        QTest::addColumn<QString>("collage_video");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("trim");
        // An empty entry keeps the red clip. "long" picks the 13-length clip, and any other entry
        // is a path in the temporary directory, made by copying the red clip there.
        QTest::newRow("the red clip, from its end")
            << ""
            << "i1>0 w0..2>2"
            << "red collage.mp4"
            << "2.0s"
            << "[1:v]trim=start=2,setpts=PTS-STARTPTS[collage_video]";
        QTest::newRow("offset 12") << "long"
                                   << "i1>0 w0..13>12"
                                   << "long collage.mp4"
                                   << "12.0s"
                                   << "[1:v]trim=start=12,setpts=PTS-STARTPTS[collage_video]";
        QTest::newRow("a backslash last") << "a\\b/c\\d.mp4"
                                          << "i1>0 w0..2>0"
                                          << "d.mp4"
                                          << "0.0s"
                                          << "[1:v]trim=start=0,setpts=PTS-STARTPTS[collage_video]";
        QTest::newRow("a slash last") << "a\\b/clip.mp4"
                                      << "i1>0 w0..2>1"
                                      << "clip.mp4"
                                      << "1.0s"
                                      << "[1:v]trim=start=1,setpts=PTS-STARTPTS[collage_video]";
    }
    void inputs_and_first_chains() {
        QFETCH(QString, collage_video);
        QFETCH(QString, draws);
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, trim);
        QString video = clips_.collage;
        if (collage_video == "long") {
            video = long_collage_;
        } else if (!collage_video.isEmpty()) {
            video = dir_.filePath(collage_video);
            // Any folders the entry names are made first, and an old copy is removed, since
            // QFile::copy does not overwrite.
            QVERIFY(QDir(dir_.path()).mkpath(QFileInfo(video).path()));
            QFile::remove(video);
            QVERIFY(QFile::copy(clips_.collage, video));
        }
        json settings = build_settings(with_layers(small_pair));
        settings["general"]["add_collage"]["videos_path"] = {video.toStdString()};
        // Collage sound is off here, so the graph must hold no collage_audio chain.
        settings["general"]["add_collage"]["collage_video"]["audio"] = {{"status", false}};
        ScriptedRandom random;
        // "i1>0" answers the file choice, and the w draw answers the start of the collage video.
        random.expect(draws);
        test_support::StdoutCapture capture;
        const BuiltCommand built = build(settings, random);
        QVERIFY2(random.finished(), qPrintable(random.remaining()));
        // The collage input follows "-stream_loop -1", so it loops for as long as the main video
        // runs.
        QCOMPARE(built.command.mid(1, 8),
                 (QStringList{"-y", "-i", clips_.with_sound, "-stream_loop", "-1", "-i", video,
                              "-filter_complex"}));
        const QStringList chains = graph_chains(built.command);
        // The collage video is trimmed to its drawn start and its timestamps reset, before the
        // split of the main video.
        QCOMPARE(chains.mid(0, 4),
                 (QStringList{"[0:v]null[main_video]", trim, split_chain, blur_chain}));
        QCOMPARE(chosen_text(built, "collage_video"), name);
        QCOMPARE(chosen_text(built, "collage_video_start"), start);
        QVERIFY(!test_support::filter_graph(built.command).contains("collage_audio"));
    }

    void the_collage_sound_with_every_input() {
        json settings = build_settings(with_layers(small_pair));
        // The collage volume is drawn in -10..0 percent. Its u0.3000000000000001 draw gives about
        // -7, hence volume 0.93.
        settings["general"]["add_collage"]["collage_video"]["audio"] = {
            {"status", true}, {"min", -10}, {"max", 0}};
        settings["general"]["add_watermark"] =
            test_support::plain_watermark(clips_.watermark, 100, 50);
        settings["general"]["add_additional_audio"] = {
            {"status", true},
            {"files_path", {clips_.audio.toStdString()}},
            {"random_start", {{"status", true}}},
            {"repeat", {{"status", false}}},
            {"volume", {{"status", true}, {"min", 10}, {"max", 10}}},
            {"audio_length", {{"status", true}}}};
        // The main volume's fixed 5 gives 1.05, and the music's fixed 10 gives 1.1 in the chain
        // below.
        settings["video_only"]["volume"] = {{"status", true}, {"min", 5}, {"max", 5}};
        settings["video_only"]["video_length"] = {{"status", true}, {"min", 4}, {"max", 4}};
        // The fade is drawn in 2..3, and its u0.5 gives d=2.5 in the final afade.
        settings["video_only"]["fade_in"] = {
            {"status", true}, {"min", 2}, {"max", 3}, {"sync_audio", true}};
        ScriptedRandom random;
        // The collage video and its start, the music and its start, the watermark's point, the
        // length and the fade, then the main, collage and music volumes.
        random.expect("i1>0 w0..2>1 i1>0 w0..5>3 i1>0 u0.5 u0.5 u0.5 u0.3000000000000001 u0.5");
        test_support::StdoutCapture capture;
        const BuiltCommand built = build(settings, random);
        QVERIFY2(random.finished(), qPrintable(random.remaining()));
        const QStringList still_picture{"-loop",         "1",    "-f",   "image2",
                                        "-pattern_type", "none", "-c:v", "png"};
        // Input order: the main clip, then the still watermark, then the looping collage, then the
        // music. That order gives the collage index 2 and the music 3 in the graph.
        QCOMPARE(built.command.mid(1, 20),
                 (QStringList{"-y", "-i", clips_.with_sound} + still_picture +
                  QStringList{"-i", clips_.watermark, "-stream_loop", "-1", "-i", clips_.collage,
                              "-i", clips_.audio, "-filter_complex"}));
        const QStringList chains = graph_chains(built.command);
        QCOMPARE(chains.mid(0, 3),
                 (QStringList{"[0:v]null[main_video]", "[1:v]null[watermark_input]",
                              "[2:v]trim=start=1,setpts=PTS-STARTPTS[collage_video]"}));
        // The audio chains are laid after every video chain, so the comparison runs from the main
        // audio to the end.
        const qsizetype audio_at = chains.indexOf("[0:a]anull[main_audio]");
        QVERIFY(audio_at > 0);
        QCOMPARE(
            chains.mid(audio_at),
            (QStringList{
                "[0:a]anull[main_audio]", "[2:a]atrim=start=1,asetpts=PTS-STARTPTS[collage_audio]",
                "[3:a]atrim=start=3,asetpts=PTS-STARTPTS[additional_audio]",
                "[main_audio]volume=1.05[main_audio_edited],[collage_audio]volume=0.93[collage_"
                "audio_edited],[main_audio_edited][collage_audio_edited]amix=inputs=2:duration="
                "shortest[template_audio],[template_audio]atempo=1/1.04[atempo_audio],[additional_"
                "audio_volume]atempo=1/1.04[atempo_music],[additional_audio]volume=1.1["
                "additional_audio_volume],[atempo_audio][atempo_music]amix=inputs=2:duration="
                "first[audio_with_additional_audio],[audio_with_additional_audio]afade=in:st=0:"
                "d=2.5[aout]"}));
    }

    void collage_sound_needs_the_collage_and_its_sound_data() {
        QTest::addColumn<bool>("collage_on");
        QTest::addColumn<QString>("video");
        QTest::newRow("collage sound on, the collage off") << false << "";
        QTest::newRow("a silent collage video") << true << "silent";
    }
    void collage_sound_needs_the_collage_and_its_sound() {
        QFETCH(bool, collage_on);
        QFETCH(QString, video);
        json settings = build_settings(with_layers(small_pair));
        settings["general"]["add_collage"]["collage_video"]["audio"] = {
            {"status", true}, {"min", 0}, {"max", 0}};
        ScriptedRandom random;
        // A collage video with no sound still draws its file and start. With the collage off,
        // nothing is drawn.
        if (collage_on) {
            settings["general"]["add_collage"]["videos_path"] = {clips_.silent.toStdString()};
            random.expect("i1>0 w0..3>0");
        } else {
            settings["general"]["add_collage"]["status"] = false;
        }
        test_support::StdoutCapture capture;
        const BuiltCommand built = build(settings, random);
        QVERIFY2(random.finished(), qPrintable(random.remaining()));
        const QString graph = test_support::filter_graph(built.command);
        QVERIFY(!graph.contains("collage_audio"));
        // Without collage sound, the main audio passes through null chains into aout. No amix is
        // laid.
        QVERIFY(graph.endsWith("[main_audio]anull[main_audio_edited],[main_audio_edited]anull["
                               "atempo_audio],[atempo_audio]anull[aout]"));
        // The collage off lays no collage video chain at all. The silent clip still lays its
        // video.
        QCOMPARE(graph.contains("[collage_video]"), collage_on);
    }

    void bad_collage_values_fail_naming_their_key_data() {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("key");
        // Each patch is merged into a valid map, so only the value named makes the build fail.
        QTest::newRow("no collage videos") << R"({"videos_path": []})"
                                           << "general.add_collage.videos_path";
        QTest::newRow("a collage video that is gone") << R"({"videos_path": ["/no/such/clip.mp4"]})"
                                                      << "general.add_collage.videos_path[0]";
        QTest::newRow("layers that are no list") << R"({"coordinates": {"x": 1}})"
                                                 << "general.add_collage.coordinates";
        QTest::newRow("a width of text")
            << R"({"coordinates": [{"x": 0, "y": 0, "width": 10, "height": 10, "z_index": 0}, {"x": 0, "y": 0, "width": "10", "height": 10, "z_index": 1}]})"
            << "general.add_collage.coordinates[1].width";
        QTest::newRow("a position of true")
            << R"({"coordinates": [{"x": true, "y": 0, "width": 10, "height": 10, "z_index": 0}, {"x": 0, "y": 0, "width": 10, "height": 10, "z_index": 1}]})"
            << "general.add_collage.coordinates[0].x";
        // 1e10 is a whole number but beyond the 1e9 bound of the layer fields.
        QTest::newRow("a height beyond 1e9")
            << R"({"coordinates": [{"x": 0, "y": 0, "width": 10, "height": 1e10, "z_index": 0}, {"x": 0, "y": 0, "width": 10, "height": 10, "z_index": 1}]})"
            << "general.add_collage.coordinates[0].height";
        QTest::newRow("an original width of text")
            << R"({"normalize_resolution": {"status": true}, "coordinates": [{"x": 0, "y": 0, "width": 10, "height": 10, "z_index": 0, "original_width": "1920", "original_height": 1080}, {"x": 0, "y": 0, "width": 10, "height": 10, "z_index": 1}]})"
            << "general.add_collage.coordinates[0].original_width";
        QTest::newRow("a z_index missing")
            << R"({"coordinates": [{"x": 0, "y": 0, "width": 10, "height": 10}, {"x": 0, "y": 0, "width": 10, "height": 10, "z_index": 1}]})"
            << "general.add_collage.coordinates[0].z_index";
        QTest::newRow("an opacity range the wrong way round")
            << R"({"collage_video": {"opacity": {"status": true, "min": 50, "max": 40}}})"
            << "general.add_collage.collage_video.opacity";
        // Rotation bounds must be whole numbers, so 1.5 fails at min even with a valid max.
        QTest::newRow("a real rotation bound")
            << R"({"main_video": {"rotate": {"status": true, "min": 1.5, "max": 4}}})"
            << "general.add_collage.main_video.rotate.min";
        QTest::newRow("a collage volume bound of text")
            << R"({"collage_video": {"audio": {"status": true, "min": "0", "max": 0}}})"
            << "general.add_collage.collage_video.audio.min";
        // The merge patch's null removes animation entirely, so the first field read under it, the
        // shuffle switch, is reported as missing.
        QTest::newRow("a shuffle switch missing")
            << R"({"animation": null})"
            << "general.add_collage.animation.randomize_checkpoints_sequence.status";
    }
    void bad_collage_values_fail_naming_their_key() {
        QFETCH(QString, patch);
        QFETCH(QString, key);
        json collage = with_layers(small_pair);
        // Collage sound is switched off, so no test here also needs a sound track on the collage
        // clip.
        collage["collage_video"]["audio"] = {{"status", false}};
        json settings = build_settings(collage);
        settings["general"]["add_collage"].merge_patch(json::parse(patch.toStdString()));
        test_support::StdoutCapture capture;
        // The build runs with no random source, so each bad value must be refused before the
        // build's first draw.
        QCOMPARE(failing_key(settings), key);
    }
};

QTEST_GUILESS_MAIN(CollageTest)
#include "test_collage.moc"
