// Fixtures of the command builder tests.
#include "builder_fixtures.h"

#include "support/core/media.h"
#include "support/core/programs.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace test_support {

// All five paths are set before anything is made, so the caller has them even on failure; && stops
// at the first step that fails, and its result is returned.
bool make_builder_clips(const QString& dir, BuilderClips* clips) {
    const QDir folder(dir);
    clips->with_sound = folder.filePath(QStringLiteral("source with sound.mp4"));
    clips->silent = folder.filePath(QStringLiteral("silent source.mp4"));
    clips->watermark = folder.filePath(QStringLiteral("watermark.png"));
    clips->audio = folder.filePath(QStringLiteral("music.m4a"));
    clips->collage = folder.filePath(QStringLiteral("red collage.mp4"));

    // A 64×32 image, transparent except for its left 32×32 square of yellow at alpha 200, so the
    // file has both a coloured part and a see-through one.
    QImage watermark(64, 32, QImage::Format_ARGB32);
    watermark.fill(Qt::transparent);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            watermark.setPixelColor(x, y, QColor(255, 255, 0, 200));
    if (!watermark.save(clips->watermark, "PNG"))
        return false;

    // The two 320×240 pattern clips share source and length argument and differ only in the last
    // flag; the collage clip is a plain red 160×90 one; the music is 5 s of 660 Hz sine encoded as
    // AAC, with -y overwriting any earlier file.
    return test_support::make_lavfi_clip(clips->with_sound,
                                         QStringLiteral("testsrc2=s=320x240:r=25"), 3, true) &&
           test_support::make_lavfi_clip(clips->silent, QStringLiteral("testsrc2=s=320x240:r=25"),
                                         3, false) &&
           test_support::make_lavfi_clip(clips->collage,
                                         QStringLiteral("color=c=red:s=160x90:r=25"), 2, true) &&
           test_support::run_ffmpeg({"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi",
                                     "-i", "sine=frequency=660:sample_rate=44100", "-t", "5",
                                     "-c:a", "aac", clips->audio});
}

// The file's path is fixed at build time through a macro.
QString smallest_settings_file() {
    return QStringLiteral(VARIONNE_SMALLEST_SETTINGS_FILE);
}

// An unreadable file ends the test at once through qFatal, and malformed JSON makes parse throw.
nlohmann::ordered_json all_off_settings() {
    QFile file(smallest_settings_file());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
    return nlohmann::ordered_json::parse(file.readAll().toStdString());
}

// ordered_json keeps keys in the order written. The empty watermark and audio paths are
// placeholders filled in below from clips; add_collage is off, and collage_on builds the object
// that turns it on.
nlohmann::ordered_json all_on_settings(const BuilderClips& clips) {
    nlohmann::ordered_json settings = nlohmann::ordered_json::parse(R"json({
      "general": {
        "add_watermark": {
          "status": true, "watermark_path": "", "coordinates": [[100, 50], [160.5, 120]],
          "rotate_watermark": {"status": true, "min": -15, "max": 15},
          "change_watermark_opacity": {"status": true, "min": 15, "max": 35},
          "change_watermark_size": {"status": true, "min": -10, "max": 10}
        },
        "add_collage": {"status": false},
        "add_additional_audio": {
          "status": true, "files_path": [""],
          "random_start": {"status": true}, "repeat": {"status": true},
          "volume": {"status": true, "min": -10, "max": 10},
          "audio_length": {"status": true}
        },
        "add_text": {
          "status": true, "text": "{Привет|Hello} мир", "coordinates": [[160, 120], [100, 60]],
          "change_text_font": {"status": true, "list_of_fonts": ["DejaVu Sans", "Time New Roman"]},
          "change_text_size": {"status": true, "min": 18, "max": 30},
          "change_text_color": {"status": true, "list_of_colors": ["#ffffff", "#ffcc00"]},
          "change_text_background_color": {"status": true, "list_of_colors": ["#202020"]}
        },
        "brightness": {"status": true, "min": -10, "max": 10},
        "contrast": {"status": true, "min": -10, "max": 10},
        "sharpness": {"status": true, "min": -10, "max": 10},
        "horizontal_flip": {"current_text": "Случайно"},
        "add_grid": {
          "status": true, "min": 1, "max": 5,
          "change_color": {"status": true, "list_of_colors": ["#00ff00"]},
          "change_horizontal_size": {"status": true, "min": 20, "max": 40},
          "change_vertical_size": {"status": true, "min": 20, "max": 40}
        },
        "add_noise": {"status": true, "min": 1, "max": 5},
        "videoQuality": {"status": true, "points": 3},
        "mainPresetStatus": {"current_text": "Минимальное"},
        "additionalPresetStatus": {"current_text": "Фильм"},
        "add_metadata": {"current_text": "Android 13"},
        "compressionTypeComboBox": {"current_text": "Baseline L3"},
        "FPS": {"status": true, "amount": 30}
      },
      "video_only": {
        "video_length": {"status": true, "min": -10, "max": 10},
        "random_scale": {"status": true, "min": -5, "max": 10},
        "volume": {"status": true, "min": -10, "max": 10},
        "fade_in": {"status": true, "min": 1, "max": 2, "sync_audio": true}
      },
      "preview": {"express": true}
    })json");
    settings["general"]["add_watermark"]["watermark_path"] = clips.watermark.toStdString();
    // Replaces the single placeholder entry, so the array stays one long.
    settings["general"]["add_additional_audio"]["files_path"][0] = clips.audio.toStdString();
    return settings;
}

// layers replaces the empty coordinates array as a whole; the speed range is added only when
// with_speed is set, so without it the key is absent rather than switched off.
nlohmann::ordered_json collage_on(const BuilderClips& clips, const nlohmann::ordered_json& layers,
                                  bool with_speed) {
    nlohmann::ordered_json collage = nlohmann::ordered_json::parse(R"json({
      "status": true, "videos_path": [""], "coordinates": [],
      "normalize_resolution": {"status": true},
      "animation": {"randomize_checkpoints_sequence": {"status": true}},
      "main_video": {
        "rotate": {"status": true, "min": -10, "max": 10},
        "size": {"status": true, "min": -10, "max": 10},
        "opacity": {"status": true, "min": 60, "max": 90}
      },
      "collage_video": {
        "rotate": {"status": true, "min": -10, "max": 10},
        "size": {"status": true, "min": -10, "max": 10},
        "opacity": {"status": true, "min": 60, "max": 90},
        "audio": {"status": true, "min": -20, "max": 0}
      }
    })json");
    collage["videos_path"][0] = clips.collage.toStdString();
    collage["coordinates"] = layers;
    if (with_speed)
        collage["animation"]["speed"] = {{"status", true}, {"min", -50}, {"max", 50}};
    return collage;
}

// Holds one coordinate pair with each variation switched off, so only the file and the position
// come from the arguments.
nlohmann::ordered_json plain_watermark(const QString& file, int x, int y) {
    return {{"status", true},
            {"watermark_path", file.toStdString()},
            {"coordinates", nlohmann::ordered_json::array({nlohmann::ordered_json::array({x, y})})},
            {"rotate_watermark", {{"status", false}}},
            {"change_watermark_opacity", {{"status", false}}},
            {"change_watermark_size", {{"status", false}}}};
}

// Carries 42731 µs on top of whole seconds, and fixed_build_time_text must name the same instant,
// .042731 included.
std::chrono::system_clock::time_point fixed_build_time() {
    // 2026-03-05T14:07:09Z is 1772719629 s after the epoch.
    return std::chrono::system_clock::time_point(std::chrono::seconds(1772719629) +
                                                 std::chrono::microseconds(42731));
}

QString fixed_build_time_text() {
    return QStringLiteral("2026-03-05T14:07:09.042731Z");
}

// Only the pointer to random is kept, so the source must outlive every build that uses these
// options; the clock always returns fixed_build_time, and the align answer is captured by value.
video_processing::BuildOptions build_options(RandomSource* random, bool text_align) {
    video_processing::BuildOptions options;
    options.random = random;
    options.clock = [] { return fixed_build_time(); };
    options.text_align_supported = [text_align] { return text_align; };
    return options;
}

// Empty when -filter_complex is absent or is the last item, with no value after it.
QString filter_graph(const QStringList& command) {
    const qsizetype at = command.indexOf(QStringLiteral("-filter_complex"));
    return at < 0 || at + 1 >= command.size() ? QString() : command.at(at + 1);
}

// Splitting an empty graph gives one empty chain, not an empty list.
QStringList graph_chains(const QStringList& command) {
    return filter_graph(command).split(QLatin1Char(';'));
}

// at() throws for a key that was never chosen. Strings come back bare; anything else is dumped
// compactly, non-ASCII kept as is, with its commas spaced: [1,2] becomes "[1, 2]", and commas
// inside strings of an array get spaced too.
QString chosen_text(const video_processing::BuiltCommand& built, const char* key) {
    const nlohmann::ordered_json& value = built.chosen_values.at(key);
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump(-1, ' ', false))
        .replace(QStringLiteral(","), QStringLiteral(", "));
}

} // namespace test_support
