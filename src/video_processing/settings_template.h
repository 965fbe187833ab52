// The mapping between the variant engine's settings form and the settings dictionary that the
// command builder reads: reading every control into a new dictionary, and applying a dictionary
// back onto the form with a default for every key it lacks.
#pragma once

#include "platform/errors.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <cstdint>

class QWidget;

namespace settings_template {

// A control that the form lacks or holds as another kind, or a row of a colour or font list
// without its row widget or label.
class SettingsFormError : public platform::Error {
public:
    // "settings form: no QCheckBox named addGridStatus"
    SettingsFormError(const QString& object_name, const QString& kind);
    // Any other fault of the named object.
    SettingsFormError(const QString& message, const QString& object_name, const QString& kind);
    // "settings form: row 2 of textFontListWidget has no QLabel"
    static SettingsFormError broken_row(const QString& list_name, int row, const QString& part);

    QString object_name() const { return object_name_; }
    QString kind() const { return kind_; }

private:
    QString object_name_;
    QString kind_;
};

// A stored value of a kind that its control does not take, named by its key path:
// "general / add_grid / min: expected a number, got text".
class SettingsValueError : public platform::Error {
public:
    SettingsValueError(const QString& key_path, const QString& problem);
    QString key_path() const { return key_path_; }

private:
    QString key_path_;
};

// The producer window's import of source videos.
class BatchVideoImporter {
public:
    virtual ~BatchVideoImporter() = default;
    // Takes the stored video paths, in their order, as they are (nothing tests them first).
    virtual void create_import_batch_task(const QStringList& video_paths) = 0;
};

// What the two operations need of the window that owns the settings form. The lists are the
// window's own: a dictionary holds copies of them, because dictionaries go to jobs on worker
// threads while the window goes on editing its lists.
struct ProducerWindow {
    // The settings form; its pages and the collage's status label are reached through it.
    QWidget* ui = nullptr;
    nlohmann::ordered_json integrations_settings = nlohmann::ordered_json::object();
    BatchVideoImporter* video_importer = nullptr;
    QString current_video_path;
    std::int64_t total_created_videos = 0;
    // Positions whose first two elements are x and y; carried without a look inside.
    nlohmann::ordered_json watermark_coordinates = nlohmann::ordered_json::array();
    nlohmann::ordered_json add_text_coordinates = nlohmann::ordered_json::array();
    QStringList collage_videos;
    // The collage layers, two per checkpoint; carried without a look inside.
    nlohmann::ordered_json collage_coordinates = nlohmann::ordered_json::array();
    QStringList additional_audios;
};

// Reads every control below `ui` and the window's lists into a new dictionary with the sections
// general, video_only, statistics, preview and integrations (`integrations_settings` as it is),
// every key present. Changes nothing. Throws SettingsFormError for a missing control or a broken
// list row; nothing is returned then.
nlohmann::ordered_json get_current_settings(const ProducerWindow& window, QWidget* ui,
                                            const nlohmann::ordered_json& integrations_settings);

// Sets the controls below `ui` and the window's members from `settings`; a missing section,
// group or key sets its control to the default. Stored colours, fonts, collage videos and audio
// files are appended to what the lists hold; the position and layer lists are replaced. The
// controls' own signals run as each is set. Throws SettingsFormError for a missing control or
// member and SettingsValueError for a value of the wrong kind; what was set before stays set.
void apply_settings_to_ui(ProducerWindow& window, QWidget* ui,
                          const nlohmann::ordered_json& settings);

// A count as the counter labels show it: "," between groups of three digits (1,234).
QString counter_text(qsizetype count);

} // namespace settings_template
