// The builder's stages with scripted draws: the watermark, the effects, the text and zoom, and
// the sound, each against the exact filter texts, chosen values and order of draws.
#include "support/core/scripted_random.h"
#include "support/engine/builder_fixtures.h"
#include "video_processing/build_state.h"
#include "video_processing/generate_ffmpeg_filters.h"

#include <QTemporaryDir>
#include <QTest>

using namespace video_processing;
using test_support::chosen_text;
using test_support::filter_graph;
using test_support::graph_chains;
using json = nlohmann::ordered_json;
using test_support::ScriptedRandom;

namespace {

// Every key the effects stage may record in chosen_values. chosen_mismatch walks this whole list,
// so an effect that records a value the row did not expect also fails.
const QStringList effect_keys{"random_brightness",      "random_contrast",     "random_sharpness",
                              "random_horizontal_flip", "random_grid_color",   "random_grid_width",
                              "random_grid_height",     "random_grid_opacity", "random_noise",
                              "random_video_length",    "random_fade_in"};
// random_scale sits with the text keys because the zoom test checks it through this list.
const QStringList text_keys{"add_text",      "add_text_coordinates", "add_text_font",
                            "add_text_size", "add_text_color",       "add_text_background_color",
                            "random_scale"};
// The four values the watermark stage may record: the point, then one for each optional
// adjustment.
const QStringList watermark_keys{"watermark_coordinates", "watermark_rotation", "watermark_opacity",
                                 "watermark_size"};

// The chains that begin with `prefix`, in graph order.
QStringList chains_from(const QStringList& command, const QString& prefix) {
    QStringList found;
    // Chains keep graph_chains order, so callers that compare whole lists also check the order.
    for (const QString& chain : graph_chains(command)) {
        if (chain.startsWith(prefix))
            found << chain;
    }
    return found;
}

// "" when every listed value is as given ("key=value") and every other key of `keys` is "-".
QString chosen_mismatch(const BuiltCommand& built, const QStringList& keys,
                        const QStringList& expected) {
    // Keys are checked in the order of `keys`, and the first key that differs is returned, so each
    // failure message names exactly one key.
    for (const QString& key : keys) {
        QString want = QStringLiteral("-");
        // If a key is listed twice, the later entry wins because the loop keeps overwriting
        // `want`; for "random_grid_width=57px", mid skips the key and the "=" and leaves "57px".
        for (const QString& entry : expected) {
            if (entry.startsWith(key + "="))
                want = entry.mid(key.size() + 1);
        }
        // Keys that a row does not list must read "-", so a stage that records a value nobody
        // asked for fails in the same way as a wrong value.
        const QString have = chosen_text(built, key.toUtf8().constData());
        if (have != want)
            return key + ": " + have + " where " + want + " was expected";
    }
    return {};
}

// Returns empty only when no draw failed and the script was used up exactly. A failed draw is
// reported ahead of leftover draws, because leftovers usually follow from it.
QString script_problem(const ScriptedRandom& random) {
    if (random.failure())
        return *random.failure();
    if (!random.finished())
        return "draws left unmade: " + random.remaining();
    return {};
}

} // namespace

// Each test scripts the exact draws in a ScriptedRandom and builds a command. It then checks that
// the script was used up before it compares the filter text, so a wrong number or order of draws
// shows up as a script message first.
class BuilderStagesTest : public QObject {
    Q_OBJECT

private:
    // One temporary directory serves the whole class; every build writes its output to the same
    // path inside it.
    QTemporaryDir dir_;
    // Filled once by make_builder_clips in initTestCase; the with_sound, silent, watermark and
    // audio paths used below come from here.
    test_support::BuilderClips clips_;

    // The source falls back to clips_.with_sound when none is given. text_align and the scripted
    // random reach the builder only through build_options.
    BuiltCommand build(const json& settings, ScriptedRandom& random, bool text_align = true,
                       const QString& source = QString()) {
        return create_ffmpeg_command(settings, source.isEmpty() ? clips_.with_sound : source,
                                     dir_.filePath("copy.mp4"), std::nullopt,
                                     test_support::build_options(&random, text_align));
    }

    // Raw strings here hold no apostrophe or backslash: moc's lexer takes them for plain strings.
    json with(const QString& patch) const {
        // Starting from all-off settings means only the stages a patch turns on can draw or add
        // filters.
        json settings = test_support::all_off_settings();
        QString text = patch;
        // Placeholders stand in for paths and for a font name that raw strings cannot hold. The
        // C++ literal carries two backslashes, and JSON parsing turns them into one, so the font
        // arrives as Evil:x=1,hflip;[x]' followed by a single backslash.
        text.replace("WATERMARK", clips_.watermark)
            .replace("AUDIO", clips_.audio)
            .replace("EVIL_FONT", "Evil:x=1,hflip;[x]'\\\\");
        // merge_patch merges objects recursively. A patch that names one option inside "general"
        // therefore leaves that group's other options at their all-off values.
        settings.merge_patch(json::parse(text.toStdString()));
        return settings;
    }

private slots:
    // Runs once before every test; if the directory or the clips fail, no test can build.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(test_support::make_builder_clips(dir_.path(), &clips_));
    }

    // "ranges" is the JSON text that follows the coordinates inside add_watermark. "prepared" is
    // the expected chain that starts at watermark_input, "overlay" is the chain that places it,
    // and "shown" lists the recorded values.
    void watermark_data() {
        QTest::addColumn<QString>("ranges");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QString>("prepared");
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<QStringList>("shown");
        // With all three adjustments off, the only draw is the choice of point.
        const QString off =
            R"("rotate_watermark": {"status": false}, "change_watermark_opacity": {"status": false}, "change_watermark_size": {"status": false})";
        const QString plain = "[watermark_input]format=yuva420p[watermark_to_overlay]";
        // The overlay centres the watermark on the chosen point by subtracting half of its width
        // and height.
        const QString centred = "[video_ready_for_watermark][watermark_to_overlay]overlay=100-"
                                "overlay_w/2:50-overlay_h/2:shortest=1[video_main_effects]";
        // "i2>0" picks the first of the two coordinate pairs that watermark() always supplies,
        // which gives 100 and 50.
        QTest::newRow("nothing changed")
            << off << "i2>0" << plain << centred << QStringList{"watermark_coordinates=[100, 50]"};
        // Picking the second pair keeps 160.5 as a real number in both the filter and the shown
        // array, while 120 stays whole.
        QTest::newRow("second point, a real x")
            << off << "i2>1" << plain
            << "[video_ready_for_watermark][watermark_to_overlay]overlay=160.5-overlay_w/2:120-"
               "overlay_h/2:shortest=1[video_main_effects]"
            << QStringList{"watermark_coordinates=[160.5, 120]"};
        // Builds the ranges with rotation enabled between the given ends and the other two
        // adjustments off.
        const auto rotated = [](const char* min, const char* max) {
            return QString(
                       R"("rotate_watermark": {"status": true, "min": %1, "max": %2}, "change_watermark_opacity": {"status": false}, "change_watermark_size": {"status": false})")
                .arg(min, max);
        };
        // 90 degrees becomes π/2 radians. The same angle feeds rotw and roth, so the output box
        // grows to hold the turned image, and c=none leaves the uncovered corners unfilled.
        QTest::newRow("a quarter turn")
            << rotated("90", "90") << "i2>0 u0.3"
            << "[watermark_input]format=yuva420p,rotate=1.5707963267948966:c=none:ow=rotw("
               "1.5707963267948966):oh=roth(1.5707963267948966)[watermark_to_overlay]"
            << centred << QStringList{"watermark_coordinates=[100, 50]", "watermark_rotation=+90°"};
        // A zero turn still prints a rotate filter with 0.0, so an enabled rotation is never
        // skipped because of its value.
        QTest::newRow("no turn")
            << rotated("0", "0") << "i2>0 u0.9"
            << "[watermark_input]format=yuva420p,rotate=0.0:c=none:ow=rotw(0.0):oh=roth(0.0)["
               "watermark_to_overlay]"
            << centred << QStringList{"watermark_coordinates=[100, 50]", "watermark_rotation=+0°"};
        // A draw of 0.7 across 12..13 gives 12.7°, and 12.7×π/180 ≈ 0.2217 radians. The shown
        // value is rounded to the whole degree, +13°.
        QTest::newRow("12.7 degrees shown rounded")
            << rotated("12", "13") << "i2>0 u0.7"
            << "[watermark_input]format=yuva420p,rotate=0.22165681500327983:c=none:ow=rotw(0."
               "22165681500327983):oh=roth(0.22165681500327983)[watermark_to_overlay]"
            << centred << QStringList{"watermark_coordinates=[100, 50]", "watermark_rotation=+13°"};
        // An opacity of 25 scales the alpha channel by 0.25 through lut; it is shown with one
        // decimal.
        QTest::newRow("a quarter opacity")
            << R"("rotate_watermark": {"status": false}, "change_watermark_opacity": {"status": true, "min": 25, "max": 25}, "change_watermark_size": {"status": false})"
            << "i2>0 u0.5"
            << "[watermark_input]format=yuva420p,lut=a=val*0.25[watermark_to_overlay]" << centred
            << QStringList{"watermark_coordinates=[100, 50]", "watermark_opacity=25.0%"};
        // A size of -10 becomes a scale factor of 0.9 on both axes.
        QTest::newRow("a tenth smaller")
            << R"("rotate_watermark": {"status": false}, "change_watermark_opacity": {"status": false}, "change_watermark_size": {"status": true, "min": -10, "max": -10})"
            << "i2>0 u0.5"
            << "[watermark_input]format=yuva420p,scale=iw*0.9:ih*0.9[watermark_to_overlay]"
            << centred << QStringList{"watermark_coordinates=[100, 50]", "watermark_size=-10.0%"};
        // A positive size is shown with an explicit plus sign, matching the rotation and the
        // effects.
        QTest::newRow("a tenth larger")
            << R"("rotate_watermark": {"status": false}, "change_watermark_opacity": {"status": false}, "change_watermark_size": {"status": true, "min": 10, "max": 10})"
            << "i2>0 u0.5"
            << "[watermark_input]format=yuva420p,scale=iw*1.1:ih*1.1[watermark_to_overlay]"
            << centred << QStringList{"watermark_coordinates=[100, 50]", "watermark_size=+10.0%"};
        // The adjustments apply as rotate, then opacity, then scale, and they draw in that order.
        // 0.5 across 0..90 gives 45° = π/4, 0.25 across 0..100 gives 25, and 0.5 across 0..10
        // gives 5, so the scale is 1.05.
        QTest::newRow("all three, drawn in order")
            << R"("rotate_watermark": {"status": true, "min": 0, "max": 90}, "change_watermark_opacity": {"status": true, "min": 0, "max": 100}, "change_watermark_size": {"status": true, "min": 0, "max": 10})"
            << "i2>0 u0.5 u0.25 u0.5"
            << "[watermark_input]format=yuva420p,rotate=0.7853981633974483:c=none:ow=rotw(0."
               "7853981633974483):oh=roth(0.7853981633974483),lut=a=val*0.25,scale=iw*1.05:ih*1."
               "05[watermark_to_overlay]"
            << centred
            << QStringList{"watermark_coordinates=[100, 50]", "watermark_rotation=+45°",
                           "watermark_opacity=25.0%", "watermark_size=+5.0%"};
    }
    // Every row shares the two coordinate pairs and the watermark path; only the adjustment ranges
    // and draws change.
    void watermark() {
        QFETCH(QString, ranges);
        QFETCH(QString, draws);
        QFETCH(QString, prepared);
        QFETCH(QString, overlay);
        QFETCH(QStringList, shown);
        ScriptedRandom random;
        random.expect(draws);
        // The ranges text is spliced inside the add_watermark object, and the three closing braces
        // end it, add_watermark and general.
        const BuiltCommand built = build(
            with(
                R"({"general": {"add_watermark": {"status": true, "watermark_path": "WATERMARK", "coordinates": [[100, 50], [160.5, 120]], )" +
                ranges + "}}}"),
            random);
        // The script is checked before the filter text, so a draw made in the wrong order is
        // reported as a draw.
        QVERIFY2(script_problem(random).isEmpty(), qPrintable(script_problem(random)));
        // Exactly one chain may begin at watermark_input; a second preparation chain would fail
        // here.
        QCOMPARE(chains_from(built.command, "[watermark_input]"), QStringList{prepared});
        QCOMPARE(chains_from(built.command, "[video_ready_for_watermark]"), QStringList{overlay});
        // The second chain passes input 1's video unchanged into watermark_input, so the watermark
        // must be the second input.
        QCOMPARE(graph_chains(built.command).at(1), QString("[1:v]null[watermark_input]"));
        const QString mismatch = chosen_mismatch(built, watermark_keys, shown);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // The coordinates are recorded as a JSON array, not only as display text.
        QVERIFY(built.chosen_values["watermark_coordinates"].is_array());
    }

    // Each row sets one or more effects and expects the single chain from video_main_effects to
    // video_to_text.
    void effects_data() {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QStringList>("shown");
        // 5 to 5 percent becomes a brightness of 0.05 while the contrast stays at its default 1.
        QTest::newRow("brightness 5")
            << R"({"general": {"brightness": {"status": true, "min": 5, "max": 5}}})"
            << "u0.4"
            << "eq=brightness=0.05:contrast=1" << QStringList{"random_brightness=+5.0%"};
        // A draw of 0.96 across -1..0 lands at about -0.04 percent, which makes a brightness near
        // -0.0004 with floating-point error. The shown "-0.0%" keeps the sign.
        QTest::newRow("a small negative brightness")
            << R"({"general": {"brightness": {"status": true, "min": -1, "max": 0}}})"
            << "u0.96"
            << "eq=brightness=-0.00040000000000000034:contrast=1"
            << QStringList{"random_brightness=-0.0%"};
        QTest::newRow("contrast 10")
            << R"({"general": {"contrast": {"status": true, "min": 10, "max": 10}}})"
            << "u0.4"
            << "eq=brightness=0:contrast=1.1" << QStringList{"random_contrast=+10.0%"};
        // Enabled contrast prints 1.0 even at zero, while disabled contrast prints the plain 1
        // seen in the other rows.
        QTest::newRow("contrast 0 is a real 1.0")
            << R"({"general": {"contrast": {"status": true, "min": 0, "max": 0}}})"
            << "u0.4"
            << "eq=brightness=0:contrast=1.0" << QStringList{"random_contrast=+0.0%"};
        // Sharpening adds unsharp after eq. At zero the amount prints as the whole 0, matching the
        // module_numbers check of get_sharpness_coefficient.
        QTest::newRow("sharpness 0 is the whole 0")
            << R"({"general": {"sharpness": {"status": true, "min": 0, "max": 0}}})"
            << "u0.4"
            << "eq=brightness=0:contrast=1,unsharp=13:13:0"
            << QStringList{"random_sharpness=+0.0%"};
        // -100 percent gives -2.0 and +100 gives 5.0; per module_numbers, negative fractions are
        // doubled and positive ones multiplied by five.
        QTest::newRow("strongest blur")
            << R"({"general": {"sharpness": {"status": true, "min": -100, "max": -100}}})"
            << "u0.4"
            << "eq=brightness=0:contrast=1,unsharp=13:13:-2.0"
            << QStringList{"random_sharpness=-100.0%"};
        QTest::newRow("strongest sharpening")
            << R"({"general": {"sharpness": {"status": true, "min": 100, "max": 100}}})"
            << "u0.4"
            << "eq=brightness=0:contrast=1,unsharp=13:13:5.0"
            << QStringList{"random_sharpness=+100.0%"};
        // -10 percent is -0.1 doubled, with floating-point error in the last digits.
        QTest::newRow("a tenth of blur")
            << R"({"general": {"sharpness": {"status": true, "min": -10, "max": -10}}})"
            << "u0.4"
            << "eq=brightness=0:contrast=1,unsharp=13:13:-0.19999999999999996"
            << QStringList{"random_sharpness=-10.0%"};
        // This text flips without any draw and is recorded as the text itself.
        QTest::newRow("always flipped")
            << R"({"general": {"horizontal_flip": {"current_text": "Всегда"}}})"
            << ""
            << "eq=brightness=0:contrast=1,hflip" << QStringList{"random_horizontal_flip=Всегда"};
        // A draw of exactly 0.5 does not flip and records nothing, so the key must read "-".
        QTest::newRow("random flip at exactly one half")
            << R"({"general": {"horizontal_flip": {"current_text": "Случайно"}}})"
            << "u0.5"
            << "eq=brightness=0:contrast=1" << QStringList{};
        // Only a draw above one half flips, and the flip is recorded as "+".
        QTest::newRow("random flip above one half")
            << R"({"general": {"horizontal_flip": {"current_text": "Случайно"}}})"
            << "u0.75"
            << "eq=brightness=0:contrast=1,hflip" << QStringList{"random_horizontal_flip=+"};
        // An empty text neither draws nor flips.
        QTest::newRow("no flip text") << R"({"general": {"horizontal_flip": {"current_text": ""}}})"
                                      << ""
                                      << "eq=brightness=0:contrast=1" << QStringList{};
        QTest::newRow("grid of one free size, black")
            << R"({"general": {"add_grid": {"status": true, "min": 1, "max": 5, "change_color": {"status": false}, "change_horizontal_size": {"status": false}, "change_vertical_size": {"status": false}}}})"
            << "u0.2829 u0.5"
            << "eq=brightness=0:contrast=1,drawgrid=width=57.2971:height=57.2971:thickness=1:"
               "color=black@0.03"
            << QStringList{"random_grid_color=black", "random_grid_width=57px",
                           "random_grid_height=57px", "random_grid_opacity=3.0%"};
        // The colour is drawn first ("i2>1" picks #00ff00), then width and height as whole
        // numbers, then the opacity; 2 to 2 becomes @0.02.
        QTest::newRow("grid with both sizes and a colour")
            << R"({"general": {"add_grid": {"status": true, "min": 2, "max": 2, "change_color": {"status": true, "list_of_colors": ["#ff0000", "#00ff00"]}, "change_horizontal_size": {"status": true, "min": 10, "max": 50}, "change_vertical_size": {"status": true, "min": 5, "max": 9}}}})"
            << "i2>1 w10..50>33 w5..9>7 u0.5"
            << "eq=brightness=0:contrast=1,drawgrid=width=33:height=7:thickness=1:color=#00ff00@"
               "0.02"
            << QStringList{"random_grid_color=#00ff00", "random_grid_width=33px",
                           "random_grid_height=7px", "random_grid_opacity=2.0%"};
        // With only the width enabled, the height copies it and no free-size draw is made.
        QTest::newRow("grid with the width only")
            << R"({"general": {"add_grid": {"status": true, "min": 1, "max": 1, "change_color": {"status": false}, "change_horizontal_size": {"status": true, "min": 10, "max": 10}, "change_vertical_size": {"status": false}}}})"
            << "w10..10>10 u0.5"
            << "eq=brightness=0:contrast=1,drawgrid=width=10:height=10:thickness=1:color=black@"
               "0.01"
            << QStringList{"random_grid_color=black", "random_grid_width=10px",
                           "random_grid_height=10px", "random_grid_opacity=1.0%"};
        // With only the height enabled, the width copies the drawn 8.
        QTest::newRow("grid with the height only")
            << R"({"general": {"add_grid": {"status": true, "min": 1, "max": 1, "change_color": {"status": false}, "change_horizontal_size": {"status": false}, "change_vertical_size": {"status": true, "min": 3, "max": 8}}}})"
            << "w3..8>8 u0.5"
            << "eq=brightness=0:contrast=1,drawgrid=width=8:height=8:thickness=1:color=black@0.01"
            << QStringList{"random_grid_color=black", "random_grid_width=8px",
                           "random_grid_height=8px", "random_grid_opacity=1.0%"};
        // The strength is drawn first (0.5 across 1..5 gives 3.0), then a whole seed between 1 and
        // 999999, whose top value is accepted.
        QTest::newRow("noise with the largest seed")
            << R"({"general": {"add_noise": {"status": true, "min": 1, "max": 5}}})"
            << "u0.5 w1..999999>999999"
            << "eq=brightness=0:contrast=1,noise=alls=3.0:allf=t:all_seed=999999"
            << QStringList{"random_noise=3.0%"};
        // +10 percent stretches the timestamps by 1.1, and -10 percent below compresses them by
        // 0.9.
        QTest::newRow("a tenth longer")
            << R"({"video_only": {"video_length": {"status": true, "min": 10, "max": 10}}})"
            << "u0.5"
            << "eq=brightness=0:contrast=1,setpts=1.1*PTS"
            << QStringList{"random_video_length=+10.0%"};
        QTest::newRow("a tenth shorter")
            << R"({"video_only": {"video_length": {"status": true, "min": -10, "max": -10}}})"
            << "u0.5"
            << "eq=brightness=0:contrast=1,setpts=0.9*PTS"
            << QStringList{"random_video_length=-10.0%"};
        // The fade always starts at 0, and its duration is the drawn number of seconds.
        QTest::newRow("fade of two seconds")
            << R"({"video_only": {"fade_in": {"status": true, "min": 2, "max": 2, "sync_audio": false}}})"
            << "u0.5"
            << "eq=brightness=0:contrast=1,fade=in:st=0:d=2.0"
            << QStringList{"random_fade_in=2.0s"};
        // 0.25 across 2..3 gives 2.25, which the filter keeps in full while the shown value has
        // one decimal, 2.2.
        QTest::newRow("fade of 2.25 shown as 2.2")
            << R"({"video_only": {"fade_in": {"status": true, "min": 2, "max": 3, "sync_audio": false}}})"
            << "u0.25"
            << "eq=brightness=0:contrast=1,fade=in:st=0:d=2.25"
            << QStringList{"random_fade_in=2.2s"};
        // Filters chain as eq, unsharp, hflip, drawgrid, noise, setpts, fade. The draws follow the
        // same order: three fixed ranges, 0.9 to flip, grid width then opacity, noise strength
        // then seed, length, fade.
        QTest::newRow("everything, in its order")
            << R"({"general": {"brightness": {"status": true, "min": 5, "max": 5}, "contrast": {"status": true, "min": 0, "max": 0}, "sharpness": {"status": true, "min": 100, "max": 100}, "horizontal_flip": {"current_text": "Случайно"}, "add_grid": {"status": true, "min": 1, "max": 1, "change_color": {"status": false}, "change_horizontal_size": {"status": true, "min": 10, "max": 10}, "change_vertical_size": {"status": false}}, "add_noise": {"status": true, "min": 2, "max": 2}}, "video_only": {"video_length": {"status": true, "min": 10, "max": 10}, "fade_in": {"status": true, "min": 2, "max": 2, "sync_audio": false}}})"
            << "u0.1 u0.2 u0.3 u0.9 w10..10>10 u0.4 u0.5 w1..999999>1 u0.6 u0.7"
            << "eq=brightness=0.05:contrast=1.0,unsharp=13:13:5.0,hflip,drawgrid=width=10:height="
               "10:thickness=1:color=black@0.01,noise=alls=2.0:allf=t:all_seed=1,setpts=1.1*PTS,"
               "fade=in:st=0:d=2.0"
            << QStringList{"random_brightness=+5.0%",  "random_contrast=+0.0%",
                           "random_sharpness=+100.0%", "random_horizontal_flip=+",
                           "random_grid_color=black",  "random_grid_width=10px",
                           "random_grid_height=10px",  "random_grid_opacity=1.0%",
                           "random_noise=2.0%",        "random_video_length=+10.0%",
                           "random_fade_in=2.0s"};
    }
    // The whole effects chain must be one chain from video_main_effects to video_to_text, with
    // nothing before or after the filters.
    void effects() {
        QFETCH(QString, patch);
        QFETCH(QString, draws);
        QFETCH(QString, filters);
        QFETCH(QStringList, shown);
        ScriptedRandom random;
        random.expect(draws);
        const BuiltCommand built = build(with(patch), random);
        QVERIFY2(script_problem(random).isEmpty(), qPrintable(script_problem(random)));
        QCOMPARE(chains_from(built.command, "[video_main_effects]"),
                 QStringList{"[video_main_effects]" + filters + "[video_to_text]"});
        const QString mismatch = chosen_mismatch(built, effect_keys, shown);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // video_length_coefficient is checked with identical against Number(1.1) when set and
    // Number(1) when unset. The unset case therefore has to match a Number built from an integer.
    void the_length_factor_keeps_its_kind() {
        ScriptedRandom random;
        random.expect("u0.5");
        const BuiltCommand longer = build(
            with(R"({"video_only": {"video_length": {"status": true, "min": 10, "max": 10}}})"),
            random);
        QVERIFY(longer.video_length_coefficient.identical(Number(1.1)));
        ScriptedRandom none;
        // An empty script is enough here because a build with nothing enabled makes no draws.
        QVERIFY(build(with("{}"), none).video_length_coefficient.identical(Number(1)));
    }

    void module_numbers() {
        // Negative inputs are doubled and positive ones multiplied by five, with no limit at the
        // ends: -1.5 gives -3.0. Zero gives the whole 0.
        QVERIFY(get_sharpness_coefficient(Number(-0.1)).identical(Number(-0.19999999999999996)));
        QVERIFY(get_sharpness_coefficient(Number(0.5)).identical(Number(2.5)));
        QVERIFY(get_sharpness_coefficient(Number(0.0)).identical(Number(0)));
        QVERIFY(get_sharpness_coefficient(Number(-1.5)).identical(Number(-3.0)));
        ScriptedRandom random;
        random.expect("u0.5 u0.25");
        // 0.5 across -10..10 lands at 0 percent, which leaves the base 1 as 1.0. With the ends
        // reversed, 0.25 gives 0.05 on a base of 0.
        QVERIFY(generate_random_coefficient(Number(-10), Number(10), Number(1), random)
                    .identical(Number(1.0)));
        // The ends may come in either order.
        QVERIFY(generate_random_coefficient(Number(10), Number(-10), Number(0), random)
                    .identical(Number(0.05)));
        // A generated creation time is UTC with whole seconds and a trailing Z, and has no
        // fraction.
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")
                    .match(generate_creation_time())
                    .hasMatch());
        // A time point five microseconds past a whole second keeps a six-digit fraction.
        QCOMPARE(formatted_creation_time(std::chrono::system_clock::time_point(
                     std::chrono::seconds(1772719629) + std::chrono::microseconds(5))),
                 QString("2026-03-05T14:07:09.000005Z"));
    }

    // "choices" is JSON spliced after the coordinates inside add_text, and "element" is the
    // expected drawtext filter up to its closing label.
    void text_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("choices");
        QTest::addColumn<bool>("text_align");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QStringList>("shown");
        // With all four choices off, the only draw is the single coordinate.
        const QString off =
            R"("change_text_font": {"status": false}, "change_text_size": {"status": false}, "change_text_color": {"status": false}, "change_text_background_color": {"status": false})";
        const QString arial =
            R"("change_text_font": {"status": true, "list_of_fonts": ["Arial"]}, "change_text_size": {"status": true, "min": 24, "max": 24}, "change_text_color": {"status": true, "list_of_colors": ["#ffffff"]}, )";
        // The defaults that appear when nothing is chosen: the font exactly as spelled here, size
        // 36 and colour #000000.
        const QString plain_element = "[video_to_text]drawtext=text='Hello':font=Time New "
                                      "Roman:expansion=none:fontsize=36:fontcolor=#000000:";
        // The text is centred on the chosen point by subtracting half of its drawn width and
        // height.
        const QString centre = "x=640-(text_w/2):y=360-(text_h/2)[video_after_text]";
        const QStringList plain_shown{"add_text=Hello", "add_text_coordinates=[640, 360]",
                                      "add_text_font=Time New Roman", "add_text_size=36px",
                                      "add_text_color=#000000"};
        // text_align=center appears before x and y only when build passes text_align as true.
        QTest::newRow("every choice off")
            << "Hello" << off << true << "i1>0" << plain_element + "text_align=center:" + centre
            << plain_shown;
        QTest::newRow("without text_align")
            << "Hello" << off << false << "i1>0" << plain_element + centre << plain_shown;
        // The draws run coordinate, font, size, colour; single-entry lists still make an "i1>0"
        // draw each.
        QTest::newRow("Arial 24 white")
            << "Hello" << arial + R"("change_text_background_color": {"status": false})" << true
            << "i1>0 i1>0 w24..24>24 i1>0"
            << "[video_to_text]drawtext=text='Hello':font=Arial:expansion=none:fontsize=24:"
               "fontcolor=#ffffff:text_align=center:" +
                   centre
            << QStringList{"add_text=Hello", "add_text_coordinates=[640, 360]",
                           "add_text_font=Arial", "add_text_size=24px", "add_text_color=#ffffff"};
        // The background colour draws last; "i2>1" picks #202020, and box, boxcolor and
        // boxborderw=10 come before text_align.
        QTest::newRow("with a box")
            << "Hello"
            << arial +
                   R"("change_text_background_color": {"status": true, "list_of_colors": ["#101010", "#202020"]})"
            << true << "i1>0 i1>0 w24..24>24 i1>0 i2>1"
            << "[video_to_text]drawtext=text='Hello':font=Arial:expansion=none:fontsize=24:"
               "fontcolor=#ffffff:box=1:boxcolor=#202020:boxborderw=10:text_align=center:" +
                   centre
            << QStringList{"add_text=Hello",         "add_text_coordinates=[640, 360]",
                           "add_text_font=Arial",    "add_text_size=24px",
                           "add_text_color=#ffffff", "add_text_background_color=#202020"};
        // Outer spaces are escaped as backslash-space and the newline stays raw in the filter. The
        // recorded text trims the ends and joins the lines with a space.
        QTest::newRow("line break and outer blanks")
            << "  one\ntwo  " << off << false << "i1>0"
            << "[video_to_text]drawtext=text='\\ \\ one\ntwo\\ \\ ':font=Time New "
               "Roman:expansion=none:fontsize=36:fontcolor=#000000:" +
                   centre
            << QStringList{"add_text=one two", "add_text_coordinates=[640, 360]",
                           "add_text_font=Time New Roman", "add_text_size=36px",
                           "add_text_color=#000000"};
        // Colons and brackets gain a backslash, the apostrophe closes and reopens the quoted text,
        // and double quotes are backslashed. Percent signs, commas and semicolons pass unchanged
        // inside the quotes.
        QTest::newRow("colon, brackets, apostrophe, quote, backslash")
            << "Note: [a] it's \"q\" \\\\ 50%, ok;" << off << false << "i1>0"
            << "[video_to_text]drawtext=text='Note\\: \\[a\\] it'\\\\\\''s \\\"q\\\" \\\\ "
               "50%, ok;':font=Time New Roman:expansion=none:fontsize=36:fontcolor=#000000:" +
                   centre
            << QStringList{"add_text=Note: [a] it's \"q\" \\ 50%, ok;",
                           "add_text_coordinates=[640, 360]", "add_text_font=Time New Roman",
                           "add_text_size=36px", "add_text_color=#000000"};
        // The spun text draws first ("i2>0" picks the first alternative), then the coordinate,
        // then the font ("i2>1" picks the injected one) and the size. Every filter-special
        // character in the font name is escaped, since it sits outside quotes.
        QTest::newRow("a spun text, then the choices")
            << "{Привет|Hello} мир"
            << R"("change_text_font": {"status": true, "list_of_fonts": ["DejaVu Sans", "EVIL_FONT"]}, "change_text_size": {"status": true, "min": 10, "max": 40}, "change_text_color": {"status": false}, "change_text_background_color": {"status": false})"
            << false << "i2>0 i1>0 i2>1 w10..40>12"
            << "[video_to_text]drawtext=text='Привет мир':font=Evil\\\\:x=1\\,hflip\\;\\[x\\]"
               "\\\\\\'\\\\\\\\:expansion=none:fontsize=12:fontcolor=#000000:" +
                   centre
            << QStringList{"add_text=Привет мир", "add_text_coordinates=[640, 360]",
                           "add_text_font=Evil:x=1,hflip;[x]'\\", "add_text_size=12px",
                           "add_text_color=#000000"};
    }
    // The text goes in separately from the choices, and each row checks one drawtext element
    // exactly where it starts and ends.
    void text() {
        QFETCH(QString, text);
        QFETCH(QString, choices);
        QFETCH(bool, text_align);
        QFETCH(QString, draws);
        QFETCH(QString, element);
        QFETCH(QStringList, shown);
        json settings =
            with(R"({"general": {"add_text": {"status": true, "coordinates": [[640, 360]], )" +
                 choices + "}}}");
        // The text is assigned after parsing, so quotes, backslashes and newlines need no JSON
        // escaping and never appear in a raw string that moc reads.
        settings["general"]["add_text"]["text"] = text.toStdString();
        ScriptedRandom random;
        random.expect(draws);
        const BuiltCommand built = build(settings, random, text_align);
        QVERIFY2(script_problem(random).isEmpty(), qPrintable(script_problem(random)));
        // The argument after -filter_complex must hold exactly one drawtext.
        QCOMPARE(built.command.at(built.command.indexOf("-filter_complex") + 1).count("drawtext"),
                 1);
        const QString graph = filter_graph(built.command);
        // The expected element is compared from its start, and the ";" that must follow proves it
        // ends exactly there.
        const qsizetype start = graph.indexOf("[video_to_text]drawtext");
        QCOMPARE(graph.mid(start, element.size()), element);
        QCOMPARE(graph.mid(start + element.size(), 1), QString(";"));
        const QString mismatch = chosen_mismatch(built, text_keys, shown);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The factor is 1 plus percent/100, so -7 gives 0.9299999999999999 through floating-point
    // error, while 0 prints as 1.0.
    void zoom_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("factor");
        QTest::newRow("0") << 0 << "1.0";
        QTest::newRow("7") << 7 << "1.07";
        QTest::newRow("-10") << -10 << "0.9";
        QTest::newRow("-7") << -7 << "0.9299999999999999";
    }
    void zoom() {
        QFETCH(int, percent);
        QFETCH(QString, factor);
        ScriptedRandom random;
        // A single whole draw between percent and percent, returning percent.
        random.expect_whole(percent, percent, percent);
        const BuiltCommand built = build(
            with(QString(
                     R"({"video_only": {"random_scale": {"status": true, "min": %1, "max": %1}}})")
                     .arg(percent)),
            random);
        QVERIFY2(script_problem(random).isEmpty(), qPrintable(script_problem(random)));
        // The frame is split in two: one copy is scaled with each side truncated down to an even
        // number, the other is box-blurred, and the scaled copy is centred on the blurred one.
        const QString zoom =
            QString("[video_after_text]split[video_after_text_1][video_after_text_2];[video_after_"
                    "text_1]scale=trunc(iw*%1/2)*2:trunc(ih*%1/2)*2[fg];[video_after_text_2]"
                    "boxblur=20:20[bg];[bg][fg]overlay=(W-w)/2:(H-h)/2[vout]")
                .arg(factor);
        // With text off, the text stage passes through null, and the zoom follows it directly.
        QVERIFY2(filter_graph(built.command)
                     .contains("[video_to_text]null[video_after_text];" + zoom + ";"),
                 qPrintable(filter_graph(built.command)));
        // random_scale is shown as a plain whole percent, such as "7%" or "-10%", with no sign and
        // no decimal.
        const QString mismatch =
            chosen_mismatch(built, text_keys, {QString("random_scale=%1%").arg(percent)});
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // "audio" is the last chain of the graph, and "volume_shown" is the recorded main volume, "-"
    // when none is drawn.
    void audio_data() {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("volume_shown");
        // A volume of 5 percent becomes 1.05, and the tempo and fade steps pass through anull.
        QTest::newRow("main volume 5")
            << R"({"video_only": {"volume": {"status": true, "min": 5, "max": 5}}})"
            << "u0.5"
            << "[main_audio]volume=1.05[main_audio_edited],[main_audio_edited]anull[atempo_audio],"
               "[atempo_audio]anull[aout]"
            << "+5.0%";
        // atempo=1/1.1 speeds the audio back to match video stretched by 1.1, and no volume draw
        // means "-".
        QTest::newRow("tempo follows the length")
            << R"({"video_only": {"video_length": {"status": true, "min": 10, "max": 10}}})"
            << "u0.5"
            << "[main_audio]anull[main_audio_edited],[main_audio_edited]atempo=1/1.1[atempo_"
               "audio],[atempo_audio]anull[aout]"
            << "-";
        // A video fade without sync_audio draws its length but leaves the sound untouched.
        QTest::newRow("fade without sync")
            << R"({"video_only": {"fade_in": {"status": true, "min": 2, "max": 2, "sync_audio": false}}})"
            << "u0.5"
            << "[main_audio]anull[main_audio_edited],[main_audio_edited]anull[atempo_audio],"
               "[atempo_audio]anull[aout]"
            << "-";
        // "i1>0" picks the only music file, and the four 0.5 draws give volume 5, length 4, fade
        // 2.5 across 2..3, and music volume 10, or 1.1. With audio_length on, the music gets the
        // same atempo. amix ends with the main sound, and afade copies the 2.5-second video fade.
        QTest::newRow("every option")
            << R"({"general": {"add_additional_audio": {"status": true, "files_path": ["AUDIO"], "random_start": {"status": false}, "repeat": {"status": false}, "volume": {"status": true, "min": 10, "max": 10}, "audio_length": {"status": true}}}, "video_only": {"volume": {"status": true, "min": 5, "max": 5}, "video_length": {"status": true, "min": 4, "max": 4}, "fade_in": {"status": true, "min": 2, "max": 3, "sync_audio": true}}})"
            << "i1>0 u0.5 u0.5 u0.5 u0.5"
            << "[main_audio]volume=1.05[main_audio_edited],[main_audio_edited]atempo=1/1.04["
               "atempo_audio],[additional_audio_volume]atempo=1/1.04[atempo_music],[additional_"
               "audio]volume=1.1[additional_audio_volume],[atempo_audio][atempo_music]amix=inputs="
               "2:duration=first[audio_with_additional_audio],[audio_with_additional_audio]afade="
               "in:st=0:d=2.5[aout]"
            << "+5.0%";
        // With audio_length off, the music passes through anull while the main sound still follows
        // the length.
        QTest::newRow("music keeps its tempo")
            << R"({"general": {"add_additional_audio": {"status": true, "files_path": ["AUDIO"], "random_start": {"status": false}, "repeat": {"status": false}, "volume": {"status": false}, "audio_length": {"status": false}}}, "video_only": {"video_length": {"status": true, "min": 4, "max": 4}}})"
            << "i1>0 u0.5"
            << "[main_audio]anull[main_audio_edited],[main_audio_edited]atempo=1/1.04[atempo_"
               "audio],[additional_audio_volume]anull[atempo_music],[additional_audio]anull["
               "additional_audio_volume],[atempo_audio][atempo_music]amix=inputs=2:duration="
               "first[audio_with_additional_audio],[audio_with_additional_audio]anull[aout]"
            << "-";
    }
    void audio() {
        QFETCH(QString, patch);
        QFETCH(QString, draws);
        QFETCH(QString, audio);
        QFETCH(QString, volume_shown);
        ScriptedRandom random;
        random.expect(draws);
        const BuiltCommand built = build(with(patch), random);
        QVERIFY2(script_problem(random).isEmpty(), qPrintable(script_problem(random)));
        // The whole sound path is expected in the last chain that graph_chains returns.
        QCOMPARE(graph_chains(built.command).last(), audio);
        QCOMPARE(chosen_text(built, "random_volume"), volume_shown);
    }

    // The main volume is enabled, yet the only draw is the choice of music file, because a silent
    // source has no sound to scale.
    void a_silent_source_draws_no_volume() {
        ScriptedRandom random;
        random.expect("i1>0");
        const BuiltCommand built = build(
            with(
                R"({"general": {"add_additional_audio": {"status": true, "files_path": ["AUDIO"], "random_start": {"status": false}, "repeat": {"status": false}}}, "video_only": {"volume": {"status": true, "min": 5, "max": 5}}})"),
            random, true, clips_.silent);
        QVERIFY2(script_problem(random).isEmpty(), qPrintable(script_problem(random)));
        // No filter reads an audio stream of any input, so the music file is never mixed in
        // either.
        QVERIFY(!filter_graph(built.command).contains(":a]"));
        QCOMPARE(chosen_text(built, "random_volume"), QString("-"));
        // Only one -map appears, which means no sound output is mapped.
        QCOMPARE(built.command.count("-map"), 1);
    }
};

// The tests run without a GUI application object, since none of them needs one.
QTEST_GUILESS_MAIN(BuilderStagesTest)
#include "test_builder_stages.moc"
