// Reading the settings form into the settings dictionary, and applying a dictionary back onto it.
#include "video_processing/settings_template.h"

#include "console_line.h"
#include "ui_managment/ui_functions/color_picker/colorpicker_core.h"
#include "ui_managment/ui_functions/fontpicker_core.h"
#include "ui_managment/ui_setup/classes_modifications/range_sliders/labeled_sliders.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>

#include <cmath>
#include <cstdint>
#include <limits>

namespace settings_template {

using Json = nlohmann::ordered_json;

// Gives messages like "settings form: no QCheckBox named addGridStatus", keeping the object name
// and class apart for the caller.
SettingsFormError::SettingsFormError(const QString& object_name, const QString& kind)
    : SettingsFormError(QStringLiteral("settings form: no ") + kind + QStringLiteral(" named ") +
                            object_name,
                        object_name, kind) {}

SettingsFormError::SettingsFormError(const QString& message, const QString& object_name,
                                     const QString& kind)
    : platform::Error(message), object_name_(object_name), kind_(kind) {}

// Here the object name is the list's and the kind the missing part: row 2 of textFontListWidget
// without a label gives "settings form: row 2 of textFontListWidget has no QLabel".
SettingsFormError SettingsFormError::broken_row(const QString& list_name, int row,
                                                const QString& part) {
    return SettingsFormError(QStringLiteral("settings form: row ") + QString::number(row) +
                                 QStringLiteral(" of ") + list_name + QStringLiteral(" has no ") +
                                 part,
                             list_name, part);
}

// The message is the key path and the problem, as "general / saving / amount: expected a whole
// number, got text".
SettingsValueError::SettingsValueError(const QString& key_path, const QString& problem)
    : platform::Error(key_path + QStringLiteral(": ") + problem), key_path_(key_path) {}

QString counter_text(qsizetype count) {
    // The C locale leaves the group separator out unless its number options are cleared.
    QLocale locale = QLocale::c();
    // Clearing every option also clears OmitGroupSeparator, so the C locale's comma appears: 12345
    // is written "12,345".
    locale.setNumberOptions(QLocale::NumberOptions());
    return locale.toString(qlonglong(count));
}

namespace {

// --- The controls and their defaults ---------------------------------------------------------

// A range entry: its key, its check box and range slider, and its defaults when applying.
struct RangeControls {
    // The key of this entry's map within its group; status and slider are object names in the
    // form.
    const char* key;
    const char* status;
    const char* slider;
    // Defaults apply_range falls back to, each on its own, when the stored map lacks status, min
    // or max; reading takes the controls' values and ignores them.
    bool on;
    int min;
    int max;
};

// A choice entry: its key, its combo box and the text it defaults to (UTF-8).
struct ChoiceControls {
    const char* key;
    const char* combo;
    // The fallback current text when applying; it is converted with QString::fromUtf8, since the
    // literal is stored as UTF-8.
    const char* text;
};

// A status with a list of row labels (colours or fonts).
struct ListControls {
    // status and list are the check box's and list widget's object names; key is the entry's
    // settings key.
    const char* key;
    const char* status;
    const char* list;
    // The key under which the row labels are stored beside the status: list_of_colors or
    // list_of_fonts.
    const char* names_key;
};

// A map with the one key `status`.
struct SwitchControls {
    // key is the settings key of the switch's map, check the object name of its check box.
    const char* key;
    const char* check;
};

// Each constant ties one settings key to its controls' object names, and the same constant serves
// both reading and applying, so a key or name changed here changes both directions at once.
constexpr RangeControls brightness{
    "brightness", "changeVideoBrightnessStatus", "changeVideoBrightnessRangeSlider", true, -10, 10};
constexpr RangeControls contrast{
    "contrast", "changeVideoContrastStatus", "changeVideoContrastRangeSlider", true, -10, 10};
constexpr RangeControls sharpness{
    "sharpness", "changeVideoSharpnessStatus", "changeVideoSharpnessRangeSlider", true, -10, 10};
// The grid entry's map holds, beside its own status, min and max, the colour list and the two size
// entries (read_grid, apply_picture_and_grid).
constexpr RangeControls grid{"add_grid", "addGridStatus", "addGridRangeSlider", false, 1, 5};
constexpr RangeControls grid_width{"change_horizontal_size",
                                   "addGridHorizontalSizeStatus",
                                   "addGridHorizontalRangeSlider",
                                   false,
                                   1,
                                   200};
constexpr RangeControls grid_height{"change_vertical_size",
                                    "addGridVerticalSizeStatus",
                                    "addGridVerticalRangeSlider",
                                    false,
                                    1,
                                    200};
// Noise shares the grid's defaults: off, 1 to 5.
constexpr RangeControls noise{"add_noise", "addNoiseStatus", "addNoiseRangeSlider", false, 1, 5};
constexpr ListControls grid_colors{"change_color", "addGridChangeColorStatus",
                                   "addGridChangeColorListWidget", "list_of_colors"};

constexpr ChoiceControls horizontal_flip{"horizontal_flip", "videoHflipStatus", "Нет"};
// For the presets and the compression the settings key is the combo box's own object name.
constexpr ChoiceControls main_preset{"mainPresetStatus", "mainPresetStatus", "По умолчанию"};
constexpr ChoiceControls additional_preset{"additionalPresetStatus", "additionalPresetStatus",
                                           "По умолчанию"};
constexpr ChoiceControls compression{"compressionTypeComboBox", "compressionTypeComboBox",
                                     "По умолчанию"};
constexpr ChoiceControls metadata{"add_metadata", "adMetadataCombobox", "Нет"};

constexpr RangeControls video_length{
    "video_length", "changeVideoLengthStatus", "changeVideoLengthRangeSlider", false, -10, 10};
constexpr RangeControls random_scale{
    "random_scale", "scaleVideoStatus", "scaleVideoRangeSlider", false, -10, 10};
constexpr RangeControls volume{
    "volume", "changeVideoVolumeStatus", "changeVideoVolumeRangeSlider", true, -10, 10};
// The fade defaults to off and 1 to 3; its map also gets a sync_audio switch.
constexpr RangeControls fade_in{"fade_in", "addFadeInStatus", "addFadeInRangeSlider", false, 1, 3};

constexpr RangeControls text_size{
    "change_text_size", "changeTextSizeStatus", "changeTextSizeRangeSlider", false, 15, 35};
constexpr ListControls text_colors{"change_text_color", "changeTextColorStatus",
                                   "textFontColorListWidget", "list_of_colors"};
constexpr ListControls text_background_colors{"change_text_background_color",
                                              "changeTextBackgroundColorStatus",
                                              "textBackgroundColorListWidget", "list_of_colors"};
constexpr ListControls text_fonts{"change_text_font", "changeTextFontStatus", "textFontListWidget",
                                  "list_of_fonts"};

// Read and applied by iterating the array in the same order, so an entry added here is handled in
// both directions.
constexpr RangeControls watermark_ranges[] = {
    {"rotate_watermark", "rotateWatermarkStatus", "rotateWatermarkRangeSlider", false, -15, 15},
    {"change_watermark_opacity", "opacityWatermarkStatus", "opacityWatermarkRangeSlider", false, 15,
     35},
    {"change_watermark_size", "changeSizeWatermarkStatus", "changeSizeWatermarkRangeSlider", false,
     -10, 10}};

// The collage video's sound and the animation speed have no default of their own elsewhere;
// they take the ±10 of the other percentage changes.
constexpr RangeControls collage_main_ranges[] = {
    {"rotate", "rotateCollageMainVideoStatus", "rotateCollageMainVideoRangeSlider", false, -15, 15},
    {"opacity", "opacityCollageMainVideoStatus", "opacityMainVideoRangeSlider", false, 15, 35},
    {"size", "changeSizeCollageMainVideoStatus", "changeSizeMainVideoRangeSlider", false, -10, 10}};
// Only the collage video has an audio entry; the main video's map has rotate, opacity and size.
constexpr RangeControls collage_video_ranges[] = {
    {"rotate", "rotateCollageAdditionalVideoStatus", "rotateCollageAdditionalVideoRangeSlider",
     false, -15, 15},
    {"opacity", "opacityCollageAdditionalVideoStatus", "opacityAdditionalVideoRangeSlider", false,
     15, 35},
    {"size", "changeSizeCollageAdditionalVideoStatus", "changeSizeAdditionalVideoRangeSlider",
     false, -10, 10},
    {"audio", "addAudioCollageAdditionalVideoStatus", "addAudioAdditionalVideoRangeSlider", false,
     -10, 10}};
// Stored as a map with the one key status: normalize_resolution inside add_collage,
// randomize_checkpoints_sequence inside its animation map.
constexpr SwitchControls normalize_resolution{"normalize_resolution", "normalizeResolutionStatus"};
constexpr SwitchControls randomize_checkpoints{"randomize_checkpoints_sequence",
                                               "randomizeCollageCheckpointsStatus"};
constexpr RangeControls collage_speed{"speed",
                                      "changeCollageCheckpointsSpeedStatus",
                                      "changeCollageCheckpointsSpeedRangeSlider",
                                      false,
                                      -10,
                                      10};

// Its key "volume" repeats the video-only one, but it lives in the add_additional_audio map, so
// the two do not collide.
constexpr RangeControls audio_volume{"volume",
                                     "changeAdditionalAudioVolumeStatus",
                                     "changeAdditionalAudioVolumeRangeSlider",
                                     false,
                                     -15,
                                     15};
constexpr SwitchControls audio_switches[] = {{"repeat", "additionalAudioRepeatedStatus"},
                                             {"random_start", "additionalAudioRandomStartStatus"},
                                             {"audio_length", "changeLengthIfVideoDoesStatus"}};

// --- Finding controls ------------------------------------------------------------------------

template <class Control> Control* control(QWidget* ui, const char* name) {
    // Finds a descendant by object name and class, searching nested children too; a control that
    // is absent, or present under another class, throws SettingsFormError naming both, so a
    // renamed control stops the read or apply instead of passing as a default.
    const QString object_name = QString::fromLatin1(name);
    const QString kind = QString::fromLatin1(Control::staticMetaObject.className());
    if (ui == nullptr) {
        // A null form is reported as a missing QWidget named ui.
        throw SettingsFormError(QStringLiteral("ui"), QStringLiteral("QWidget"));
    }
    auto* found = ui->findChild<Control*>(object_name);
    if (found == nullptr) {
        throw SettingsFormError(object_name, kind);
    }
    return found;
}

QCheckBox* check(QWidget* ui, const char* name) {
    return control<QCheckBox>(ui, name);
}

LabeledRangeSlider* range_slider(QWidget* ui, const char* name) {
    return control<LabeledRangeSlider>(ui, name);
}

// --- Reading ---------------------------------------------------------------------------------

std::string utf8(const QString& text) {
    // Qt's toStdString encodes as UTF-8, the encoding nlohmann's dump expects of every string.
    return text.toStdString();
}

// Packs one check box and a two-handle slider into a map; for a checked box and a slider at -10
// and 10 the entry is {"status":true,"max":10,"min":-10}.
Json range_entry(QWidget* ui, const RangeControls& controls) {
    const bool status = check(ui, controls.status)->isChecked();
    const QList<int> pair = range_slider(ui, controls.slider)->value();
    // The first two handles give min and max; a slider returning fewer throws rather than reading
    // past the list.
    if (pair.size() < 2) {
        throw SettingsFormError(QStringLiteral("settings form: the LabeledRangeSlider named ") +
                                    QString::fromLatin1(controls.slider) +
                                    QStringLiteral(" has fewer than two handles"),
                                QString::fromLatin1(controls.slider),
                                QStringLiteral("LabeledRangeSlider"));
    }
    // ordered_json keeps keys in insertion order, so status, max, min is also the order in the
    // saved file.
    Json entry = Json::object();
    entry["status"] = status;
    entry["max"] = pair.at(1);
    entry["min"] = pair.at(0);
    return entry;
}

Json choice_entry(QWidget* ui, const ChoiceControls& controls) {
    Json entry = Json::object();
    // The displayed text is stored, not the index, and apply_choice selects by that text.
    entry["current_text"] = utf8(control<QComboBox>(ui, controls.combo)->currentText());
    return entry;
}

Json switch_entry(QWidget* ui, const SwitchControls& controls) {
    Json entry = Json::object();
    entry["status"] = check(ui, controls.check)->isChecked();
    return entry;
}

// The label texts of a colour or font list, in row order; every row must be such a row.
Json row_labels(QWidget* ui, const char* list_name) {
    // Row labels are read in row order, the order in which applying later adds them back.
    QListWidget* list = control<QListWidget>(ui, list_name);
    Json names = Json::array();
    const int count = list->count();
    for (int row = 0; row < count; ++row) {
        // Each row must carry a widget set on its item; a plain item row throws broken_row.
        const QWidget* row_widget = list->itemWidget(list->item(row));
        if (row_widget == nullptr) {
            throw SettingsFormError::broken_row(QString::fromLatin1(list_name), row,
                                                QStringLiteral("row widget"));
        }
        // The first QLabel among the row widget's descendants; its text is the colour or font name
        // stored.
        const QLabel* label = row_widget->findChild<QLabel*>();
        if (label == nullptr) {
            throw SettingsFormError::broken_row(QString::fromLatin1(list_name), row,
                                                QStringLiteral("QLabel"));
        }
        names.push_back(utf8(label->text()));
    }
    return names;
}

Json list_entry(QWidget* ui, const ListControls& controls) {
    Json entry = Json::object();
    entry["status"] = check(ui, controls.status)->isChecked();
    entry[controls.names_key] = row_labels(ui, controls.list);
    return entry;
}

Json path_list(const QStringList& paths) {
    Json list = Json::array();
    for (const QString& path : paths) {
        list.push_back(utf8(path));
    }
    return list;
}

// The rows whose item holds a path under UserRole; rows without one are left out.
Json read_videos(QWidget* ui) {
    // Only the path stored under Qt::UserRole is used, never the row's displayed text.
    QListWidget* list = control<QListWidget>(ui, "importedVideosListWidget");
    Json videos = Json::array();
    for (int row = 0; row < list->count(); ++row) {
        // A row whose item has no path, or an empty one, is skipped rather than failing, so the
        // stored list can be shorter than the widget.
        const QVariant data = list->item(row)->data(Qt::UserRole);
        if (!data.isValid() || data.isNull()) {
            continue;
        }
        const QString path = data.toString();
        if (!path.isEmpty()) {
            videos.push_back(utf8(path));
        }
    }
    return videos;
}

Json read_saving(QWidget* ui) {
    Json saving = Json::object();
    saving["saving_folder_path"] = utf8(control<QLineEdit>(ui, "savingFolderLineEdit")->text());
    saving["amount"] = control<QSpinBox>(ui, "createCopiesPerVideoSpinBox")->value();
    saving["how_to_save"] = utf8(control<QComboBox>(ui, "howToSaveComboBox")->currentText());
    return saving;
}

Json read_grid(QWidget* ui) {
    Json entry = range_entry(ui, grid);
    entry[grid_colors.key] = list_entry(ui, grid_colors);
    entry[grid_width.key] = range_entry(ui, grid_width);
    entry[grid_height.key] = range_entry(ui, grid_height);
    return entry;
}

// The coordinates come from the window's stored JSON as they are, not from any control, and are
// copied unchecked.
Json read_watermark(const ProducerWindow& window, QWidget* ui) {
    Json group = Json::object();
    group["status"] = check(ui, "addWatermarkStatus")->isChecked();
    group["watermark_path"] = utf8(control<QLineEdit>(ui, "watermarkPathLine")->text());
    group["coordinates"] = window.watermark_coordinates;
    for (const RangeControls& controls : watermark_ranges) {
        group[controls.key] = range_entry(ui, controls);
    }
    return group;
}

Json read_text(const ProducerWindow& window, QWidget* ui) {
    Json group = Json::object();
    group["status"] = check(ui, "addTextStatus")->isChecked();
    // toPlainText pairs with the setPlainText in apply_text, so markup-like text survives a save
    // and load.
    group["text"] = utf8(control<QTextEdit>(ui, "addTextEditField")->toPlainText());
    group["coordinates"] = window.add_text_coordinates;
    group[text_size.key] = range_entry(ui, text_size);
    for (const ListControls& controls : {text_colors, text_background_colors, text_fonts}) {
        group[controls.key] = list_entry(ui, controls);
    }
    return group;
}

Json read_similarity(QWidget* ui) {
    Json group = Json::object();
    group["status"] = check(ui, "checkVideoSimilarityCheckBox")->isChecked();
    group["indexVideo"] = check(ui, "checkVideoIndexingCheckBox")->isChecked();
    // The key spelling "treshold" is shared with apply_similarity; changing one side alone would
    // lose the value on load.
    group["treshold"] = control<QSpinBox>(ui, "checkVideoSimilarityThresholdSpinBox")->value();
    group["action"] = utf8(control<QComboBox>(ui, "checkVideoSimilarityAction")->currentText());
    return group;
}

// Builds add_collage with the keys status, videos_path, coordinates, normalize_resolution,
// main_video, collage_video and animation, in that order.
Json read_collage(const ProducerWindow& window, QWidget* ui) {
    Json group = Json::object();
    group["status"] = check(ui, "addCollageStatus")->isChecked();
    group["videos_path"] = path_list(window.collage_videos);
    group["coordinates"] = window.collage_coordinates;
    group[normalize_resolution.key] = switch_entry(ui, normalize_resolution);
    Json main_video = Json::object();
    for (const RangeControls& controls : collage_main_ranges) {
        main_video[controls.key] = range_entry(ui, controls);
    }
    group["main_video"] = main_video;
    Json collage_video = Json::object();
    for (const RangeControls& controls : collage_video_ranges) {
        collage_video[controls.key] = range_entry(ui, controls);
    }
    group["collage_video"] = collage_video;
    Json animation = Json::object();
    animation[randomize_checkpoints.key] = switch_entry(ui, randomize_checkpoints);
    animation[collage_speed.key] = range_entry(ui, collage_speed);
    group["animation"] = animation;
    return group;
}

// files_path comes from the window's list, not from a control; the three switches follow the
// volume range.
Json read_additional_audio(const ProducerWindow& window, QWidget* ui) {
    Json group = Json::object();
    group["status"] = check(ui, "addAdditionalAudioStatus")->isChecked();
    group["files_path"] = path_list(window.additional_audios);
    group[audio_volume.key] = range_entry(ui, audio_volume);
    for (const SwitchControls& controls : audio_switches) {
        group[controls.key] = switch_entry(ui, controls);
    }
    return group;
}

Json read_video_only(QWidget* ui) {
    Json section = Json::object();
    for (const RangeControls& controls : {video_length, random_scale, volume}) {
        section[controls.key] = range_entry(ui, controls);
    }
    // The fade entry is a range entry with sync_audio added after status, max and min.
    Json fade = range_entry(ui, fade_in);
    fade["sync_audio"] = check(ui, "audioFadeInStatus")->isChecked();
    section[fade_in.key] = fade;
    return section;
}

// --- Applying --------------------------------------------------------------------------------

QString kind_of(const Json& value) {
    // A kind name for error messages: a float that is NaN or infinite gets its own wording, since
    // Stored::number refuses such values, and a discarded value falls through to "nothing".
    switch (value.type()) {
    case Json::value_t::null:
        return QStringLiteral("null");
    case Json::value_t::boolean:
        return QStringLiteral("a boolean");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return QStringLiteral("a whole number");
    case Json::value_t::number_float:
        return std::isfinite(value.get<double>()) ? QStringLiteral("a real number")
                                                  : QStringLiteral("a number that is not finite");
    case Json::value_t::string:
        return QStringLiteral("text");
    case Json::value_t::array:
        return QStringLiteral("a list");
    case Json::value_t::object:
        return QStringLiteral("a map");
    case Json::value_t::binary:
        return QStringLiteral("binary data");
    case Json::value_t::discarded:
        break;
    }
    return QStringLiteral("nothing");
}

// A map of the applied dictionary with its key path; a missing one (null) gives every key its
// default. Values are checked for the kind their control takes, never for their range.
class Stored {
public:
    // The applied dictionary must be a map at its top; the path starts empty, so a top-level key's
    // errors name only itself.
    static Stored root(const Json& settings) {
        if (!settings.is_object()) {
            throw SettingsValueError(QStringLiteral("settings"),
                                     QStringLiteral("expected a map, got ") + kind_of(settings));
        }
        return Stored(&settings, {});
    }

    const Json* find(const char* key) const {
        // A Stored made for a missing group has no map: every lookup misses and each reader
        // returns its fallback. Example: with no add_text at all, the text switch is unchecked and
        // the text left empty.
        if (map_ == nullptr) {
            return nullptr;
        }
        const auto found = map_->find(key);
        return found == map_->end() ? nullptr : &*found;
    }

    Stored group(const char* key) const {
        const Json* value = find(key);
        // A missing group is accepted, a group of another kind is not. The path grows either way,
        // so errors deeper down still name the full path, such as general / add_text /
        // change_text_size / min.
        if (value != nullptr && !value->is_object()) {
            fail(key, QStringLiteral("a map"), kind_of(*value));
        }
        return Stored(value, path_ + QStringList{QString::fromLatin1(key)});
    }

    bool boolean(const char* key, bool fallback) const {
        const Json* value = find(key);
        if (value == nullptr) {
            return fallback;
        }
        if (!value->is_boolean()) {
            fail(key, QStringLiteral("a boolean"), kind_of(*value));
        }
        return value->get<bool>();
    }

    // Any finite number: a range slider rounds it to its step.
    double number(const char* key, double fallback) const {
        const Json* value = find(key);
        if (value == nullptr) {
            return fallback;
        }
        // is_number excludes booleans in nlohmann, and get<double> converts whole numbers, so 5
        // and 5.0 both give 5.0.
        if (!value->is_number() || !std::isfinite(value->get<double>())) {
            fail(key, QStringLiteral("a number"), kind_of(*value));
        }
        return value->get<double>();
    }

    // A whole number that an int holds, as spin boxes and plain sliders take.
    int whole(const char* key, int fallback) const {
        const Json* value = find(key);
        if (value == nullptr) {
            return fallback;
        }
        if (!value->is_number_integer()) {
            fail(key, QStringLiteral("a whole number"), kind_of(*value));
        }
        // Unsigned values are compared as uint64 against the int maximum, signed ones against both
        // int bounds; 3000000000 fails, and its dump "3000000000" is what the message shows.
        const bool fits =
            value->is_number_unsigned()
                ? value->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                : value->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                      value->get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            fail(key, QStringLiteral("a whole number from -2147483648 to 2147483647"),
                 QString::fromStdString(value->dump()));
        }
        // The value is known to fit an int here, so reading it as int64 and narrowing keeps it.
        return int(value->get<std::int64_t>());
    }

    QString text(const char* key, const QString& fallback) const {
        const Json* value = find(key);
        if (value == nullptr) {
            return fallback;
        }
        if (!value->is_string()) {
            fail(key, QStringLiteral("text"), kind_of(*value));
        }
        return QString::fromStdString(value->get<std::string>());
    }

    // A list; its items are not looked at.
    Json list(const char* key) const {
        const Json* value = find(key);
        if (value == nullptr) {
            // A missing list counts as an empty one; the list is returned by value, so the caller
            // keeps its own copy.
            return Json::array();
        }
        if (!value->is_array()) {
            fail(key, QStringLiteral("a list"), kind_of(*value));
        }
        return *value;
    }

    // A list of texts, every item checked before any is used.
    QStringList texts(const char* key) const {
        const Json values = list(key);
        QStringList texts;
        // Every item is checked before the list is returned, so one non-text item fails the whole
        // list; its key path ends in the position, as general / videos / 2.
        for (std::size_t index = 0; index < values.size(); ++index) {
            const Json& value = values.at(index);
            if (!value.is_string()) {
                fail(QString::fromLatin1(key) + QStringLiteral(" / ") + QString::number(index),
                     QStringLiteral("text"), kind_of(value));
            }
            texts.append(QString::fromStdString(value.get<std::string>()));
        }
        return texts;
    }

private:
    Stored(const Json* map, QStringList path) : map_(map), path_(std::move(path)) {}

    // Joins the group path and the key with " / "; the key may already hold its own " / " and
    // position, as texts() passes it.
    [[noreturn]] void fail(const QString& key, const QString& expected, const QString& got) const {
        throw SettingsValueError((path_ + QStringList{key}).join(QStringLiteral(" / ")),
                                 QStringLiteral("expected ") + expected + QStringLiteral(", got ") +
                                     got);
    }
    [[noreturn]] void fail(const char* key, const QString& expected, const QString& got) const {
        fail(QString::fromLatin1(key), expected, got);
    }

    // Null when the group is missing; only find() dereferences it, after testing.
    const Json* map_;
    QStringList path_;
};

// Each of status, min and max falls back on its own default when missing, so a map holding only
// min keeps the default max.
void apply_range(QWidget* ui, const Stored& entry, const RangeControls& controls) {
    QCheckBox* status = check(ui, controls.status);
    status->setChecked(entry.boolean("status", controls.on));
    LabeledRangeSlider* slider = range_slider(ui, controls.slider);
    const double low = entry.number("min", controls.min);
    const double high = entry.number("max", controls.max);
    slider->setValue(QList<double>{low, high});
}

// A non-editable QComboBox only selects an item whose text matches; a stored text with no such
// item leaves the current choice as it was.
void apply_choice(QWidget* ui, const Stored& group, const ChoiceControls& controls) {
    QComboBox* combo = control<QComboBox>(ui, controls.combo);
    combo->setCurrentText(
        group.group(controls.key).text("current_text", QString::fromUtf8(controls.text)));
}

// A missing switch map or status unchecks the box.
void apply_switch(QWidget* ui, const Stored& group, const SwitchControls& controls) {
    QCheckBox* box = check(ui, controls.check);
    box->setChecked(group.group(controls.key).boolean("status", false));
}

// The status, then the stored colours appended through a manager made for them.
void apply_colors(QWidget* ui, const Stored& entry, const ListControls& controls) {
    QCheckBox* status = check(ui, controls.status);
    // The stored names are all checked as texts before the first is added, and they are added in
    // stored order.
    status->setChecked(entry.boolean("status", false));
    colorpicker_core::ColorManager manager(control<QListWidget>(ui, controls.list));
    for (const QString& name : entry.texts(controls.names_key)) {
        // A name QColor cannot read still gives a row, of the invalid colour: "#000000".
        manager.add_color_to_list(QColor(name));
    }
}

// Counters show their count through counter_text, so large counts get group separators.
void apply_counter(QWidget* ui, const char* label_name, qsizetype count) {
    control<QLabel>(ui, label_name)->setText(counter_text(count));
}

// Appends the stored paths at which a file or folder exists; the others are dropped silently.
void append_existing(QStringList& paths, const QStringList& stored) {
    // Stored paths are appended to the window's list as it is, without a check against entries
    // already there, so applying onto a window that already holds paths keeps them.
    for (const QString& path : stored) {
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            paths.append(path);
        }
    }
}

// The main stack shows the named page of the window's form.
void show_main_page(const ProducerWindow& window, QWidget* ui, const char* page) {
    // The stack is looked up in `ui` but the page in window.ui; setCurrentWidget needs the page to
    // be one of the stack's own pages.
    QStackedWidget* stack = control<QStackedWidget>(ui, "mainStackedWidget");
    stack->setCurrentWidget(control<QWidget>(window.ui, page));
}

void apply_videos(ProducerWindow& window, QWidget* ui, const Stored& general) {
    const QStringList videos = general.texts("videos");
    // No stored videos means the beginner page and no importer call, so a window without an
    // importer can still apply such settings.
    if (videos.isEmpty()) {
        show_main_page(window, ui, "beginnerPage");
        return;
    }
    if (window.video_importer == nullptr) {
        throw SettingsFormError(QStringLiteral("video_importer"),
                                QStringLiteral("BatchVideoImporter"));
    }
    // The whole list goes to the importer in one batch; the stored paths are not checked for
    // existence here, unlike the collage and audio paths.
    window.video_importer->create_import_batch_task(videos);
    show_main_page(window, ui, "allFunctionalityPage");
    window.current_video_path = videos.last();
}

void apply_saving(QWidget* ui, const Stored& saving) {
    QLineEdit* folder = control<QLineEdit>(ui, "savingFolderLineEdit");
    folder->setText(saving.text("saving_folder_path", QString()));
    QSpinBox* amount = control<QSpinBox>(ui, "createCopiesPerVideoSpinBox");
    // Defaults when absent: no folder, 1 copy, and the named saving mode text.
    amount->setValue(saving.whole("amount", 1));
    QComboBox* how = control<QComboBox>(ui, "howToSaveComboBox");
    how->setCurrentText(saving.text("how_to_save", QStringLiteral("По наборам")));
}

// Applies the picture and grid keys that get_current_settings writes, with the grid's sub-entries
// nested in its map.
void apply_picture_and_grid(QWidget* ui, const Stored& general) {
    for (const RangeControls& controls : {brightness, contrast, sharpness}) {
        apply_range(ui, general.group(controls.key), controls);
    }
    apply_choice(ui, general, horizontal_flip);
    const Stored grid_group = general.group(grid.key);
    apply_range(ui, grid_group, grid);
    apply_colors(ui, grid_group.group(grid_colors.key), grid_colors);
    apply_range(ui, grid_group.group(grid_width.key), grid_width);
    apply_range(ui, grid_group.group(grid_height.key), grid_height);
    apply_range(ui, general.group(noise.key), noise);
}

void apply_video_only(QWidget* ui, const Stored& section) {
    for (const RangeControls& controls : {video_length, random_scale, volume}) {
        apply_range(ui, section.group(controls.key), controls);
    }
    const Stored fade = section.group(fade_in.key);
    apply_range(ui, fade, fade_in);
    QCheckBox* sync_audio = check(ui, "audioFadeInStatus");
    // sync_audio lives inside the fade_in map, next to its status, min and max.
    sync_audio->setChecked(fade.boolean("sync_audio", false));
}

void apply_output(QWidget* ui, const Stored& general) {
    for (const ChoiceControls& controls : {main_preset, additional_preset, compression}) {
        apply_choice(ui, general, controls);
    }
    QSpinBox* threads = control<QSpinBox>(ui, "threadsAmmountSpinBox");
    // Defaults: 1 thread, quality points 3 with manual quality off, and 60 frames per second with
    // the manual rate off.
    threads->setValue(general.group("threads").whole("amount", 1));
    const Stored quality = general.group("videoQuality");
    QCheckBox* quality_status = check(ui, "setManualVideoQualityCheckBox");
    quality_status->setChecked(quality.boolean("status", false));
    QSlider* points = control<QSlider>(ui, "videoQualitySlider");
    points->setValue(quality.whole("points", 3));
    const Stored fps = general.group("FPS");
    QCheckBox* fps_status = check(ui, "setManualFramesPerSecondCheckBox");
    fps_status->setChecked(fps.boolean("status", false));
    QSpinBox* fps_amount = control<QSpinBox>(ui, "framesPerSecondSpinBox");
    fps_amount->setValue(fps.whole("amount", 60));
}

void apply_text(ProducerWindow& window, QWidget* ui, const Stored& group) {
    QCheckBox* status = check(ui, "addTextStatus");
    status->setChecked(group.boolean("status", false));
    // Plain text: setText would take "<b>SALE</b> today" for markup, and the next read would give
    // "SALE today".
    QTextEdit* text = control<QTextEdit>(ui, "addTextEditField");
    text->setPlainText(group.text("text", QString()));
    // The window's text coordinates are replaced, not appended, and the counter shows their
    // number.
    window.add_text_coordinates = group.list("coordinates");
    apply_counter(ui, "textPlacesAmountCounterLable",
                  qsizetype(window.add_text_coordinates.size()));
    apply_range(ui, group.group(text_size.key), text_size);
    apply_colors(ui, group.group(text_colors.key), text_colors);
    apply_colors(ui, group.group(text_background_colors.key), text_background_colors);

    const Stored fonts = group.group(text_fonts.key);
    QCheckBox* font_status = check(ui, text_fonts.status);
    font_status->setChecked(fonts.boolean("status", false));
    QFontComboBox* combo = control<QFontComboBox>(ui, "textFontComboBox");
    // The font manager works on both the font combo box and the list of fonts; each stored family
    // is added as a QFont built from its name.
    fontpicker_core::FontManager manager(combo, control<QListWidget>(ui, text_fonts.list));
    for (const QString& family : fonts.texts(text_fonts.names_key)) {
        manager.add_font_to_list(QFont(family));
    }
}

void apply_similarity(QWidget* ui, const Stored& group) {
    QCheckBox* status = check(ui, "checkVideoSimilarityCheckBox");
    status->setChecked(group.boolean("status", false));
    QCheckBox* indexing = check(ui, "checkVideoIndexingCheckBox");
    indexing->setChecked(group.boolean("indexVideo", false));
    QSpinBox* threshold = control<QSpinBox>(ui, "checkVideoSimilarityThresholdSpinBox");
    // A missing threshold gives 90.
    threshold->setValue(group.whole("treshold", 90));
    QComboBox* action = control<QComboBox>(ui, "checkVideoSimilarityAction");
    action->setCurrentText(group.text("action", QStringLiteral("Удалить")));
}

// watermark_path must name something existing on disk to be restored; an empty or vanished path
// logs a console line instead.
void apply_watermark(ProducerWindow& window, QWidget* ui, const Stored& group) {
    QCheckBox* status = check(ui, "addWatermarkStatus");
    status->setChecked(group.boolean("status", false));
    const QString path = group.text("watermark_path", QString());
    QLineEdit* path_line = control<QLineEdit>(ui, "watermarkPathLine");
    // Coordinates and counter change only when the stored file exists; otherwise the window keeps
    // its previous watermark coordinates and only the path line is emptied.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        path_line->setText(path);
        window.watermark_coordinates = group.list("coordinates");
        apply_counter(ui, "watermarkPlacesAmountCounterLable",
                      qsizetype(window.watermark_coordinates.size()));
    } else {
        write_console_line(QStringLiteral("Файл по пути ") + path +
                           QStringLiteral(" не существует"));
        // The check box keeps the stored switch: a watermark left on without its file stops the
        // command builder with the key named, where switching it off would lose it silently.
        path_line->setText(QString());
    }
    for (const RangeControls& controls : watermark_ranges) {
        apply_range(ui, group.group(controls.key), controls);
    }
}

void apply_collage(ProducerWindow& window, QWidget* ui, const Stored& group) {
    QCheckBox* status = check(ui, "addCollageStatus");
    status->setChecked(group.boolean("status", false));
    // Videos are merged into the window's list, but the coordinates below replace the window's;
    // the counter counts the merged list.
    append_existing(window.collage_videos, group.texts("videos_path"));
    apply_counter(ui, "collageVideosAmountCounterLable", window.collage_videos.size());
    window.collage_coordinates = group.list("coordinates");
    if (!window.collage_coordinates.empty()) {
        // Left as it is once the layers are gone: the label only ever says that layers exist.
        control<QLabel>(window.ui, "collageCreatedStatusLable")->setText(QStringLiteral("Да"));
    }
    // Switch and range entries follow the same keys and order that read_collage writes.
    apply_switch(ui, group, normalize_resolution);
    const Stored main_video = group.group("main_video");
    for (const RangeControls& controls : collage_main_ranges) {
        apply_range(ui, main_video.group(controls.key), controls);
    }
    const Stored collage_video = group.group("collage_video");
    for (const RangeControls& controls : collage_video_ranges) {
        apply_range(ui, collage_video.group(controls.key), controls);
    }
    const Stored animation = group.group("animation");
    apply_switch(ui, animation, randomize_checkpoints);
    apply_range(ui, animation.group(collage_speed.key), collage_speed);
}

void apply_additional_audio(ProducerWindow& window, QWidget* ui, const Stored& group) {
    QCheckBox* status = check(ui, "addAdditionalAudioStatus");
    status->setChecked(group.boolean("status", false));
    // As with the collage videos, stored audio files that no longer exist are dropped and the rest
    // appended to the window's list.
    append_existing(window.additional_audios, group.texts("files_path"));
    apply_counter(ui, "addAdditionalAudioCounterLable", window.additional_audios.size());
    apply_range(ui, group.group(audio_volume.key), audio_volume);
    for (const SwitchControls& controls : audio_switches) {
        apply_switch(ui, group, controls);
    }
}

} // namespace

// Reads every control the constants and read helpers name; a single missing or broken control
// throws SettingsFormError and no dictionary is returned. Integrations are passed through
// unchanged and the statistics come from the window's counter, so neither depends on the form.
Json get_current_settings(const ProducerWindow& window, QWidget* ui,
                          const Json& integrations_settings) {
    // The general map is built first and moved in; its keys appear in the order written here.
    Json general = Json::object();
    general["videos"] = read_videos(ui);
    general["saving"] = read_saving(ui);
    for (const RangeControls& controls : {brightness, contrast, sharpness}) {
        general[controls.key] = range_entry(ui, controls);
    }
    general[horizontal_flip.key] = choice_entry(ui, horizontal_flip);
    general[grid.key] = read_grid(ui);
    general[noise.key] = range_entry(ui, noise);
    general["add_watermark"] = read_watermark(window, ui);
    general["add_text"] = read_text(window, ui);
    for (const ChoiceControls& controls : {main_preset, additional_preset, compression}) {
        general[controls.key] = choice_entry(ui, controls);
    }
    general["threads"] = {{"amount", control<QSpinBox>(ui, "threadsAmmountSpinBox")->value()}};
    general["similarity_check"] = read_similarity(ui);
    Json quality = Json::object();
    quality["status"] = check(ui, "setManualVideoQualityCheckBox")->isChecked();
    quality["points"] = control<QSlider>(ui, "videoQualitySlider")->value();
    general["videoQuality"] = quality;
    Json fps = Json::object();
    fps["status"] = check(ui, "setManualFramesPerSecondCheckBox")->isChecked();
    fps["amount"] = control<QSpinBox>(ui, "framesPerSecondSpinBox")->value();
    general["FPS"] = fps;
    general[metadata.key] = choice_entry(ui, metadata);
    general["add_collage"] = read_collage(window, ui);
    general["add_additional_audio"] = read_additional_audio(window, ui);

    Json settings = Json::object();
    settings["general"] = std::move(general);
    settings["video_only"] = read_video_only(ui);
    settings["statistics"] = {{"total_created_videos", window.total_created_videos}};
    // The express preview switch is saved under preview/express, which apply_settings_to_ui reads
    // back first among the controls.
    settings["preview"] = {{"express", check(ui, "expressPreviewCheckBox")->isChecked()}};
    settings["integrations"] = integrations_settings;
    return settings;
}

// The top-level map and the general, video_only and preview groups are resolved before any control
// changes, so a wrong kind there changes nothing; an error met later leaves the controls applied
// before it changed.
void apply_settings_to_ui(ProducerWindow& window, QWidget* ui, const Json& settings) {
    const Stored stored = Stored::root(settings);
    const Stored general = stored.group("general");
    const Stored video_only = stored.group("video_only");
    const Stored preview = stored.group("preview");

    const Json* integrations = stored.find("integrations");
    // Integrations of any kind are taken as stored; a missing entry becomes an empty map.
    window.integrations_settings = integrations != nullptr ? *integrations : Json::object();

    QCheckBox* express = check(ui, "expressPreviewCheckBox");
    express->setChecked(preview.boolean("express", false));

    // Groups are applied in a fixed order, and each throws on the first value of a wrong kind it
    // meets.
    apply_videos(window, ui, general);
    apply_saving(ui, general.group("saving"));
    apply_picture_and_grid(ui, general);
    apply_choice(ui, general, metadata);
    apply_video_only(ui, video_only);
    apply_output(ui, general);
    apply_text(window, ui, general.group("add_text"));
    apply_similarity(ui, general.group("similarity_check"));
    apply_watermark(window, ui, general.group("add_watermark"));
    apply_collage(window, ui, general.group("add_collage"));
    apply_additional_audio(window, ui, general.group("add_additional_audio"));
}

} // namespace settings_template
