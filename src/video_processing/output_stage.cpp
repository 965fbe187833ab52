// The options after the inputs: the filter graph inline or through its script file, the maps,
// encoders, quality, preset, tune, metadata, threads, level and profile, log level, frame rate,
// express preview and the output path; and the two console lines.
#include "video_processing/build_state.h"

#include "console_line.h"
#include "platform/app_paths.h"

namespace video_processing {

namespace {

// The longest graph passed on the command line, in characters (code points).
constexpr qsizetype MAX_LENGTH = 8000;

// Counts code points, not QChars: a surrogate pair is two QChars but counts once, so "a" followed
// by U+1F600 (three QChars) counts 2.
qsizetype code_points(const QString& text) {
    qsizetype count = 0;
    for (const QChar c : text) {
        if (!c.isLowSurrogate())
            ++count;
    }
    return count;
}

QStringList quality_options(const Number& points) {
    // Points 1 to 5 pick crf 40, 32, 23, 14, 5, a lower crf being higher quality in libx264; e.g.
    // points 3 gives "-crf 23". Any other value, such as 2.5 or 0, adds no crf option.
    static const char* const crf[] = {"40", "32", "23", "14", "5"};
    for (int level = 1; level <= 5; ++level) {
        if (points == Number(level))
            return {QStringLiteral("-crf"), QString::fromLatin1(crf[level - 1])};
    }
    return {};
}

// Maps the four tune choices of the settings to libx264's tune names; any other text, an empty one
// included, adds no -tune.
QStringList tune_options(const QString& choice) {
    if (choice == QStringLiteral("Фильм"))
        return {QStringLiteral("-tune"), QStringLiteral("film")};
    if (choice == QStringLiteral("Анимация\\мульфильм"))
        return {QStringLiteral("-tune"), QStringLiteral("animation")};
    if (choice == QStringLiteral("Слайдшоу"))
        return {QStringLiteral("-tune"), QStringLiteral("stillimage")};
    if (choice == QStringLiteral("Сохранение зернистости"))
        return {QStringLiteral("-tune"), QStringLiteral("grain")};
    return {};
}

QStringList metadata_options(const QString& choice) {
    const QString metadata = QStringLiteral("-metadata");
    const QString movflags = QStringLiteral("-movflags");
    const QString tags = QStringLiteral("use_metadata_tags");
    if (choice == QStringLiteral("DaVinci Resolve"))
        return {metadata, QStringLiteral("major_brand=qt"),
                metadata, QStringLiteral("compatible_brands=qt"),
                metadata, QStringLiteral("software=Blackmagic Design DaVinci Resolve"),
                movflags, tags};
    // Versions 9 to 16 only: "Android 12" gives AndroidVersion=12 and com.android.version=12 with
    // fixed brand tags, while "Android 8" or any unlisted text adds nothing.
    for (int version = 9; version <= 16; ++version) {
        const QString number = QString::number(version);
        if (choice == QStringLiteral("Android ") + number)
            return {metadata, QStringLiteral("AndroidVersion=") + number,
                    metadata, QStringLiteral("tags="),
                    metadata, QStringLiteral("com.android.version=") + number,
                    metadata, QStringLiteral("compatible_brands=isommp42"),
                    metadata, QStringLiteral("major_brand=mp42"),
                    movflags, tags};
    }
    return {};
}

// The two Baseline choices add a profile as well as a level; "L3.1" sets the level alone.
QStringList level_options(const QString& choice) {
    if (choice == QStringLiteral("L3.1"))
        return {QStringLiteral("-level:v"), QStringLiteral("3.1")};
    if (choice == QStringLiteral("Baseline L3"))
        return {QStringLiteral("-profile:v"), QStringLiteral("baseline"),
                QStringLiteral("-level:v"), QStringLiteral("3.0")};
    if (choice == QStringLiteral("Baseline L3.1"))
        return {QStringLiteral("-profile:v"), QStringLiteral("baseline"),
                QStringLiteral("-level:v"), QStringLiteral("3.1")};
    return {};
}

// Wraps each argument in single quotes and joins them with commas, e.g. ffmpeg and -y give
// ['ffmpeg', '-y']; quotes inside an argument are left as they stand.
QString list_notation(const QStringList& arguments) {
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted << QLatin1Char('\'') + argument + QLatin1Char('\'');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

void add_output_options(BuildState& state) {
    const KeyPath general("general");
    QStringList& command = state.command;
    // A NUL would end the argument early, and FFmpeg would write the file named by what stands
    // before it.
    if (state.output_file.contains(QChar(u'\0')))
        throw CommandBuildError(QStringLiteral("The output path holds a NUL character"));

    // Empty chains are dropped before joining, so the graph never holds an empty chain between two
    // semicolons.
    QStringList chains;
    for (const QString& chain : state.filter_complex_parts) {
        if (!chain.isEmpty())
            chains << chain;
    }
    const QString filter_complex = chains.join(QLatin1Char(';'));
    // The length is measured after joining: a graph of 8000 code points stays inline, one of 8001
    // goes to the script file.
    if (code_points(filter_complex) > MAX_LENGTH) {
        const auto milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(state.now().time_since_epoch())
                .count();
        // The write takes the current time in milliseconds from state.now(), which
        // BuildOptions.clock can fix; the file is held in state.filter_script, so it outlives this
        // call and is returned with the command.
        state.filter_script = FilterScriptFile::write(filter_complex, milliseconds);
        command << QStringLiteral("-filter_complex_script") << state.filter_script->path();
    } else {
        command << QStringLiteral("-filter_complex") << filter_complex;
    }
    // Video is always taken from the pad [vout]; [aout] is mapped only when an audio filter graph
    // was set, so otherwise the command names no audio map.
    command << QStringLiteral("-map") << QStringLiteral("[vout]");
    if (state.audio_filter_complex)
        command << QStringLiteral("-map") << QStringLiteral("[aout]");

    command << QStringLiteral("-c:v") << QStringLiteral("libx264");
    if (state.settings.boolean(general / "videoQuality" / "status"))
        command << quality_options(state.settings.number(general / "videoQuality" / "points"));

    // Only the two exact preset texts add a -preset; any other text leaves it out.
    const QString preset = state.settings.text(general / "mainPresetStatus" / "current_text");
    if (preset == QStringLiteral("Минимальное"))
        command << QStringLiteral("-preset") << QStringLiteral("ultrafast");
    else if (preset == QStringLiteral("Максимальное"))
        command << QStringLiteral("-preset") << QStringLiteral("veryslow");
    command << tune_options(
        state.settings.text(general / "additionalPresetStatus" / "current_text"));

    command << QStringLiteral("-c:a") << QStringLiteral("aac");

    // One time value feeds both the console line and the creation_time tag, so the two agree.
    const QString formatted_time = formatted_creation_time(state.now());
    write_console_line(formatted_time);
    command << QStringLiteral("-metadata") << QStringLiteral("creation_time=") + formatted_time
            << QStringLiteral("-metadata") << QStringLiteral("comment=")
            << QStringLiteral("-metadata") << QStringLiteral("copyright=")
            << QStringLiteral("-metadata") << QStringLiteral("artwork=");
    command << metadata_options(state.settings.text(general / "add_metadata" / "current_text"));

    // The settings hold a thread count too; FFmpeg chooses for itself.
    command << QStringLiteral("-threads") << QStringLiteral("0");
    command << level_options(
        state.settings.text(general / "compressionTypeComboBox" / "current_text"));
    command << QStringLiteral("-loglevel") << QStringLiteral("debug");

    if (state.settings.boolean(general / "FPS" / "status"))
        command << QStringLiteral("-r")
                << number_text(state.settings.number(general / "FPS" / "amount",
                                                     settings_ranges::frame_rate));
    // An absent batch_video_creation and false both leave the preview possible; with express
    // preview on, the copy is cut to its first second.
    if (state.batch_video_creation != true &&
        state.settings.boolean(KeyPath("preview") / "express"))
        command << QStringLiteral("-t") << QStringLiteral("1");

    // Absolute like the inputs, so that FFmpeg takes it for the file it names.
    command << platform::ffmpeg_output_path(state.output_file);
    // Printed after the output path is appended, so the console shows the complete argument list.
    write_console_line(list_notation(command));
}

} // namespace video_processing
