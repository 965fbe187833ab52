// The collage's arithmetic on its own: the visible-area crop of a layer with the kinds of its
// numbers, the transition durations, and the position expressions of a moving collage.
#include "random_source.h"
#include "support/core/console_capture.h"
#include "support/core/scripted_random.h"
#include "video_processing/collage.h"
#include "video_processing/collage_geometry.h"
#include "video_processing/command_build_error.h"

#include <QTest>

#include <cmath>

using namespace video_processing;
using json = nlohmann::ordered_json;
using test_support::ScriptedRandom;

namespace {

// "640" is the whole number 640, "704.0" the real one.
Number number_of(const QString& text) {
    // A decimal point or an exponent marks the text as real, so "704.0" becomes a real Number and
    // "640" stays whole; the rows below rely on this to pin how each kind prints in the results.
    if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('e')))
        return Number(text.toDouble());
    return Number(static_cast<std::int64_t>(text.toLongLong()));
}

// "source_w source_h target_w target_h x y canvas_w canvas_h"
CropAndScaleArguments crop_arguments(const QString& text) {
    // Splits on single spaces, so every row must hold exactly eight fields, in the order of the
    // comment above.
    const QStringList n = text.split(QLatin1Char(' '));
    return {.original_width = number_of(n[0]),
            .original_height = number_of(n[1]),
            .target_scaled_width = number_of(n[2]),
            .target_scaled_height = number_of(n[3]),
            .overlay_x = number_of(n[4]),
            .overlay_y = number_of(n[5]),
            .canvas_width = number_of(n[6]),
            .canvas_height = number_of(n[7])};
}

// The nine fields in their order, each as its number text.
QString crop_text(const CropAndScale& result) {
    // need_crop comes first as "true" or "false", then the eight numbers through number_text, so a
    // whole 704 prints as "704" and a real one as "704.0", which lets a row tell the kinds apart.
    QStringList fields{result.need_crop ? "true" : "false"};
    for (const Number* field :
         {&result.crop_x, &result.crop_y, &result.crop_w, &result.crop_h, &result.final_width,
          &result.final_height, &result.new_overlay_x, &result.new_overlay_y})
        fields << number_text(*field);
    return fields.join(QLatin1Char(' '));
}

// The checkpoints of the worked examples: (main video layer, collage video layer).
std::vector<CollagePair> example_pairs(std::size_t count) {
    // The six layers alternate: entries 0, 2 and 4 are the main video's checkpoints and 1, 3 and 5
    // the collage's; the third main layer sits at y -20, above the canvas.
    const json layers = json::parse(R"json([
      {"x": 100, "y": 50, "width": 640, "height": 360}, {"x": 900, "y": 400, "width": 480, "height": 270},
      {"x": 300, "y": -20, "width": 320, "height": 180}, {"x": 700, "y": 300, "width": 480, "height": 270},
      {"x": 200, "y": 80, "width": 640, "height": 360}, {"x": 500, "y": 200, "width": 240, "height": 135}
    ])json");
    // Each layer keeps the key path of its own entry in coordinates, so pair i carries entries 2i
    // and 2i+1, and a bad field in the collage layer of the second pair reports coordinates[3].
    const KeyPath coordinates = KeyPath("general") / "add_collage" / "coordinates";
    std::vector<CollagePair> pairs;
    // The tests ask for 1, 2 or 3 pairs, matching the three pairs in layers.
    for (std::size_t i = 0; i < count; ++i)
        pairs.push_back({{layers[2 * i], coordinates.at(2 * i)},
                         {layers[2 * i + 1], coordinates.at(2 * i + 1)}});
    return pairs;
}

// Adds the durations as doubles, so callers compare the total within a tolerance rather than
// exactly.
double sum_of(const std::vector<Number>& durations) {
    double sum = 0;
    for (const Number& duration : durations)
        sum += duration.as_double();
    return sum;
}

} // namespace

class CollageGeometryTest : public QObject {
    Q_OBJECT

private slots:
    // Each row holds eight input numbers and the nine expected fields; in "past the top left" the
    // 1280x720 source scaled to 640x360 has a factor of 0.5, the 100 by 50 pixels past the edge
    // are cut, leaving 540x310 at 0,0, and mapped back through the factor that is a 1080x620 crop
    // starting at 200,100.
    void crop_and_scale_data() {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("result");
        QTest::newRow("fully visible") << "1280 720 640 360 100 50 1920 1080"
                                       << "false 0 0 1280 720 640 360 100 50";
        QTest::newRow("past the top left") << "1280 720 640 360 -100 -50 1920 1080"
                                           << "true 200 100 1080 620 540 310 0 0";
        // 960x540 at 1500,700 on a 1920x1080 canvas leaves 420x380 visible; at a factor of 0.75
        // that is 560 by 506.67 source pixels, and the height comes out 506, so fractional source
        // sizes are cut down.
        QTest::newRow("past the bottom right") << "1280 720 960 540 1500 700 1920 1080"
                                               << "true 0 0 560 506 420 380 1500 700";
        // Scaled by 2, the picture overhangs the canvas by 320 and 180 on each side; the visible
        // 1920x1080 maps back to a 960x540 crop at 160,90.
        QTest::newRow("larger than the canvas") << "1280 720 2560 1440 -320 -180 1920 1080"
                                                << "true 160 90 960 540 1920 1080 0 0";
        QTest::newRow("wholly to the right") << "1280 720 640 360 2000 100 1920 1080"
                                             << "true 0 0 1 720 -80 360 2000 100";
        // The factor is 704/1280 = 0.55; the 20 rows above the top are 20/0.55 ≈ 36.4 source rows,
        // giving crop_y 36, and the 376 visible rows are about 683.6, giving 683, while the real
        // overlay x 100.5 passes through unchanged.
        QTest::newRow("real sizes and position") << "1280 720 704.0 396.0 100.5 -20.0 1920 1080"
                                                 << "true 0 36 1280 683 704 376 100.5 0";
        // At a factor of 1.1 the whole 2112x1188 picture fits the 3840x2160 canvas, yet the row
        // pins need_crop as true with a crop width of 1919, one short of the source.
        QTest::newRow("one source pixel short") << "1920 1080 2112.0 1188.0 0 0 3840 2160"
                                                << "true 0 0 1919 1080 2112 1188 0 0";
    }
    void crop_and_scale() {
        QFETCH(QString, arguments);
        QFETCH(QString, result);
        test_support::StdoutCapture capture;
        // The whole result goes through crop_text, so a change in the kind of any field fails the
        // row as surely as a change in its value.
        QCOMPARE(crop_text(calculate_efficient_crop_and_scale(crop_arguments(arguments))), result);
        // Every call prints exactly four lines, whether it crops or not; crop_console_lines checks
        // their wording.
        QCOMPARE(capture.lines().size(), 4);
    }

    // The visible area line keeps the target's kind, so the real 2112.0 shows its decimal point,
    // while the final scale line prints 2112 without it.
    void crop_console_lines_data() {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fully visible")
            << "1280 720 640 360 100 50 1920 1080"
            << QStringList{"  Scale factor: 0.5000 x 0.5000",
                           "  Visible area (scaled): left=0, top=0, w=640, h=360",
                           "  Crop (original): x=0, y=0, w=1280, h=720", "  Final scale: 640x360"};
        QTest::newRow("past the top left")
            << "1280 720 640 360 -100 -50 1920 1080"
            << QStringList{"  Scale factor: 0.5000 x 0.5000",
                           "  Visible area (scaled): left=100, top=50, w=540, h=310",
                           "  Crop (original): x=200, y=100, w=1080, h=620",
                           "  Final scale: 540x310"};
        QTest::newRow("one source pixel short")
            << "1920 1080 2112.0 1188.0 0 0 3840 2160"
            << QStringList{"  Scale factor: 1.1000 x 1.1000",
                           "  Visible area (scaled): left=0, top=0, w=2112.0, h=1188.0",
                           "  Crop (original): x=0, y=0, w=1919, h=1080",
                           "  Final scale: 2112x1188"};
    }
    void crop_console_lines() {
        QFETCH(QString, arguments);
        QFETCH(QStringList, lines);
        test_support::StdoutCapture capture;
        calculate_efficient_crop_and_scale(crop_arguments(arguments));
        QCOMPARE(capture.lines(), lines);
    }

    void a_size_of_zero_fails_before_any_line_data() {
        QTest::addColumn<QString>("arguments");
        QTest::newRow("source width") << "0 720 640 360 100 50 1920 1080";
        QTest::newRow("source height") << "1280 0 640 360 100 50 1920 1080";
        // The real 0.0 checks that a real zero is refused as well as a whole one.
        QTest::newRow("target width") << "1280 720 0.0 360 100 50 1920 1080";
        QTest::newRow("target height") << "1280 720 640 0 100 50 1920 1080";
    }
    void a_size_of_zero_fails_before_any_line() {
        QFETCH(QString, arguments);
        test_support::StdoutCapture capture;
        QVERIFY_THROWS_EXCEPTION(CommandBuildError,
                                 calculate_efficient_crop_and_scale(crop_arguments(arguments)));
        // An empty capture shows that the size check runs before the first console line is
        // written.
        QVERIFY(capture.lines().isEmpty());
    }

    void durations_add_up_to_the_duration() {
        // A fixed seed gives the same draws on every run, so a failure can be repeated.
        SeededRandom random(7);
        // The bounds cover a wide range, a narrow one around zero, a positive-only range and two
        // equal bounds below -100.
        for (const auto& [low, high] : {std::pair{-99, 99}, {-1, 1}, {0, 300}, {-150, -150}}) {
            for (std::int64_t pairs = 2; pairs <= 12; ++pairs) {
                // With pairs checkpoints there are pairs - 1 moves, so 2 to 12 pairs give 1 to 11
                // durations.
                const std::vector<Number> durations =
                    generate_random_transition_durations(Number(7.3), pairs, low, high, random);
                QCOMPARE(durations.size(), std::size_t(pairs - 1));
                // The tolerance is 1e-9 of the 7.3-second total, since a sum of rounded doubles
                // need not be exact.
                QVERIFY(std::abs(sum_of(durations) - 7.3) <= 7.3e-9);
                for (const Number& duration : durations)
                    QVERIFY(duration.is_real() && duration > Number(0));
            }
        }
        // Two pairs: one move, as long as the video.
        const std::vector<Number> one = generate_random_transition_durations(Number(6.0), 2);
        QCOMPARE(one.size(), std::size_t(1));
        // The overload without bounds or source still gives the whole 6.0 seconds to the single
        // move, within a relative 1e-9.
        QVERIFY(std::abs(one[0].as_double() - 6.0) <= 6e-9);
    }

    void equal_bounds_give_equal_durations_data() {
        QTest::addColumn<int>("percentage");
        QTest::newRow("0") << 0;
        // Every factor is raised to 0.01: none is ever zero or negative.
        QTest::newRow("-150") << -150;
    }
    void equal_bounds_give_equal_durations() {
        QFETCH(int, percentage);
        ScriptedRandom random;
        // One uniform draw per move gives three draws for four pairs; with equal bounds the draw
        // cannot change the percentage, so for 0 every factor is 1 + 0/100 = 1 and 6.0 splits into
        // three 2.0-second moves whatever u is.
        random.expect("u0.1 u0.5 u0.9");
        const std::vector<Number> durations =
            generate_random_transition_durations(Number(6.0), 4, percentage, percentage, random);
        // Confirms that the function used all three scripted draws.
        QVERIFY(random.finished());
        QCOMPARE(durations.size(), std::size_t(3));
        for (const Number& duration : durations)
            QVERIFY2(std::abs(duration.as_double() - 2.0) <= 1e-12,
                     qPrintable(number_text(duration)));
    }

    void each_move_draws_its_percentage_between_the_bounds() {
        // u 0 and 0.75 between -99 and 99: factors 0.010000000000000009 and 1.495.
        ScriptedRandom defaults;
        // The percentage is low + u·(high − low) and the factor 1 + percentage/100: u 0.75 gives
        // -99 + 0.75·198 = 49.5 and so 1.495, and u 0 gives 1 − 0.99.
        defaults.expect("u0 u0.75");
        const std::vector<Number> wide =
            generate_random_transition_durations(Number(10), 3, defaults);
        QVERIFY(defaults.finished());
        // The overload with default bounds draws from the given source only through uniform, once
        // per move.
        QCOMPARE(defaults.log(), (QStringList{"uniform", "uniform"}));
        // The durations are the factors scaled to fill the total, so their ratio is the ratio of
        // the factors, about 149.5; the tolerance is relative to that ratio.
        QVERIFY(std::abs(wide[1].as_double() / wide[0].as_double() -
                         1.495 / 0.010000000000000009) <= 1e-9 * 149.5);
        QVERIFY(std::abs(sum_of(wide) - 10.0) <= 1e-8);

        // The same draws between -1 and 1: factors 0.99 and 1.005.
        ScriptedRandom narrow_draws;
        narrow_draws.expect("u0 u0.75");
        const std::vector<Number> narrow =
            generate_random_transition_durations(Number(10), 3, -1, 1, narrow_draws);
        // With bounds -1 and 1 the same draws give percentages -1 and 0.5, so the two moves come
        // out almost equal.
        QVERIFY(std::abs(narrow[1].as_double() / narrow[0].as_double() - 1.005 / 0.99) <= 1e-12);
    }

    // In each row the split has nothing to divide: one or no pair leaves no move, and a zero
    // duration leaves no time to share.
    void durations_that_would_divide_by_zero_fail_data() {
        QTest::addColumn<double>("duration");
        QTest::addColumn<int>("pairs");
        QTest::newRow("one pair") << 6.0 << 1;
        QTest::newRow("no pair") << 6.0 << 0;
        QTest::newRow("a duration of 0") << 0.0 << 3;
    }
    void durations_that_would_divide_by_zero_fail() {
        QFETCH(double, duration);
        QFETCH(int, pairs);
        SeededRandom random(1);
        QVERIFY_THROWS_EXCEPTION(CommandBuildError, generate_random_transition_durations(
                                                        Number(duration), pairs, -99, 99, random));
    }

    // An expression chains one between() term per move, each going linearly from one checkpoint to
    // the next over its duration, and ends with gte(t, 6.0), the sum of 2.5 and 3.5, giving the
    // last value there and the first otherwise.
    void position_expressions_data() {
        QTest::addColumn<int>("video_index");
        QTest::addColumn<QString>("param_name");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QString>("expression");
        // Main x runs 100, 300, 200 over the three checkpoints; a rotation of 12 leaves positions
        // as they are.
        QTest::newRow("main x, rotation 12 changes nothing")
            << 0 << "x" << 12
            << "if(between(t,0,2.5),100+(300-100)*(t-0)/2.5,if(between(t,2.5,6.0),300+(200-300)*(t-"
               "2.5)/3.5,if(gte(t,6.0),200,100)))";
        // A negative checkpoint is written as it stands, so the subtraction from -20 appears as
        // the text "80--20", with no brackets.
        QTest::newRow("main y, a negative value")
            << 0 << "y" << 0
            << "if(between(t,0,2.5),50+(-20-50)*(t-0)/"
               "2.5,if(between(t,2.5,6.0),-20+(80--20)*(t-2.5)"
               "/3.5,if(gte(t,6.0),80,50)))";
        // Main sizes are multiplied by 1.1, the constructor's third argument: 640 becomes 704.0
        // and 320 becomes 352.0, real because the factor is.
        QTest::newRow("main width, scaled") << 0 << "width" << 0
                                            << "if(between(t,0,2.5),704.0+(352.0-704.0)*(t-0)/"
                                               "2.5,if(between(t,2.5,6.0),352.0+(704.0-"
                                               "352.0)*(t-2.5)/3.5,if(gte(t,6.0),704.0,704.0)))";
        // Collage sizes use 0.95 and, turned by 8 degrees, take the bounding box's height: 480x270
        // becomes 456x256.5, and 456·sin 8° + 256.5·cos 8° ≈ 317.47; the third layer is half as
        // large and gives half of that.
        QTest::newRow("collage height, rotation -8")
            << 1 << "height" << -8
            << "if(between(t,0,2.5),317.46669367000266+(317.46669367000266-317.46669367000266)*(t-"
               "0)"
               "/2.5,if(between(t,2.5,6.0),317.46669367000266+(158.73334683500133-317."
               "46669367000266)"
               "*(t-2.5)/3.5,if(gte(t,6.0),158.73334683500133,317.46669367000266)))";
    }
    void position_expressions() {
        QFETCH(int, video_index);
        QFETCH(QString, param_name);
        QFETCH(int, rotation);
        QFETCH(QString, expression);
        const std::vector<CollagePair> pairs = example_pairs(3);
        const std::vector<Number> durations{Number(2.5), Number(3.5)};
        // There is one duration per move, one fewer than the checkpoints.
        const PositionExpression create_position_expression(pairs, durations, Number(1.1),
                                                            Number(0.95));
        QCOMPARE(create_position_expression(static_cast<std::size_t>(video_index),
                                            param_name.toStdString(), Number(rotation)),
                 expression);
    }

    void position_expressions_of_one_and_two_checkpoints() {
        const std::vector<CollagePair> one = example_pairs(1);
        const std::vector<Number> none;
        // A single checkpoint has no move, so only the final gte() term remains, with the same
        // value on both sides.
        QCOMPARE(PositionExpression(one, none, Number(1.1), Number(0.95))(0, "x"),
                 QString("if(gte(t,0),100,100)"));

        const std::vector<CollagePair> two = example_pairs(2);
        const std::vector<Number> six{Number(6.0)};
        const PositionExpression create_position_expression(two, six, Number(1.1), Number(0.95));
        // 704x396 turned by 10 degrees gives 704·cos 10° + 396·sin 10° ≈ 762.07, and the half-size
        // second main layer gives half of that.
        const QString turned = "if(between(t,0,6.0),762.0693364766989+(381.03466823834947-"
                               "762.0693364766989)*(t-0)/6.0,if(gte(t,6.0),381.03466823834947,"
                               "762.0693364766989))";
        QCOMPARE(create_position_expression(0, "width", Number(10)), turned);
        // The bounding box of a turn is the same either way round.
        QCOMPARE(create_position_expression(0, "width", Number(-10)), turned);
        QCOMPARE(create_position_expression(1, "height", Number(-8)),
                 create_position_expression(1, "height", Number(8)));

        // A move without a duration has no progress to write.
        try {
            PositionExpression(two, none, Number(1), Number(1))(0, "x");
            QFAIL("a move without a duration gave an expression");
        } catch (const CommandBuildError& error) {
            // The error names the missing value as current_transition_duration.
            QVERIFY(error.message().contains("current_transition_duration"));
        }
    }

    void a_bad_layer_field_is_named() {
        std::vector<CollagePair> pairs = example_pairs(2);
        // The constructor accepts these bad layers; each fault surfaces only when a call reads
        // that field.
        pairs[1].collage.layer["width"] = "wide";
        pairs[0].main.layer.erase("y");
        const std::vector<Number> six{Number(6.0)};
        const PositionExpression create_position_expression(pairs, six, Number(1), Number(1));
        // Returns the reported key path, or "(no error)" when the call succeeds, so a missing
        // throw shows as a readable mismatch.
        const auto named = [&](std::size_t video_index, std::string_view param) {
            try {
                create_position_expression(video_index, param);
            } catch (const CommandBuildError& error) {
                return error.key_path();
            }
            return QString("(no error)");
        };
        // The text "wide" where a number stands is reported under the collage layer's own entry,
        // coordinates[3], and the field name.
        QCOMPARE(named(1, "width"), QString("general.add_collage.coordinates[3].width"));
        // A removed key is reported like a bad value, by the path it would have had.
        QCOMPARE(named(0, "y"), QString("general.add_collage.coordinates[0].y"));
    }
};

QTEST_GUILESS_MAIN(CollageGeometryTest)
#include "test_collage_geometry.moc"
