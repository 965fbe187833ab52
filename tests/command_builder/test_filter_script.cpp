// Long filter graphs go to a script file: where the line lies, what the file holds, how its name
// is chosen beside planted files and links, and that it goes with the result. Also the text_align
// question to FFmpeg.
#include "support/core/environment.h"
#include "support/core/jobs.h"
#include "support/core/programs.h"
#include "support/core/scripted_random.h"
#include "support/core/time_limits.h"
#include "support/engine/builder_fixtures.h"
#include "video_processing/generate_ffmpeg_filters.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <chrono>
#include <thread>

using namespace video_processing;
using test_support::filter_graph;
using test_support::PrivateTempFolder;
using json = nlohmann::ordered_json;

namespace {

// The exact name the tests expect for the first script in a fresh temporary folder; when that name
// is taken, the next candidate adds "_1" before the extension.
const QString script_name = QStringLiteral("filter_complex_1772719629042.txt");

// For length 3 this gives "я😀я": 3 code points, 4 UTF-16 units and 8 UTF-8 bytes, so a limit
// counted in any other unit would land elsewhere.
QString code_point_text(qsizetype length) {
    // Cyrillic letters take two bytes in UTF-8, the emoji two UTF-16 units: each counts once.
    QString text;
    for (qsizetype i = 0; i < length; ++i)
        text += i % 2 == 0 ? QStringLiteral("я") : QStringLiteral("😀");
    return text;
}

// Converting to UCS-4 makes a surrogate pair one element, where QString::size would count it
// twice.
qsizetype code_points(const QString& text) {
    return text.toUcs4().size();
}

// A file that cannot be opened yields a marker text, so the comparison fails and shows it rather
// than comparing an empty array.
QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

class FilterScriptTest : public QObject {
    Q_OBJECT

private:
    // Holds the clips and the copy.mp4 output path for every test, alive for the whole test case.
    QTemporaryDir dir_;
    test_support::BuilderClips clips_;
    // Code points of the graph with an empty text, measured once; tests add exactly enough text to
    // reach a target length.
    qsizetype base_length_ = 0;

    // Only the text varies with the input: font, size, colour and background changes stay off.
    json text_settings(const QString& text) const {
        json settings = test_support::all_off_settings();
        settings["general"]["add_text"] = {{"status", true},
                                           {"text", text.toStdString()},
                                           {"coordinates", {{160, 120}}},
                                           {"change_text_font", {{"status", false}}},
                                           {"change_text_size", {{"status", false}}},
                                           {"change_text_color", {{"status", false}}},
                                           {"change_text_background_color", {{"status", false}}}};
        return settings;
    }

    BuiltCommand build(const json& settings, const BuildOptions& options) {
        return create_ffmpeg_command(settings, clips_.silent, dir_.filePath("copy.mp4"),
                                     std::nullopt, options);
    }

    BuiltCommand build_text(const QString& text) {
        return build(text_settings(text), test_support::build_options(nullptr, false));
    }

    // The argument after -filter_complex_script, or an empty string when the graph is inline.
    static QString script_path(const BuiltCommand& built) {
        const qsizetype at = built.command.indexOf("-filter_complex_script");
        return at < 0 ? QString() : built.command.at(at + 1);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(test_support::make_builder_clips(dir_.path(), &clips_));
        // The first test's exact comparison with 8000 also confirms that each text code point adds
        // one to this base.
        base_length_ = code_points(filter_graph(build_text(QString()).command));
        QVERIFY(base_length_ > 100);
    }

    void eight_thousand_characters_stay_inline_one_more_goes_to_a_file() {
        PrivateTempFolder temp;
        // With this text the graph has exactly 8000 code points, while its UTF-16 size is above
        // 8000, so the limit is shown to count code points.
        const QString text = code_point_text(8000 - base_length_);
        const BuiltCommand inline_graph = build_text(text);
        const QString graph = filter_graph(inline_graph.command);
        QCOMPARE(code_points(graph), qsizetype{8000});
        QVERIFY(graph.size() > 8000);
        QVERIFY(!inline_graph.filter_script);
        // An inline graph writes no script file.
        QVERIFY(temp.leftovers().isEmpty());

        // One more code point brings the graph to 8001, the first length that goes to a file.
        BuiltCommand in_file = build_text(text + "я");
        const QString path = script_path(in_file);
        QCOMPARE(path, QDir::toNativeSeparators(QDir(temp.path()).filePath(script_name)));
        // The script argument takes the place of -filter_complex: the next two entries are the
        // output mapping.
        QCOMPARE(in_file.command.mid(in_file.command.indexOf("-filter_complex_script") + 2, 2),
                 (QStringList{"-map", "[vout]"}));
        // QStringList::contains matches whole entries, so "-filter_complex_script" does not count
        // here.
        QVERIFY(!in_file.command.contains("-filter_complex"));
        QVERIFY(in_file.filter_script && in_file.filter_script->path() == path);

        // Exactly the graph in UTF-8: no byte-order mark, no final line break.
        QString expected = graph;
        // The file holds the inline graph with the one-letter-longer text swapped in.
        expected.replace("text='" + text + "'", "text='" + text + "я'");
        QCOMPARE(file_bytes(path), expected.toUtf8());
        // Neither group nor others may read or write the script.
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                             QFileDevice::ReadGroup | QFileDevice::WriteGroup),
                 QFileDevice::Permissions{});

        // The file lives as long as the last copy of the result.
        std::optional<BuiltCommand> copy = in_file;
        // Emptying the original leaves the file in place while the copy holds it; resetting the
        // copy, the last holder, removes it.
        in_file = BuiltCommand{};
        QVERIFY(QFile::exists(path));
        copy.reset();
        QVERIFY(temp.leftovers().isEmpty());
    }

    void a_planted_name_is_never_opened_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file") << "file";
        QTest::newRow("a link to another file") << "link";
        QTest::newRow("a dangling link") << "dangling";
        QTest::newRow("a folder") << "folder";
    }
    // Each row plants something at the expected script name: a file, a link to victim.txt, a
    // dangling link or a folder.
    void a_planted_name_is_never_opened() {
        QFETCH(QString, kind);
        PrivateTempFolder temp;
        const QDir folder(temp.path());
        const QString planted = folder.filePath(script_name);
        const QString victim = folder.filePath("victim.txt");
        {
            // For "file" the planted name itself holds the text; otherwise victim.txt does, the
            // target a link could write through.
            QFile file(kind == "file" ? planted : victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        if (kind == "link")
            QVERIFY(QFile::link(victim, planted));
        if (kind == "dangling")
            QVERIFY(QFile::link(folder.filePath("nothing here"), planted));
        if (kind == "folder")
            QVERIFY(folder.mkdir(script_name));
        // The listing includes the planted entries, which must outlive the build.
        const QStringList before = temp.leftovers();

        {
            // 9000 code points is well over the limit; the inner scope ends the result, so its
            // file is removed before the checks below.
            const BuiltCommand built = build_text(code_point_text(9000));
            QCOMPARE(script_path(built), QDir::toNativeSeparators(folder.filePath(
                                             "filter_complex_1772719629042_1.txt")));
        }
        // The planted entry is neither removed nor replaced, and the _1 script is gone.
        QCOMPARE(temp.leftovers(), before);
        // Nothing was written into the planted file or through the link.
        QCOMPARE(file_bytes(kind == "file" ? planted : victim), QByteArray("keep me"));
    }

    void builds_in_one_millisecond_get_distinct_files() {
        PrivateTempFolder temp;
        std::vector<std::vector<BuiltCommand>> results(4);
        // Each thread keeps its exception as text: one escaping a std::thread would call
        // std::terminate instead of failing the comparison below.
        std::vector<QString> failures(4);
        std::vector<std::thread> threads;
        const json settings = text_settings(code_point_text(8500));
        for (std::size_t t = 0; t < 4; ++t) {
            // Each thread writes only its own slots, selected by the copied t, so the vectors need
            // no lock.
            threads.emplace_back([&, t] {
                try {
                    for (int i = 0; i < 20; ++i)
                        results[t].push_back(
                            build(settings, test_support::build_options(nullptr, false)));
                } catch (const std::exception& error) {
                    failures[t] = QString::fromUtf8(error.what());
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // Four empty strings: no build threw.
        QCOMPARE(failures, std::vector<QString>(4));
        QSet<QString> paths;
        for (const auto& list : results)
            for (const BuiltCommand& built : list) {
                paths.insert(script_path(built));
                QVERIFY(QFile::exists(script_path(built)));
            }
        // Every one of the 80 builds got its own file.
        QCOMPARE(paths.size(), 80);
        // Exactly one build took the base name; the others were given different names.
        QVERIFY(paths.contains(QDir::toNativeSeparators(QDir(temp.path()).filePath(script_name))));
        // Dropping every result removes every script.
        results.clear();
        QVERIFY(temp.leftovers().isEmpty());
    }

    void a_failed_build_leaves_no_file() {
        PrivateTempFolder temp;
        json settings = text_settings(code_point_text(9000));
        // Read after the script is written.
        settings["general"].erase("videoQuality");
        // The build throws after the script exists, and the file it wrote must not remain.
        QVERIFY_THROWS_EXCEPTION(CommandBuildError,
                                 build(settings, test_support::build_options(nullptr, false)));
        QVERIFY(temp.leftovers().isEmpty());
    }

    void a_missing_temporary_folder_fails_the_build() {
        QTemporaryDir working;
        const QString previous = QDir::currentPath();
        // An empty working directory: a script written there instead would show in the final
        // check.
        QDir::setCurrent(working.path());
        // For its scope TMPDIR names a folder that does not exist.
        test_support::ScopedEnv temp("TMPDIR", dir_.filePath("no such folder").toUtf8());
        try {
            build_text(code_point_text(9000));
            // QFAIL returns from the test, so the working directory is restored first.
            QDir::setCurrent(previous);
            QFAIL("built without a temporary folder");
        } catch (const CommandBuildError& error) {
            QVERIFY(error.message().contains("temporary folder"));
        }
        QDir::setCurrent(previous);
        // The build did not fall back to writing into the working directory.
        QVERIFY(QDir(working.path()).isEmpty());
    }

    void text_align_is_asked_once_per_program() {
        QTemporaryDir programs;
        const QString log = programs.filePath("asked.log");
        // The fake logs its arguments to asked.log and answers with a help line that lists
        // text_align.
        const QString lists = test_support::fake_ffmpeg(
            programs.path(), log,
            "echo '   text_align        <flags>      ..FV....... set text alignment'");
        // Each call makes fresh options whose text_align question goes to the fake program.
        const auto asking = [&lists] {
            BuildOptions options = test_support::build_options(nullptr);
            options.text_align_supported = [&lists] { return drawtext_supports_text_align(lists); };
            return options;
        };
        // Two builds but one logged run: the answer is kept per program.
        for (int i = 0; i < 2; ++i) {
            const BuiltCommand built = build(text_settings("Hi"), asking());
            // The text is centred on its point 160 with text_align and text_w.
            QVERIFY(filter_graph(built.command).contains(":text_align=center:x=160-(text_w/2)"));
        }
        QCOMPARE(test_support::logged_runs(log),
                 (QList<QStringList>{{"-hide_banner", "-h", "filter=drawtext"}}));

        // A second program whose help lacks text_align gets its own answer, false.
        QTemporaryDir other;
        const QString silent = test_support::fake_ffmpeg(other.path(), other.filePath("log"),
                                                         "echo 'Filter drawtext'");
        QVERIFY(!drawtext_supports_text_align(silent));
    }

    void a_program_that_cannot_start_keeps_text_align_and_is_asked_again() {
        QTemporaryDir programs;
        const QString later = programs.filePath("ffmpeg");
        // The program does not exist yet: the call answers true, and the answer is not kept.
        QVERIFY(drawtext_supports_text_align(later));
        QVERIFY(drawtext_supports_text_align(later));
        test_support::fake_ffmpeg(programs.path(), programs.filePath("log"),
                                  "echo 'Filter drawtext'");
        // Once the program exists it is run, and its help without text_align gives false; the
        // single logged run shows the two earlier calls ran nothing.
        QVERIFY(!drawtext_supports_text_align(later));
        QCOMPARE(test_support::logged_runs(programs.filePath("log")).size(), 1);
    }

    void a_program_that_hangs_gives_no_text_align_in_time_and_is_asked_again() {
        QTemporaryDir work;
        const QString log = work.filePath("asked.log");
        const QString pid_file = work.filePath("pid");
        const QString program = test_support::fake_ffmpeg_program();
        constexpr std::chrono::milliseconds limit(1000);
        {
            // Deaf to "q" and to terminate: only the kill after the time limit ends it.
            test_support::ScopedEnv hanging(
                "FAKE_FFMPEG_SCRIPT",
                test_support::write_fake_script(work.path(),
                                                {"log " + log, "pid " + pid_file, "deaf", "wait"})
                    .toUtf8());
            // The flags start true, so a false can only come from a call that returned.
            bool first = true;
            std::array<bool, 2> waited{true, true};
            // Joined on every way out of this block, a failed check's early return included:
            // a thread still joinable at its end would end the program instead of naming it.
            std::jthread asking([&] { first = drawtext_supports_text_align(program, limit); });
            // Two more builds ask while the program hangs: they wait for the same round.
            QTRY_VERIFY_WITH_TIMEOUT(test_support::written_pid(pid_file) > 0,
                                     test_support::event_limit_ms());
            // These two start only after the pid shows the first run hanging, so they ask during
            // that round.
            std::array<std::jthread, 2> waiting{
                std::jthread([&] { waited[0] = drawtext_supports_text_align(program, limit); }),
                std::jthread([&] { waited[1] = drawtext_supports_text_align(program, limit); })};
            asking.join();
            for (std::jthread& thread : waiting)
                thread.join();
            // The first round hit the limit, and each caller got false.
            QVERIFY(!first);
            QCOMPARE(waited, (std::array<bool, 2>{false, false}));
            // The hung program was killed, not left running.
            QVERIFY(!test_support::process_exists(test_support::written_pid(pid_file)));
            // One logged run: the waiting calls shared the first round instead of starting their
            // own.
            QCOMPARE(test_support::logged_runs(log).size(), 1);
        }
        {
            test_support::ScopedEnv answering(
                "FAKE_FFMPEG_SCRIPT",
                test_support::write_fake_script(
                    work.path(),
                    {"log " + log, "out   text_align        <flags>      set text alignment\\n"})
                    .toUtf8());
            // This one must answer: it is given the time a loaded machine needs.
            QVERIFY(drawtext_supports_text_align(
                program, test_support::time_limit(std::chrono::minutes(1))));
        }
        // Kept now: a program that would hang is not asked again.
        test_support::ScopedEnv hanging_again(
            "FAKE_FFMPEG_SCRIPT",
            test_support::write_fake_script(work.path(), {"log " + log, "deaf", "wait"}).toUtf8());
        // After a true answer is kept, the hanging program is not run again: the call returns true
        // within the limit.
        QVERIFY(drawtext_supports_text_align(program, limit));
        // Only the two answering rounds appear in the log.
        QCOMPARE(test_support::logged_runs(log),
                 (QList<QStringList>{{"-hide_banner", "-h", "filter=drawtext"},
                                     {"-hide_banner", "-h", "filter=drawtext"}}));
    }
};

QTEST_GUILESS_MAIN(FilterScriptTest)
#include "test_filter_script.moc"
