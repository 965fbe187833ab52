// Commands the builder makes, rendered by Debian's FFmpeg and read back with ffprobe: every
// feature but the collage, a spun text with every special character, and a graph long enough to
// go through its script file.
#include "json_text.h"
#include "platform/child_process.h"
#include "support/core/media.h"
#include "support/core/programs.h"
#include "support/core/scripted_random.h"
#include "support/engine/builder_fixtures.h"
#include "video_processing/generate_ffmpeg_filters.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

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

    void a_spun_text_reaches_the_picture_as_written() {
        test_support::ScriptedRandom random;
        random.expect("i2>0 i1>0 w18..18>18");
        const BuiltCommand built = create_ffmpeg_command(
            text_only("Note: [a] it's 50%, ok; {x|y} \"q\" \\ Привет"), clips_.with_sound,
            dir_.filePath("unused.mp4"), std::nullopt, test_support::build_options(&random, false));
        QVERIFY(random.finished());
        const QString expected_text = "Note: [a] it's 50%, ok; x \"q\" \\ Привет";
        QCOMPARE(test_support::chosen_text(built, "add_text"), expected_text);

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
