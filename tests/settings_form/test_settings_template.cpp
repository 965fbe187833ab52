// The settings form mapping on a real form: every default, round trips, the builder taking what
// the form gives, partial groups, the videos and the page, counters, the watermark test, the
// collage and audio walks, the colour and font rows, plain text, and the errors that name the
// control or the key.
#include "video_processing/generate_ffmpeg_filters.h"
#include "video_processing/settings_template.h"

#include "support/core/console_capture.h"
#include "support/engine/builder_fixtures.h"
#include "support/gui/settings_form.h"
#include "ui_managment/ui_setup/classes_modifications/range_sliders/labeled_sliders.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

using nlohmann::ordered_json;
using settings_template::SettingsFormError;
using settings_template::SettingsValueError;
using test_support::SettingsTestWindow;

namespace {

// Test data is written as text. ordered_json keeps keys in the order they were written, which
// COMPARE_JSON relies on; text that does not parse throws.
ordered_json json(const QString& text) {
    return ordered_json::parse(text.toStdString());
}

// The compact dump has no spaces, so a position list compares as "[[5,6],[7.5,8]]".
QString text_of(const ordered_json& value) {
    return QString::fromStdString(value.dump());
}

// Equal, key order included; on a difference, says where.
bool same(const ordered_json& actual, const ordered_json& expected, QString* difference) {
    // ordered_json dumps keys in insertion order, so equal dumps mean equal values in the same key
    // order.
    if (actual.dump() == expected.dump()) {
        return true;
    }
    // diff matches object members by key. When it finds nothing to change, the text still differs
    // only in how the values are laid out, for example the order of the keys.
    const ordered_json patch = ordered_json::diff(actual, expected);
    if (!patch.empty()) {
        *difference = QString::fromStdString(patch.dump());
        return false;
    }
    // dump(1) puts each member on its own line, so the first line that differs shows where the two
    // layouts part.
    const QStringList got = QString::fromStdString(actual.dump(1)).split('\n');
    const QStringList want = QString::fromStdString(expected.dump(1)).split('\n');
    for (int line = 0; line < std::min(got.size(), want.size()); ++line) {
        if (got.at(line) != want.at(line)) {
            *difference = QStringLiteral("key order: line %1 reads %2, expected %3")
                              .arg(line)
                              .arg(got.at(line), want.at(line));
            // Only the first differing line is reported; the lines after it would mostly differ as
            // a result of the same shift.
            break;
        }
    }
    return false;
}

// The do/while makes the macro a single statement, which is safe after an if. On failure, QVERIFY2
// returns from the test function with the difference as its message.
#define COMPARE_JSON(actual, expected)                                                             \
    do {                                                                                           \
        QString difference_;                                                                       \
        QVERIFY2(same((actual), (expected), &difference_), qPrintable(difference_));               \
    } while (false)

// Returns an empty list when no LabeledRangeSlider has that name, so a missing slider fails the
// comparison instead of crashing the test.
QList<int> pair_of(QWidget* form, const QString& name) {
    auto* slider = form->findChild<LabeledRangeSlider*>(name);
    return slider ? slider->value() : QList<int>{};
}

bool checked(QWidget* form, const QString& name) {
    // The result of findChild is used without a check, so the name must belong to an existing
    // QCheckBox on the form.
    return form->findChild<QCheckBox*>(name)->isChecked();
}

QString label_text(QWidget* form, const QString& name) {
    // As in checked(), the name must belong to an existing QLabel.
    return form->findChild<QLabel*>(name)->text();
}

QWidget* current_page(QWidget* form) {
    // The form switches pages through the stacked widget named mainStackedWidget; tests tell the
    // pages apart by the current page's objectName.
    return form->findChild<QStackedWidget*>(QStringLiteral("mainStackedWidget"))->currentWidget();
}

// The message of what `run` throws as E; empty when it throws nothing.
template <class E>
QString thrown(const std::function<void()>& run, std::optional<E>* caught = nullptr) {
    // Only E is caught, so any other exception leaves the test function. When caught is given, it
    // receives a copy of the error so that other accessors can be checked.
    try {
        run();
    } catch (const E& error) {
        if (caught) {
            caught->emplace(error);
        }
        return error.message();
    }
    // Nothing thrown also gives an empty string, so comparing the result with an expected message
    // fails in that case too.
    return {};
}

// The console lines that `run` writes; the capture ends before anything is compared, so that a
// failure's message is not captured too.
QStringList console_lines_of(const std::function<void()>& run) {
    test_support::StdoutCapture console;
    run();
    // lines() is read while the capture is still alive; the capture ends when the function
    // returns.
    return console.lines();
}

// Walks keys separated by '/'; for example, "video_only/fade_in" reaches
// settings["video_only"]["fade_in"]. at() throws on a missing key, so the path must exist in what
// was read.
const ordered_json& at_path(const ordered_json& settings, const QString& path) {
    const ordered_json* node = &settings;
    for (const QString& key : path.split('/')) {
        node = &node->at(key.toStdString());
    }
    return *node;
}

} // namespace

// Each test builds its own SettingsTestWindow. The media folder and the clips are made once and
// shared by all the tests.
class TestSettingsTemplate : public QObject {
    Q_OBJECT

    QTemporaryDir media_dir_;
    // Paths of the generated clip files, used as the watermark, the collage video, the extra
    // audio, and an input with sound.
    test_support::BuilderClips clips_;

    // Builds the changed dictionary fresh on each call, with its watermark, collage and audio
    // paths pointing at the generated clips, so something exists at each of those paths.
    ordered_json changed() const {
        return test_support::changed_settings(clips_.watermark, clips_.collage, clips_.audio);
    }

private Q_SLOTS:
    void initTestCase() {
        // initTestCase runs once before any test function, so the clips exist before any test uses
        // them.
        QVERIFY(media_dir_.isValid());
        QVERIFY(test_support::make_builder_clips(media_dir_.path(), &clips_));
    }

    // `{}` on a fresh form: every control and list at its default, the importer not called, the
    // beginner page shown, the path and the count of the window kept.
    void applying_nothing_gives_every_default() {
        SettingsTestWindow test;
        // The window's own values are set before applying. This shows which survive: the path and
        // the count are kept, while integrations is replaced by an empty object.
        test.window.current_video_path = QStringLiteral("kept.mp4");
        test.window.total_created_videos = 12;
        test.window.integrations_settings = json(R"({"old": true})");
        // The one console line reports the watermark path, which is empty when no key is given;
        // that is why the message has two spaces.
        QCOMPARE(console_lines_of([&] { test.apply(ordered_json::object()); }),
                 QStringList{QStringLiteral("Файл по пути  не существует")});

        ordered_json expected = test_support::default_settings();
        // The statistics count comes from the window and not from the defaults, so the expected
        // dictionary is patched to the window's 12.
        expected["statistics"]["total_created_videos"] = 12;
        COMPARE_JSON(test.read(), expected);
        QVERIFY(test.importer.calls.isEmpty());
        QCOMPARE(current_page(test.form())->objectName(), QStringLiteral("beginnerPage"));
        QCOMPARE(test.window.current_video_path, QStringLiteral("kept.mp4"));
        QCOMPARE(test.window.total_created_videos, std::int64_t(12));
        COMPARE_JSON(test.window.integrations_settings, ordered_json::object());
    }

    // Missing keys set a changed form back to the defaults; only the lists that applying appends
    // to keep their rows, and the watermark positions stay (no file), as does "Да".
    void missing_keys_reset_a_changed_form() {
        SettingsTestWindow test;
        const ordered_json before = changed();
        // Changed settings go in first, so every control holds a value other than its default
        // before the empty apply.
        test.apply(before);
        QCOMPARE(label_text(test.form(), "collageCreatedStatusLable"), QStringLiteral("Да"));
        test.apply(ordered_json::object());

        // The expected result starts from the defaults and copies back the lists that applying
        // appends to, because an empty apply leaves those lists as the first apply filled them.
        ordered_json expected = test_support::default_settings();
        ordered_json& general = expected["general"];
        const ordered_json& old = before["general"];
        general["videos"] = old["videos"];
        general["add_grid"]["change_color"]["list_of_colors"] =
            old["add_grid"]["change_color"]["list_of_colors"];
        for (const char* list : {"change_text_color", "change_text_background_color"}) {
            general["add_text"][list]["list_of_colors"] = old["add_text"][list]["list_of_colors"];
        }
        general["add_text"]["change_text_font"]["list_of_fonts"] =
            old["add_text"]["change_text_font"]["list_of_fonts"];
        // The watermark positions stay because an empty watermark path is not taken, and a path
        // that is not taken leaves the positions alone.
        general["add_watermark"]["coordinates"] = old["add_watermark"]["coordinates"];
        general["add_collage"]["videos_path"] = old["add_collage"]["videos_path"];
        general["add_additional_audio"]["files_path"] = old["add_additional_audio"]["files_path"];
        COMPARE_JSON(test.read(), expected);
        QCOMPARE(current_page(test.form())->objectName(), QStringLiteral("beginnerPage"));
        QCOMPARE(label_text(test.form(), "collageCreatedStatusLable"), QStringLiteral("Да"));
        // The text counter drops to 0 while the watermark counter stays at 2, matching the text
        // positions being reset and the watermark positions being kept.
        QCOMPARE(label_text(test.form(), "textPlacesAmountCounterLable"), QStringLiteral("0"));
        QCOMPARE(label_text(test.form(), "watermarkPlacesAmountCounterLable"), QStringLiteral("2"));
    }

    void round_trip_data() {
        // There are two rows: every value at its default, and the changed dictionary. The builder
        // test below reuses these rows.
        QTest::addColumn<bool>("every_leaf_changed");
        QTest::newRow("defaults") << false;
        QTest::newRow("every leaf changed") << true;
    }
    void round_trip() {
        QFETCH(bool, every_leaf_changed);
        const ordered_json settings =
            every_leaf_changed ? changed() : test_support::default_settings();
        SettingsTestWindow test;
        // Statistics are never applied: the window's own count is what reading stores.
        test.window.total_created_videos = every_leaf_changed ? 7 : 0;
        test.apply(settings);
        // What is read back must equal exactly what was applied, key order included.
        COMPARE_JSON(test.read(), settings);
        if (every_leaf_changed) {
            const QStringList videos{"/videos/first.mp4", "/videos/second clip.mov"};
            // Both stored videos reach the importer in a single call, in their stored order.
            QCOMPARE(test.importer.calls, QList<QStringList>{videos});
            QCOMPARE(current_page(test.form())->objectName(),
                     QStringLiteral("allFunctionalityPage"));
            // The window's current video becomes the last stored video.
            QCOMPARE(test.window.current_video_path, videos.last());
            QCOMPARE(label_text(test.form(), "textPlacesAmountCounterLable"), QStringLiteral("1"));
            QCOMPARE(label_text(test.form(), "watermarkPlacesAmountCounterLable"),
                     QStringLiteral("2"));
            QCOMPARE(label_text(test.form(), "collageVideosAmountCounterLable"),
                     QStringLiteral("1"));
            QCOMPARE(label_text(test.form(), "addAdditionalAudioCounterLable"),
                     QStringLiteral("1"));
        }
    }

    // What the form gives is what the command builder takes: no key missing, every feature of
    // the changed dictionary reaching the command.
    void the_builder_takes_what_the_form_gives_data() { round_trip_data(); }
    // The settings are read back from the form and passed unchanged to create_ffmpeg_command. A
    // platform::Error fails the test with its own message instead of escaping the test function.
    void the_builder_takes_what_the_form_gives() {
        QFETCH(bool, every_leaf_changed);
        SettingsTestWindow test;
        test.apply(every_leaf_changed ? changed() : test_support::default_settings());
        const ordered_json settings = test.read();
        const QString output = QDir(media_dir_.path()).filePath(QStringLiteral("copy.mp4"));
        video_processing::BuiltCommand built;
        try {
            built = video_processing::create_ffmpeg_command(settings, clips_.with_sound, output,
                                                            std::nullopt,
                                                            test_support::build_options(nullptr));
        } catch (const platform::Error& error) {
            QFAIL(qPrintable(error.message()));
        }
        // The output path is the last argument of the command.
        QCOMPARE(built.command.last(), output);
        for (const QString& input : {clips_.watermark, clips_.collage, clips_.audio}) {
            // The watermark, collage and audio clips appear as inputs only when the changed
            // features are switched on; with the defaults, none of them does.
            QCOMPARE(built.command.contains(input), every_leaf_changed);
        }
        QCOMPARE(built.command.contains(QStringLiteral("-preset")), every_leaf_changed);
    }

    // A group with some of its keys: the others take their defaults on a form that held other
    // values; the pair goes to the slider as it is (rounded and clamped by the slider), and reads
    // back as the slider holds it.
    void groups_with_some_keys_data() {
        // Each row gives the settings as text, the group's path in what is read, the slider's
        // objectName, the pair the slider must hold, the status check box, and whether it must be
        // checked.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QList<int>>("pair");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("on");
        // Only max is given, so min falls back to its default of 1, even though changed() had set
        // the form beforehand.
        QTest::newRow("fade-in with only max")
            << R"({"video_only": {"fade_in": {"max": 5}}})"
            << "video_only/fade_in"
            << "addFadeInRangeSlider" << QList<int>{1, 5} << "addFadeInStatus" << false;
        QTest::newRow("watermark rotation with only max")
            << R"({"general": {"add_watermark": {"rotate_watermark": {"max": 5}}}})"
            << "general/add_watermark/rotate_watermark"
            << "rotateWatermarkRangeSlider" << QList<int>{-15, 5} << "rotateWatermarkStatus"
            << false;
        QTest::newRow("cell width with only max")
            << R"({"general": {"add_grid": {"change_horizontal_size": {"max": 150}}}})"
            << "general/add_grid/change_horizontal_size"
            << "addGridHorizontalRangeSlider" << QList<int>{1, 150} << "addGridHorizontalSizeStatus"
            << false;
        QTest::newRow("text size with only max")
            << R"({"general": {"add_text": {"change_text_size": {"max": 50}}}})"
            << "general/add_text/change_text_size"
            << "changeTextSizeRangeSlider" << QList<int>{15, 50} << "changeTextSizeStatus" << false;
        // With no status key, the status takes its default, which is on for the video volume,
        // while min keeps the given -3.
        QTest::newRow("sound level without status")
            << R"({"video_only": {"volume": {"min": -3}}})"
            << "video_only/volume"
            << "changeVideoVolumeRangeSlider" << QList<int>{-3, 10} << "changeVideoVolumeStatus"
            << true;
        QTest::newRow("length without status")
            << R"({"video_only": {"video_length": {"max": 30}}})"
            << "video_only/video_length"
            << "changeVideoLengthRangeSlider" << QList<int>{-10, 30} << "changeVideoLengthStatus"
            << false;
        QTest::newRow("extra audio volume without min")
            << R"({"general": {"add_additional_audio": {"volume": {"max": 40}}}})"
            << "general/add_additional_audio/volume"
            << "changeAdditionalAudioVolumeRangeSlider" << QList<int>{-15, 40}
            << "changeAdditionalAudioVolumeStatus" << false;
        QTest::newRow("extra audio volume without max")
            << R"({"general": {"add_additional_audio": {"volume": {"min": 5}}}})"
            << "general/add_additional_audio/volume"
            << "changeAdditionalAudioVolumeRangeSlider" << QList<int>{5, 15}
            << "changeAdditionalAudioVolumeStatus" << false;
        // Min 20 and max -20 are kept in the order given; the slider does not swap them.
        QTest::newRow("a descending pair stays descending")
            << R"({"general": {"add_additional_audio": {"volume": {"status": true, "min": 20, "max": -20}}}})"
            << "general/add_additional_audio/volume"
            << "changeAdditionalAudioVolumeRangeSlider" << QList<int>{20, -20}
            << "changeAdditionalAudioVolumeStatus" << true;
        // Halves round to even: 2.5 becomes 2 and 3.5 becomes 4.
        QTest::newRow("real numbers rounded, halves to even")
            << R"({"general": {"add_noise": {"status": true, "min": 2.5, "max": 3.5}}})"
            << "general/add_noise"
            << "addNoiseRangeSlider" << QList<int>{2, 4} << "addNoiseStatus" << true;
        // -80 and 90 lie outside the slider's range and are clamped to -50 and 50.
        QTest::newRow("a pair beyond the range is clamped")
            << R"({"general": {"brightness": {"min": -80, "max": 90}}})"
            << "general/brightness"
            << "changeVideoBrightnessRangeSlider" << QList<int>{-50, 50}
            << "changeVideoBrightnessStatus" << true;
        // Giving only the rotate subgroup resets its sibling opacity to the defaults of 15..35 and
        // switches it off.
        QTest::newRow("collage video with only rotate")
            << R"({"general": {"add_collage": {"collage_video": {"rotate": {"status": true}}}}})"
            << "general/add_collage/collage_video/opacity"
            << "opacityAdditionalVideoRangeSlider" << QList<int>{15, 35}
            << "opacityCollageAdditionalVideoStatus" << false;
    }
    void groups_with_some_keys() {
        QFETCH(QString, settings);
        QFETCH(QString, path);
        QFETCH(QString, slider);
        QFETCH(QList<int>, pair);
        QFETCH(QString, status);
        QFETCH(bool, on);
        SettingsTestWindow test;
        // Changed settings are applied first, so the defaults that the partial group falls back to
        // are visible as changes.
        test.apply(changed());
        test.apply(json(settings));
        QCOMPARE(pair_of(test.form(), slider), pair);
        QCOMPARE(checked(test.form(), status), on);
        const ordered_json read = test.read();
        // The values read back must equal the slider's pair after rounding and clamping, not the
        // raw values that were applied.
        const ordered_json& entry = at_path(read, path);
        QCOMPARE(entry.at("min").get<int>(), pair.at(0));
        QCOMPARE(entry.at("max").get<int>(), pair.at(1));
        QCOMPARE(entry.at("status").get<bool>(), on);
    }

    // Stored videos go to the importer once, in their order, untested; they decide the page.
    void videos_and_the_page_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("videos");
        QTest::newRow("no videos key") << "{}" << QStringList{};
        QTest::newRow("an empty list") << R"({"general": {"videos": []}})" << QStringList{};
        // Files that do not exist are still passed on, because the stored videos go to the
        // importer without any check.
        QTest::newRow("three missing files")
            << R"({"general": {"videos": ["/gone/a.mp4", "/gone/b.mp4", "/gone/c.mp4"]}})"
            << QStringList{"/gone/a.mp4", "/gone/b.mp4", "/gone/c.mp4"};
    }
    void videos_and_the_page() {
        QFETCH(QString, settings);
        QFETCH(QStringList, videos);
        SettingsTestWindow test;
        test.window.current_video_path = QStringLiteral("before.mp4");
        test.apply(json(settings));
        // There is either one importer call with the whole list, or no call at all when the list
        // is empty or missing.
        QCOMPARE(test.importer.calls,
                 videos.isEmpty() ? QList<QStringList>{} : QList<QStringList>{videos});
        QCOMPARE(current_page(test.form())->objectName(),
                 videos.isEmpty() ? QStringLiteral("beginnerPage")
                                  : QStringLiteral("allFunctionalityPage"));
        // The window's current video changes only when videos are given, and then it becomes the
        // last one.
        QCOMPARE(test.window.current_video_path,
                 videos.isEmpty() ? QStringLiteral("before.mp4") : videos.last());
        ordered_json read_videos = ordered_json::array();
        for (const QString& video : videos) {
            read_videos.push_back(video.toStdString());
        }
        COMPARE_JSON(test.read()["general"]["videos"], read_videos);

        // A window without an importer fails at the videos, having set the switch before them.
        if (!videos.isEmpty()) {
            SettingsTestWindow lonely;
            // A second window with no importer, used to see how far applying gets before it fails
            // at the videos.
            lonely.window.video_importer = nullptr;
            std::optional<SettingsFormError> error;
            ordered_json with_express = json(settings);
            // The express preview switch comes before the videos, so its check box shows that
            // applying got past it.
            with_express["preview"] = {{"express", true}};
            QCOMPARE(thrown<SettingsFormError>([&] { lonely.apply(with_express); }, &error),
                     QStringLiteral("settings form: no BatchVideoImporter named video_importer"));
            QVERIFY(checked(lonely.form(), "expressPreviewCheckBox"));
            // The page does not change, because the switch to the full page comes only after the
            // importer has been found.
            QCOMPARE(current_page(lonely.form())->objectName(), QStringLiteral("beginnerPage"));
        }
    }

    void reading_skips_rows_without_a_path() {
        SettingsTestWindow test;
        auto* list = test.form()->findChild<QListWidget*>("importedVideosListWidget");
        // A row without Qt::UserRole data, or with an empty string there, has no path and is
        // skipped when reading.
        auto add = [list](const QVariant& data) {
            auto* item = new QListWidgetItem(QStringLiteral("row"), list);
            if (data.isValid()) {
                item->setData(Qt::UserRole, data);
            }
        };
        add(QStringLiteral("/v/first.mp4"));
        add(QVariant());
        add(QString());
        add(QStringLiteral("/v/last.mp4"));
        // Only the first and last rows carry a path, and they come back in row order.
        COMPARE_JSON(test.read()["general"]["videos"], json(R"(["/v/first.mp4", "/v/last.mp4"])"));
    }

    void counter_text_data() {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qsizetype(0) << "0";
        QTest::newRow("7") << qsizetype(7) << "7";
        QTest::newRow("999") << qsizetype(999) << "999";
        QTest::newRow("1000") << qsizetype(1000) << "1,000";
        // Thousands are grouped with commas, and a group keeps its inner zero: 1205 becomes
        // "1,205".
        QTest::newRow("1205") << qsizetype(1205) << "1,205";
        QTest::newRow("1234") << qsizetype(1234) << "1,234";
        QTest::newRow("1000000") << qsizetype(1000000) << "1,000,000";
    }
    void counter_text() {
        QFETCH(qsizetype, count);
        QFETCH(QString, text);
        QCOMPARE(settings_template::counter_text(count), text);
    }

    // The four counter labels show their list's length; positions are carried unlooked-at, so a
    // million nulls serve.
    void counters_on_the_form_data() {
        // Each row gives the group, the list length, the counter label, and the text the label
        // must show.
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("text");
        QTest::newRow("text, 999") << "add_text" << 999 << "textPlacesAmountCounterLable"
                                   << "999";
        QTest::newRow("text, 1234") << "add_text" << 1234 << "textPlacesAmountCounterLable"
                                    << "1,234";
        QTest::newRow("watermark, 0") << "add_watermark" << 0 << "watermarkPlacesAmountCounterLable"
                                      << "0";
        QTest::newRow("watermark, 1000000")
            << "add_watermark" << 1000000 << "watermarkPlacesAmountCounterLable"
            << "1,000,000";
        QTest::newRow("collage videos, 1000")
            << "add_collage" << 1000 << "collageVideosAmountCounterLable"
            << "1,000";
        QTest::newRow("audio files, 12")
            << "add_additional_audio" << 12 << "addAdditionalAudioCounterLable"
            << "12";
    }
    void counters_on_the_form() {
        QFETCH(QString, group);
        QFETCH(int, count);
        QFETCH(QString, counter);
        QFETCH(QString, text);
        ordered_json entry = ordered_json::object();
        // Collage and audio lists keep only paths where something exists, so they are filled with
        // the existing clip; position lists are not examined, so they are filled with nulls.
        if (group == "add_collage" || group == "add_additional_audio") {
            const QString& file = group == "add_collage" ? clips_.collage : clips_.audio;
            entry[group == "add_collage" ? "videos_path" : "files_path"] =
                ordered_json::array_t(std::size_t(count), file.toStdString());
        } else {
            entry["coordinates"] = ordered_json::array_t(std::size_t(count), nullptr);
            // Watermark positions are taken only together with an existing watermark file, so that
            // group also needs the clip's path.
            if (group == "add_watermark") {
                entry["watermark_path"] = clips_.watermark.toStdString();
            }
        }
        // Only this one group is set, and every other key takes its default.
        ordered_json settings;
        settings["general"][group.toStdString()] = entry;
        SettingsTestWindow test;
        test.apply(settings);
        QCOMPARE(label_text(test.form(), counter), text);
    }

    // The watermark file is taken only when something exists at its path; otherwise the path is
    // reported, the field emptied, and the switch and the positions left alone, so that the
    // command builder refuses the form's settings by the path's key.
    void watermark_file_test_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("with_positions");
        QTest::addColumn<bool>("taken");
        QTest::newRow("missing file with positions") << "/no/such/mark.png" << true << false;
        QTest::newRow("empty path") << "" << true << false;
        // A folder counts as existing; only existence is tested, not whether the path is a file.
        QTest::newRow("a folder") << "<folder>" << true << true;
        QTest::newRow("a file without positions") << "<file>" << false << true;
    }
    void watermark_file_test() {
        QFETCH(QString, path);
        QFETCH(bool, with_positions);
        QFETCH(bool, taken);
        if (path == "<folder>") {
            path = media_dir_.path();
        } else if (path == "<file>") {
            path = clips_.watermark;
        }
        SettingsTestWindow test;
        ordered_json first;
        // One position is applied first, so a refused path can later be seen leaving that position
        // and its counter at 1.
        first["general"]["add_watermark"] = {{"watermark_path", clips_.watermark.toStdString()},
                                             {"coordinates", json("[[1, 2]]")}};
        test.apply(first);
        QCOMPARE(label_text(test.form(), "watermarkPlacesAmountCounterLable"), QStringLiteral("1"));

        ordered_json group = {{"status", true}, {"watermark_path", path.toStdString()}};
        if (with_positions) {
            // 7.5 shows that positions pass through as given, with no conversion to whole numbers.
            group["coordinates"] = json("[[5, 6], [7.5, 8]]");
        }
        ordered_json settings;
        settings["general"]["add_watermark"] = group;
        const QStringList lines = console_lines_of([&] { test.apply(settings); });

        const ordered_json read = test.read()["general"]["add_watermark"];
        if (taken) {
            QVERIFY(lines.isEmpty());
            QCOMPARE(QString::fromStdString(read["watermark_path"].get<std::string>()), path);
            QVERIFY(read["status"].get<bool>());
            // A taken path also takes the new positions, or [] when the key is missing, and the
            // counter follows their number.
            const QString positions = with_positions ? "[[5,6],[7.5,8]]" : "[]";
            QCOMPARE(text_of(read["coordinates"]), positions);
            QCOMPARE(label_text(test.form(), "watermarkPlacesAmountCounterLable"),
                     QString::number(with_positions ? 2 : 0));
        } else {
            // The report names the path as given; an empty path leaves two spaces in the message.
            QCOMPARE(lines, QStringList{"Файл по пути " + path + " не существует"});
            // The refused path empties the field but leaves the status on and the earlier [[1,2]]
            // with its counter of 1.
            QCOMPARE(QString::fromStdString(read["watermark_path"].get<std::string>()), QString());
            QVERIFY(read["status"].get<bool>());
            QCOMPARE(text_of(read["coordinates"]), QStringLiteral("[[1,2]]"));
            QCOMPARE(label_text(test.form(), "watermarkPlacesAmountCounterLable"),
                     QStringLiteral("1"));
            std::optional<video_processing::CommandBuildError> refused;
            // With the status on and an empty path, the command builder refuses the form's
            // settings, and the key path of its error names the watermark path.
            thrown<video_processing::CommandBuildError>(
                [&] {
                    video_processing::create_ffmpeg_command(
                        test.read(), clips_.with_sound,
                        QDir(media_dir_.path()).filePath(QStringLiteral("copy.mp4")),
                        std::nullopt, test_support::build_options(nullptr));
                },
                &refused);
            QVERIFY(refused);
            QCOMPARE(refused->key_path(), QStringLiteral("general.add_watermark.watermark_path"));
        }
    }

    // Collage videos and audio files are appended when something exists at their path: applying
    // twice doubles them, and applying what was read from the same window walks only the paths
    // there when the walk began.
    void collage_and_audio_walks_data() {
        // Each row gives the group, the list key, and its counter label.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("counter");
        QTest::newRow("collage videos") << "add_collage"
                                        << "videos_path"
                                        << "collageVideosAmountCounterLable";
        QTest::newRow("audio files") << "add_additional_audio"
                                     << "files_path"
                                     << "addAdditionalAudioCounterLable";
    }
    void collage_and_audio_walks() {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, counter);
        const std::string group_key = group.toStdString();
        const std::string list_key = key.toStdString();
        const QString file = group == "add_collage" ? clips_.collage : clips_.audio;
        const QString folder = media_dir_.path();
        ordered_json settings;
        // An existing file, an empty path, a missing path and an existing folder: only the file
        // and the folder are kept, so the counter shows 2.
        settings["general"][group_key][list_key] = {file.toStdString(), "", "/no/such/file",
                                                    folder.toStdString()};
        SettingsTestWindow test;
        QStringList lines = console_lines_of([&] { test.apply(settings); });
        const QStringList& kept =
            group == "add_collage" ? test.window.collage_videos : test.window.additional_audios;
        QCOMPARE(kept, (QStringList{file, folder}));
        QCOMPARE(label_text(test.form(), counter), QStringLiteral("2"));
        // Applying the same settings again appends the same two paths, which gives 4.
        lines += console_lines_of([&] { test.apply(settings); });
        QCOMPARE(kept, (QStringList{file, folder, file, folder}));
        QCOMPARE(label_text(test.form(), counter), QStringLiteral("4"));
        // Reading gives the four paths, and applying them appends four more, ending at 8 rather
        // than going on over the rows it has just added.
        lines += console_lines_of([&] { test.apply(test.read()); });
        QCOMPARE(kept.size(), 8);
        QCOMPARE(label_text(test.form(), counter), QStringLiteral("8"));
        // Only the watermark's missing file is reported, once for each apply.
        QCOMPARE(lines, QStringList(3, QStringLiteral("Файл по пути  не существует")));
    }

    // Stored colours and fonts are appended as rows (twice applied, twice shown); colours come
    // back in the rows' six-digit form, an unreadable one as "#000000"; a family that is not
    // installed comes back as given. The rows' buttons work after applying has returned.
    void stored_rows_are_appended() {
        // (Colour names stay out of raw strings: moc stops reading a file at a raw "#.)
        ordered_json settings;
        // "#FF0000" comes back lowercase, "red" is a colour name that gives "#ff0000", and "no
        // colour" cannot be read, so it gives "#000000".
        settings["general"]["add_grid"]["change_color"]["list_of_colors"] =
            ordered_json::array({"#FF0000", "red", "no colour", "#0a0b0c"});
        settings["general"]["add_text"]["change_text_font"]["list_of_fonts"] =
            ordered_json::array({"DejaVu Sans", "Not Installed Family"});
        SettingsTestWindow test;
        test.apply(settings);
        // Applying twice appends the rows twice rather than replacing them.
        test.apply(settings);
        const ordered_json read = test.read()["general"];
        const ordered_json colours =
            ordered_json::array({"#ff0000", "#ff0000", "#000000", "#0a0b0c"});
        ordered_json twice = colours;
        // The expected list is the four colours followed by the same four again.
        twice.insert(twice.end(), colours.begin(), colours.end());
        COMPARE_JSON(read["add_grid"]["change_color"]["list_of_colors"], twice);
        COMPARE_JSON(
            read["add_text"]["change_text_font"]["list_of_fonts"],
            json(
                R"(["DejaVu Sans", "Not Installed Family", "DejaVu Sans", "Not Installed Family"])"));

        auto* fonts = test.form()->findChild<QListWidget*>("textFontListWidget");
        // The installed family is shown in its row's label font.
        QCOMPARE(fonts->itemWidget(fonts->item(0))->findChild<QLabel*>()->font().family(),
                 QStringLiteral("DejaVu Sans"));
        // Clicking the button of font row 1 removes that row, which leaves the three fonts checked
        // below. Clicking the button of colour row 0 then leaves 7 of the 8 colours.
        fonts->itemWidget(fonts->item(1))->findChild<QPushButton*>()->click();
        auto* grid = test.form()->findChild<QListWidget*>("addGridChangeColorListWidget");
        grid->itemWidget(grid->item(0))->findChild<QPushButton*>()->click();
        const ordered_json after = test.read()["general"];
        COMPARE_JSON(after["add_text"]["change_text_font"]["list_of_fonts"],
                     json(R"(["DejaVu Sans", "DejaVu Sans", "Not Installed Family"])"));
        QCOMPARE(after["add_grid"]["change_color"]["list_of_colors"].size(), std::size_t(7));
    }

    // The overlay text is plain text both ways: markup and entities stay as typed, line breaks
    // stay.
    void the_text_is_plain_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << "<b>SALE</b> today";
        QTest::newRow("an entity") << "Tom &amp; Jerry";
        QTest::newRow("lines") << "first\nsecond line\n\nlast";
    }
    void the_text_is_plain() {
        QFETCH(QString, text);
        ordered_json settings;
        // The text is stored as given, with no escaping, and must come back exactly as it went in.
        settings["general"]["add_text"]["text"] = text.toStdString();
        SettingsTestWindow test;
        test.apply(settings);
        QCOMPARE(
            QString::fromStdString(test.read()["general"]["add_text"]["text"].get<std::string>()),
            text);
    }

    // A control the form lacks, or holds as another kind, ends applying there and reading at
    // once, naming object and kind; the controls before it are set, those after it untouched.
    void a_missing_control_data() {
        // Each row gives the control to remove, whether a QSpinBox takes its name, the kind named
        // in the message, an earlier slider with changed()'s pair, and a later slider still at its
        // default.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("replace_with_spin_box");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QList<int>>("earlier_pair");
        QTest::addColumn<QString>("later");
        QTest::addColumn<QList<int>>("later_pair");
        QTest::newRow("a grid check box") << "addGridStatus" << false << "QCheckBox"
                                          << "changeVideoSharpnessRangeSlider" << QList<int>{4, 30}
                                          << "addNoiseRangeSlider" << QList<int>{1, 5};
        // A QSpinBox under the slider's name is not a QSlider, so the lookup fails with the same
        // message as when the control is missing.
        QTest::newRow("the quality slider as a spin box")
            << "videoQualitySlider" << true << "QSlider"
            << "addFadeInRangeSlider" << QList<int>{2, 4} << "changeTextSizeRangeSlider"
            << QList<int>{15, 35};
        QTest::newRow("the font list") << "textFontListWidget" << false << "QListWidget"
                                       << "changeTextSizeRangeSlider" << QList<int>{18, 44}
                                       << "rotateWatermarkRangeSlider" << QList<int>{-20, 20};
        QTest::newRow("the collage's status label")
            << "collageCreatedStatusLable" << false << "QLabel"
            << "changeSizeWatermarkRangeSlider" << QList<int>{-20, 40}
            << "rotateCollageMainVideoRangeSlider" << QList<int>{-20, 20};
        QTest::newRow("a collage range slider")
            << "addAudioAdditionalVideoRangeSlider" << false << "LabeledRangeSlider"
            << "changeSizeAdditionalVideoRangeSlider" << QList<int>{-6, 12}
            << "changeCollageCheckpointsSpeedRangeSlider" << QList<int>{-10, 10};
    }
    void a_missing_control() {
        QFETCH(QString, name);
        QFETCH(bool, replace_with_spin_box);
        QFETCH(QString, kind);
        QFETCH(QString, earlier);
        QFETCH(QList<int>, earlier_pair);
        QFETCH(QString, later);
        QFETCH(QList<int>, later_pair);
        SettingsTestWindow test;
        // Deleting the widget removes it from the form's children, so the lookup by name no longer
        // finds it.
        delete test.form()->findChild<QWidget*>(name);
        if (replace_with_spin_box) {
            (new QSpinBox(test.form()))->setObjectName(name);
        }
        // The message names the kind that was looked for and the object name, for example
        // "settings form: no QCheckBox named addGridStatus".
        const QString message = "settings form: no " + kind + " named " + name;
        std::optional<SettingsFormError> error;
        QCOMPARE(thrown<SettingsFormError>([&] { test.apply(changed()); }, &error), message);
        QCOMPARE(error->object_name(), name);
        QCOMPARE(error->kind(), kind);
        // The earlier slider already holds changed()'s pair, while the later one stays at its
        // default, because applying stops at the missing control.
        QCOMPARE(pair_of(test.form(), earlier), earlier_pair);
        QCOMPARE(pair_of(test.form(), later), later_pair);
        // Only applying is expected to fail for the collage status label, so reading is not
        // checked for that row.
        if (name != "collageCreatedStatusLable") {
            QCOMPARE(thrown<SettingsFormError>([&] { test.read(); }), message);
        }
    }

    // Rows of a colour or font list must be such rows: reading names the list and the row.
    void broken_list_rows_data() {
        // Each row gives the list, whether the added row gets a widget, and the expected message.
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("with_row_widget");
        QTest::addColumn<QString>("message");
        QTest::newRow("a row without its widget")
            << "addGridChangeColorListWidget" << false
            << "settings form: row 1 of addGridChangeColorListWidget has no row widget";
        QTest::newRow("a row widget without a label")
            << "textFontListWidget" << true
            << "settings form: row 1 of textFontListWidget has no QLabel";
    }
    void broken_list_rows() {
        QFETCH(QString, list);
        QFETCH(bool, with_row_widget);
        QFETCH(QString, message);
        SettingsTestWindow test;
        ordered_json settings;
        settings["general"]["add_grid"]["change_color"]["list_of_colors"] =
            ordered_json::array({"#123456"});
        settings["general"]["add_text"]["change_text_font"]["list_of_fonts"] =
            ordered_json::array({"DejaVu Sans"});
        test.apply(settings);
        auto* widget = test.form()->findChild<QListWidget*>(list);
        // A plain item with no row widget; its text looks like a colour but is never read.
        auto* item = new QListWidgetItem(QStringLiteral("#abcdef"), widget);
        if (with_row_widget) {
            // A row widget that is a QPushButton and holds no QLabel.
            widget->setItemWidget(item, new QPushButton(QStringLiteral("✖")));
        }
        std::optional<SettingsFormError> error;
        QCOMPARE(thrown<SettingsFormError>([&] { test.read(); }, &error), message);
        QCOMPARE(error->object_name(), list);
    }

    // A value of a kind its control does not take ends applying with its key path; what was set
    // before stays set.
    void wrong_kinds_data() {
        // Each row gives the settings as text and the full message, which begins with the key
        // path.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("message");
        QTest::newRow("a number as text")
            << R"({"general": {"add_grid": {"min": "1"}}})"
            << "general / add_grid / min: expected a number, got text";
        QTest::newRow("a section that is a list") << R"({"general": []})"
                                                  << "general: expected a map, got a list";
        QTest::newRow("a group that is text") << R"({"video_only": {"fade_in": "on"}})"
                                              << "video_only / fade_in: expected a map, got text";
        QTest::newRow("a status as a number")
            << R"({"general": {"add_grid": {"status": 1}}})"
            << "general / add_grid / status: expected a boolean, got a whole number";
        QTest::newRow("a spin box given a fraction")
            << R"({"general": {"threads": {"amount": 2.5}}})"
            << "general / threads / amount: expected a whole number, got a real number";
        // 3.0 is stored as a real number and is refused, even though its value is whole.
        QTest::newRow("points given 3.0")
            << R"({"general": {"videoQuality": {"points": 3.0}}})"
            << "general / videoQuality / points: expected a whole number, got a real number";
        // 3000000000 is larger than an int holds, so the message gives the int range.
        QTest::newRow("a spin box given more than an int holds")
            << R"({"general": {"saving": {"amount": 3000000000}}})"
            << "general / saving / amount: expected a whole number from -2147483648 to "
               "2147483647, got 3000000000";
        // A list position is part of the key path: 1 for the second font.
        QTest::newRow("a font that is a number")
            << R"({"general": {"add_text": {"change_text_font": {"list_of_fonts": ["DejaVu Sans", 5]}}}})"
            << "general / add_text / change_text_font / list_of_fonts / 1: expected text, got a "
               "whole number";
        QTest::newRow("layers that are no list")
            << R"({"general": {"add_collage": {"coordinates": 5}}})"
            << "general / add_collage / coordinates: expected a list, got a whole number";
        QTest::newRow("a choice of null")
            << R"({"general": {"horizontal_flip": {"current_text": null}}})"
            << "general / horizontal_flip / current_text: expected text, got null";
        QTest::newRow("videos that are text") << R"({"general": {"videos": "/v/a.mp4"}})"
                                              << "general / videos: expected a list, got text";
        // A top level that is not a map is named "settings" in the message.
        QTest::newRow("settings that are a list") << "[]"
                                                  << "settings: expected a map, got a list";
    }
    void wrong_kinds() {
        QFETCH(QString, settings);
        QFETCH(QString, message);
        ordered_json stored = json(settings);
        if (stored.is_object()) {
            // integrations is added to every map, so the test can see whether applying got far
            // enough to set it.
            stored["integrations"] = {{"kept", true}};
        }
        SettingsTestWindow test;
        std::optional<SettingsValueError> error;
        QCOMPARE(thrown<SettingsValueError>([&] { test.apply(stored); }, &error), message);
        // The key path is the message up to the first ": ", for example "general / add_grid /
        // min".
        QCOMPARE(error->key_path(), message.left(message.indexOf(QStringLiteral(": "))));
        // Only a settings value or a section that is no map fails before integrations is set.
        const bool past_the_start =
            stored.is_object() && !(stored.contains("general") && stored.at("general").is_array());
        if (past_the_start) {
            COMPARE_JSON(test.window.integrations_settings, json(R"({"kept": true})"));
        }
    }

    // Statistics are never applied; the integrations value passes both ways unchanged; the
    // window's lists go into a dictionary as copies.
    void members_of_the_window() {
        SettingsTestWindow test;
        test.window.total_created_videos = 5;
        const ordered_json integrations = json(R"({"service": {"token": "abc", "ids": [1, 2.5]}})");
        ordered_json settings = changed();
        // The applied count of 99 is ignored, and the window keeps its own 5.
        settings["statistics"]["total_created_videos"] = 99;
        settings["integrations"] = integrations;
        test.apply(settings);
        QCOMPARE(test.window.total_created_videos, std::int64_t(5));
        // The integrations value is stored in the window unchanged, nested lists and real numbers
        // included.
        COMPARE_JSON(test.window.integrations_settings, integrations);

        const ordered_json other = json(R"(["another", "value"])");
        // get_current_settings stores its third argument as integrations, as given, in place of
        // the window's own value.
        const ordered_json read =
            settings_template::get_current_settings(test.window, test.form(), other);
        COMPARE_JSON(read["integrations"], other);
        // Statistics are read from the window, so they give 5.
        QCOMPARE(read["statistics"]["total_created_videos"].get<int>(), 5);

        // The window's lists are changed after reading; the sizes in read stay at those from
        // changed(), which shows that reading took copies.
        test.window.watermark_coordinates.push_back(json("[1, 1]"));
        test.window.add_text_coordinates.clear();
        test.window.collage_videos.append(QStringLiteral("/later.mp4"));
        test.window.collage_coordinates.clear();
        test.window.additional_audios.clear();
        const ordered_json& general = read["general"];
        QCOMPARE(general["add_watermark"]["coordinates"].size(), std::size_t(2));
        QCOMPARE(general["add_text"]["coordinates"].size(), std::size_t(1));
        QCOMPARE(general["add_collage"]["videos_path"].size(), std::size_t(1));
        QCOMPARE(general["add_collage"]["coordinates"].size(), std::size_t(2));
        QCOMPARE(general["add_additional_audio"]["files_path"].size(), std::size_t(1));
    }
};

// QTEST_MAIN with QtWidgets included creates a QApplication, which the form's widgets need.
QTEST_MAIN(TestSettingsTemplate)
#include "test_settings_template.moc"
