// A producer window's settings form for the tests: every control that the settings operations
// reach, under its object name and of its kind, in one group box per settings group; and a
// producer window over it whose importer records its calls and adds the rows a producer would.
#pragma once

#include "video_processing/settings_template.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QStringList>

#include <memory>

class QWidget;

namespace test_support {

// The form. Range sliders are the preset sliders whose ranges hold the defaults; each combo box
// holds its default and every text the command builder acts on (and one more text where the
// builder reads none); spin boxes and videoQualitySlider (1 to 5) hold their defaults.
std::unique_ptr<QWidget> make_settings_form();

// Every key the settings form writes, with the defaults that applying `{}` gives, in the order
// reading writes them.
nlohmann::ordered_json default_settings();

// The same keys with every leaf changed: switches flipped, pairs inside the sliders' ranges,
// texts among the combo boxes' items, three grid colours with a repeat, two fonts, positions
// holding whole and fractional numbers, one collage layer pair, and the given media for the
// watermark, the collage video and the extra audio. statistics holds 7 videos.
nlohmann::ordered_json changed_settings(const QString& watermark, const QString& collage_video,
                                        const QString& audio);

// The importer of a producer window: records each call and adds one row per path to the form's
// importedVideosListWidget, named by the file and holding the path under UserRole.
class RecordingImporter : public settings_template::BatchVideoImporter {
public:
    explicit RecordingImporter(QWidget* form) : form_(form) {}
    void create_import_batch_task(const QStringList& video_paths) override;

    QList<QStringList> calls;

private:
    QWidget* form_;
};

// A fresh form and a producer window over it.
class SettingsTestWindow {
public:
    SettingsTestWindow();

    QWidget* form() const { return form_.get(); }
    // get_current_settings with the window's own integrations value.
    nlohmann::ordered_json read() const;
    void apply(const nlohmann::ordered_json& settings);

private:
    std::unique_ptr<QWidget> form_;

public:
    RecordingImporter importer;
    settings_template::ProducerWindow window;
};

} // namespace test_support
