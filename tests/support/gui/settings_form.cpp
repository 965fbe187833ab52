// The test settings form and its producer window.
#include "support/gui/settings_form.h"

#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace test_support {

namespace {

// Adds the controls of one group box, each under its object name.
class Group {
public:
    // The column is already part of the form's layout, so adding the box reparents it to the form;
    // the Group keeps only plain pointers and can go out of scope while the controls live on.
    Group(QVBoxLayout* column, const QString& title) : box_(new QGroupBox(title)) {
        form_ = new QFormLayout(box_);
        // Fields stretch over the width the group is given instead of keeping their size hints.
        form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        column->addWidget(box_);
    }

    // Every control gets its object name here; the names are how controls are found again, as
    // RecordingImporter finds importedVideosListWidget with findChild.
    template <class Control> Control* named(Control* control, const char* name) {
        control->setObjectName(QString::fromLatin1(name));
        return control;
    }

    // A row holding the check box alone, across both columns of the form.
    QCheckBox* check(const char* name, const QString& caption) {
        QCheckBox* box = named(new QCheckBox(caption), name);
        form_->addRow(box);
        return box;
    }

    // A check box beside its preset range slider.
    template <class Preset>
    void range(const char* status, const char* slider, const QString& caption) {
        // The check box is the row's label and the slider its field, so a status and its range
        // share one row; the slider is at least 230 pixels wide.
        auto* preset = named(new Preset(), slider);
        preset->setMinimumWidth(230);
        form_->addRow(named(new QCheckBox(caption), status), preset);
    }

    // addItems makes the first item current, so items[0] is what the combo shows until a value is
    // applied.
    QComboBox* combo(const char* name, const QString& caption, const QStringList& items) {
        QComboBox* box = named(new QComboBox(), name);
        box->addItems(items);
        form_->addRow(caption, box);
        return box;
    }

    // setRange clamps the initial value of 0 into the range, so a spin box made with minimum 1
    // starts at 1.
    QSpinBox* spin(const char* name, const QString& caption, int minimum, int maximum) {
        QSpinBox* box = named(new QSpinBox(), name);
        box->setRange(minimum, maximum);
        form_->addRow(caption, box);
        return box;
    }

    QLineEdit* line(const char* name, const QString& caption) {
        QLineEdit* edit = named(new QLineEdit(), name);
        form_->addRow(caption, edit);
        return edit;
    }

    // Counter and status labels start at the text given here, such as 0.
    QLabel* label(const char* name, const QString& caption, const QString& text) {
        QLabel* shown = named(new QLabel(text), name);
        form_->addRow(caption, shown);
        return shown;
    }

    // A list of colour or font rows, on the dark ground the rows are drawn for.
    QListWidget* rows(const char* name, int height = 64) {
        // The style sheet gives the list the dark background its rows are drawn for; the height is
        // fixed, 64 pixels unless one is given.
        QListWidget* list = named(new QListWidget(), name);
        list->setStyleSheet(QStringLiteral("QListWidget { background: #2b2b2b; }"));
        list->setFixedHeight(height);
        form_->addRow(list);
        return list;
    }

    // For controls the helpers do not make, added straight to this group's form.
    QFormLayout* form() const { return form_; }

private:
    QGroupBox* box_;
    QFormLayout* form_;
};

void add_videos_and_saving(QVBoxLayout* column) {
    Group group(column, QStringLiteral("Videos, saving, preview"));
    // The beginner page is added first, so at index 0 it is the page the stack shows at start; the
    // imported videos list sits on the second page.
    auto* stack = group.named(new QStackedWidget(), "mainStackedWidget");
    auto* all = group.named(new QWidget(), "allFunctionalityPage");
    auto* all_layout = new QVBoxLayout(all);
    all_layout->setContentsMargins(0, 0, 0, 0);
    // The list is 56 pixels high and is the one RecordingImporter fills.
    auto* videos = group.named(new QListWidget(), "importedVideosListWidget");
    videos->setFixedHeight(56);
    all_layout->addWidget(videos);
    auto* beginner = group.named(new QWidget(), "beginnerPage");
    auto* beginner_layout = new QVBoxLayout(beginner);
    beginner_layout->addWidget(new QLabel(QStringLiteral("No videos yet")));
    stack->addWidget(beginner);
    stack->addWidget(all);
    group.form()->addRow(stack);
    // The saving folder is a plain line edit, and copies run from 1 to 1000, starting at 1.
    group.line("savingFolderLineEdit", QStringLiteral("saving folder"));
    group.spin("createCopiesPerVideoSpinBox", QStringLiteral("copies"), 1, 1000);
    // The first item is the text default_settings gives how_to_save, the second the one
    // changed_settings picks.
    group.combo("howToSaveComboBox", QStringLiteral("how to save"),
                {QStringLiteral("По наборам"), QStringLiteral("В одну папку")});
    group.check("expressPreviewCheckBox", QStringLiteral("express preview"));
}

void add_picture_and_grid(QVBoxLayout* column) {
    Group group(column, QStringLiteral("Picture and grid"));
    group.range<QModifiedRangeSlider50_50>("changeVideoBrightnessStatus",
                                           "changeVideoBrightnessRangeSlider",
                                           QStringLiteral("brightness"));
    group.range<QModifiedRangeSlider50_50>(
        "changeVideoContrastStatus", "changeVideoContrastRangeSlider", QStringLiteral("contrast"));
    group.range<QModifiedRangeSlider50_50>("changeVideoSharpnessStatus",
                                           "changeVideoSharpnessRangeSlider",
                                           QStringLiteral("sharpness"));
    // Three entries; the first matches default_settings' horizontal_flip text and the third is the
    // one changed_settings picks.
    group.combo("videoHflipStatus", QStringLiteral("horizontal flip"),
                {QStringLiteral("Нет"), QStringLiteral("Всегда"), QStringLiteral("Случайно")});
    group.range<QModifiedRangeSlider1_30>("addGridStatus", "addGridRangeSlider",
                                          QStringLiteral("grid"));
    // The grid colour check box stands alone above its colour rows, which get a taller list of 96
    // pixels.
    group.check("addGridChangeColorStatus", QStringLiteral("grid colour from the list"));
    group.rows("addGridChangeColorListWidget", 96);
    group.range<QModifiedRangeSlider1_500>("addGridHorizontalSizeStatus",
                                           "addGridHorizontalRangeSlider",
                                           QStringLiteral("cell width"));
    group.range<QModifiedRangeSlider1_500>(
        "addGridVerticalSizeStatus", "addGridVerticalRangeSlider", QStringLiteral("cell height"));
    group.range<QModifiedRangeSlider1_50>("addNoiseStatus", "addNoiseRangeSlider",
                                          QStringLiteral("noise"));
}

void add_output(QVBoxLayout* column) {
    Group group(column, QStringLiteral("Output and quality"));
    // One text for the first item of the three preset and compression combos, so each starts on
    // the entry default_settings names for it.
    const QString by_default = QStringLiteral("По умолчанию");
    group.combo("mainPresetStatus", QStringLiteral("main preset"),
                {by_default, QStringLiteral("Минимальное"), QStringLiteral("Максимальное")});
    group.combo("additionalPresetStatus", QStringLiteral("additional preset"),
                {by_default, QStringLiteral("Фильм"), QStringLiteral("Анимация\\мульфильм"),
                 QStringLiteral("Слайдшоу"), QStringLiteral("Сохранение зернистости")});
    group.combo("compressionTypeComboBox", QStringLiteral("compression"),
                {by_default, QStringLiteral("L3.1"), QStringLiteral("Baseline L3"),
                 QStringLiteral("Baseline L3.1")});
    // From 1 to 64 threads, starting at 1, the amount default_settings holds.
    group.spin("threadsAmmountSpinBox", QStringLiteral("threads"), 1, 64);
    group.check("checkVideoSimilarityCheckBox", QStringLiteral("similarity check"));
    group.check("checkVideoIndexingCheckBox", QStringLiteral("check by indexing"));
    // Threshold from 0 to 100; default_settings holds 90 and changed_settings 75, both inside it.
    group.spin("checkVideoSimilarityThresholdSpinBox", QStringLiteral("threshold"), 0, 100);
    group.combo("checkVideoSimilarityAction", QStringLiteral("action"),
                {QStringLiteral("Удалить"), QStringLiteral("Оставить")});
    group.check("setManualVideoQualityCheckBox", QStringLiteral("manual quality"));
    // Quality points from 1 to 5 with ticks below; default_settings holds 3 and changed_settings
    // 5.
    auto* quality = group.named(new QSlider(Qt::Horizontal), "videoQualitySlider");
    quality->setRange(1, 5);
    quality->setTickPosition(QSlider::TicksBelow);
    group.form()->addRow(QStringLiteral("quality points"), quality);
    group.check("setManualFramesPerSecondCheckBox", QStringLiteral("manual frame rate"));
    // From 1 to 240 frames per second, which holds both 60 and 30 from the two settings
    // dictionaries.
    group.spin("framesPerSecondSpinBox", QStringLiteral("frames per second"), 1, 240);
    QStringList metadata{QStringLiteral("Нет"), QStringLiteral("DaVinci Resolve")};
    // Android 9 to 16 inclusive adds eight entries after the two fixed ones, ten in all, with
    // changed_settings' Android 13 at index 6.
    for (int android = 9; android <= 16; ++android) {
        metadata.append(QStringLiteral("Android %1").arg(android));
    }
    group.combo("adMetadataCombobox", QStringLiteral("metadata"), metadata);
}

void add_video_only(QVBoxLayout* column) {
    Group group(column, QStringLiteral("Video only"));
    // Length, scale and volume share one slider type; fade-in uses another and has a second check
    // box on its own row.
    group.range<QModifiedRangeSlider50_50>(
        "changeVideoLengthStatus", "changeVideoLengthRangeSlider", QStringLiteral("length"));
    group.range<QModifiedRangeSlider50_50>("scaleVideoStatus", "scaleVideoRangeSlider",
                                           QStringLiteral("scale"));
    group.range<QModifiedRangeSlider50_50>(
        "changeVideoVolumeStatus", "changeVideoVolumeRangeSlider", QStringLiteral("volume"));
    group.range<QModifiedRangeSlider1_30>("addFadeInStatus", "addFadeInRangeSlider",
                                          QStringLiteral("fade-in"));
    group.check("audioFadeInStatus", QStringLiteral("fade the sound in too"));
}

void add_text(QVBoxLayout* column) {
    Group group(column, QStringLiteral("Text"));
    group.check("addTextStatus", QStringLiteral("text"));
    // The text edit and the font combo have no helper and go in through form(); the text edit is
    // fixed at 52 pixels.
    auto* text = group.named(new QTextEdit(), "addTextEditField");
    text->setFixedHeight(52);
    group.form()->addRow(text);
    // The positions counter starts at 0.
    group.label("textPlacesAmountCounterLable", QStringLiteral("positions"), QStringLiteral("0"));
    group.range<QModifiedRangeSlider1_100>("changeTextSizeStatus", "changeTextSizeRangeSlider",
                                           QStringLiteral("size"));
    group.check("changeTextColorStatus", QStringLiteral("colour from the list"));
    // Colour and background colour each get a check box followed by a list of rows of the default
    // height.
    group.rows("textFontColorListWidget");
    group.check("changeTextBackgroundColorStatus", QStringLiteral("background from the list"));
    group.rows("textBackgroundColorListWidget");
    group.check("changeTextFontStatus", QStringLiteral("font from the list"));
    // Besides the colour rows, a font combo and a 76 pixel list of font rows.
    auto* fonts = group.named(new QFontComboBox(), "textFontComboBox");
    group.form()->addRow(fonts);
    group.rows("textFontListWidget", 76);
}

void add_watermark(QVBoxLayout* column) {
    Group group(column, QStringLiteral("Watermark"));
    group.check("addWatermarkStatus", QStringLiteral("watermark"));
    // The watermark file is a plain line edit; its positions counter starts at 0 like the text
    // one.
    group.line("watermarkPathLine", QStringLiteral("file"));
    group.label("watermarkPlacesAmountCounterLable", QStringLiteral("positions"),
                QStringLiteral("0"));
    // Rotation, opacity and size each use a different slider type.
    group.range<QModifiedRangeSlider_180_180>("rotateWatermarkStatus", "rotateWatermarkRangeSlider",
                                              QStringLiteral("rotation"));
    group.range<QModifiedRangeSlider1_100>("opacityWatermarkStatus", "opacityWatermarkRangeSlider",
                                           QStringLiteral("opacity"));
    group.range<QModifiedRangeSlider_100_100>(
        "changeSizeWatermarkStatus", "changeSizeWatermarkRangeSlider", QStringLiteral("size"));
}

void add_collage(QVBoxLayout* column) {
    Group group(column, QStringLiteral("Collage"));
    group.check("addCollageStatus", QStringLiteral("collage"));
    // Two labels open the collage group: the video count at 0 and the layers-made status at its
    // first text.
    group.label("collageVideosAmountCounterLable", QStringLiteral("videos"), QStringLiteral("0"));
    group.label("collageCreatedStatusLable", QStringLiteral("layers made"), QStringLiteral("Нет"));
    group.check("normalizeResolutionStatus", QStringLiteral("normalise the resolutions"));
    // Main and collage videos each get rotation, opacity and size rows; some slider names leave
    // out Collage, e.g. opacityMainVideoRangeSlider, and are used as they stand.
    group.range<QModifiedRangeSlider_180_180>("rotateCollageMainVideoStatus",
                                              "rotateCollageMainVideoRangeSlider",
                                              QStringLiteral("main: rotation"));
    group.range<QModifiedRangeSlider1_100>("opacityCollageMainVideoStatus",
                                           "opacityMainVideoRangeSlider",
                                           QStringLiteral("main: opacity"));
    group.range<QModifiedRangeSlider_100_100>("changeSizeCollageMainVideoStatus",
                                              "changeSizeMainVideoRangeSlider",
                                              QStringLiteral("main: size"));
    group.range<QModifiedRangeSlider_180_180>("rotateCollageAdditionalVideoStatus",
                                              "rotateCollageAdditionalVideoRangeSlider",
                                              QStringLiteral("collage: rotation"));
    group.range<QModifiedRangeSlider1_100>("opacityCollageAdditionalVideoStatus",
                                           "opacityAdditionalVideoRangeSlider",
                                           QStringLiteral("collage: opacity"));
    group.range<QModifiedRangeSlider_100_100>("changeSizeCollageAdditionalVideoStatus",
                                              "changeSizeAdditionalVideoRangeSlider",
                                              QStringLiteral("collage: size"));
    // The collage video also has a sound row, with no main-video counterpart.
    group.range<QModifiedRangeSlider_100_100>("addAudioCollageAdditionalVideoStatus",
                                              "addAudioAdditionalVideoRangeSlider",
                                              QStringLiteral("collage: sound"));
    // Shuffling the checkpoints is a lone check box, while speed is a status and slider row like
    // the others.
    group.check("randomizeCollageCheckpointsStatus", QStringLiteral("shuffle the checkpoints"));
    group.range<QModifiedRangeSlider_100_100>("changeCollageCheckpointsSpeedStatus",
                                              "changeCollageCheckpointsSpeedRangeSlider",
                                              QStringLiteral("speed"));
}

void add_additional_audio(QVBoxLayout* column) {
    Group group(column, QStringLiteral("Additional audio"));
    group.check("addAdditionalAudioStatus", QStringLiteral("additional audio"));
    // The files counter starts at 0; repeat, random start and length-following are plain check
    // boxes.
    group.label("addAdditionalAudioCounterLable", QStringLiteral("files"), QStringLiteral("0"));
    group.range<QModifiedRangeSlider_100_100>("changeAdditionalAudioVolumeStatus",
                                              "changeAdditionalAudioVolumeRangeSlider",
                                              QStringLiteral("volume"));
    group.check("additionalAudioRepeatedStatus", QStringLiteral("repeat"));
    group.check("additionalAudioRandomStartStatus", QStringLiteral("random start"));
    group.check("changeLengthIfVideoDoesStatus", QStringLiteral("follow the video's length"));
}

QVBoxLayout* column_of(QHBoxLayout* columns) {
    // Stretch factor 1 on every column makes the four columns share the width equally.
    auto* column = new QVBoxLayout();
    columns->addLayout(column, 1);
    return column;
}

} // namespace

std::unique_ptr<QWidget> make_settings_form() {
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("settingsForm"));
    // The row layout is installed on the form, so every column, group and control ends up owned by
    // the returned widget.
    auto* columns = new QHBoxLayout(form.get());

    // Groups go into four columns in this order; the stretch after each column's groups keeps them
    // at its top.
    QVBoxLayout* first = column_of(columns);
    add_videos_and_saving(first);
    add_output(first);
    first->addStretch();
    QVBoxLayout* second = column_of(columns);
    add_picture_and_grid(second);
    add_video_only(second);
    second->addStretch();
    QVBoxLayout* third = column_of(columns);
    add_text(third);
    add_watermark(third);
    third->addStretch();
    QVBoxLayout* fourth = column_of(columns);
    add_collage(fourth);
    add_additional_audio(fourth);
    fourth->addStretch();
    return form;
}

nlohmann::ordered_json default_settings() {
    // ordered_json keeps the keys in the order written here; each combo text is that combo's first
    // item in make_settings_form, and numbers such as amount 1, threads 1 and treshold 90 sit
    // inside the spin boxes' ranges. A literal that failed to parse would throw here.
    return nlohmann::ordered_json::parse(R"json({
      "general": {
        "videos": [],
        "saving": {"saving_folder_path": "", "amount": 1, "how_to_save": "По наборам"},
        "brightness": {"status": true, "max": 10, "min": -10},
        "contrast": {"status": true, "max": 10, "min": -10},
        "sharpness": {"status": true, "max": 10, "min": -10},
        "horizontal_flip": {"current_text": "Нет"},
        "add_grid": {
          "status": false, "max": 5, "min": 1,
          "change_color": {"status": false, "list_of_colors": []},
          "change_horizontal_size": {"status": false, "max": 200, "min": 1},
          "change_vertical_size": {"status": false, "max": 200, "min": 1}
        },
        "add_noise": {"status": false, "max": 5, "min": 1},
        "add_watermark": {
          "status": false, "watermark_path": "", "coordinates": [],
          "rotate_watermark": {"status": false, "max": 15, "min": -15},
          "change_watermark_opacity": {"status": false, "max": 35, "min": 15},
          "change_watermark_size": {"status": false, "max": 10, "min": -10}
        },
        "add_text": {
          "status": false, "text": "", "coordinates": [],
          "change_text_size": {"status": false, "max": 35, "min": 15},
          "change_text_color": {"status": false, "list_of_colors": []},
          "change_text_background_color": {"status": false, "list_of_colors": []},
          "change_text_font": {"status": false, "list_of_fonts": []}
        },
        "mainPresetStatus": {"current_text": "По умолчанию"},
        "additionalPresetStatus": {"current_text": "По умолчанию"},
        "compressionTypeComboBox": {"current_text": "По умолчанию"},
        "threads": {"amount": 1},
        "similarity_check": {"status": false, "indexVideo": false, "treshold": 90, "action": "Удалить"},
        "videoQuality": {"status": false, "points": 3},
        "FPS": {"status": false, "amount": 60},
        "add_metadata": {"current_text": "Нет"},
        "add_collage": {
          "status": false, "videos_path": [], "coordinates": [],
          "normalize_resolution": {"status": false},
          "main_video": {
            "rotate": {"status": false, "max": 15, "min": -15},
            "opacity": {"status": false, "max": 35, "min": 15},
            "size": {"status": false, "max": 10, "min": -10}
          },
          "collage_video": {
            "rotate": {"status": false, "max": 15, "min": -15},
            "opacity": {"status": false, "max": 35, "min": 15},
            "size": {"status": false, "max": 10, "min": -10},
            "audio": {"status": false, "max": 10, "min": -10}
          },
          "animation": {
            "randomize_checkpoints_sequence": {"status": false},
            "speed": {"status": false, "max": 10, "min": -10}
          }
        },
        "add_additional_audio": {
          "status": false, "files_path": [],
          "volume": {"status": false, "max": 15, "min": -15},
          "repeat": {"status": false}, "random_start": {"status": false},
          "audio_length": {"status": false}
        }
      },
      "video_only": {
        "video_length": {"status": false, "max": 10, "min": -10},
        "random_scale": {"status": false, "max": 10, "min": -10},
        "volume": {"status": true, "max": 10, "min": -10},
        "fade_in": {"status": false, "max": 3, "min": 1, "sync_audio": false}
      },
      "statistics": {"total_created_videos": 0},
      "preview": {"express": false},
      "integrations": {}
    })json");
}

nlohmann::ordered_json changed_settings(const QString& watermark, const QString& collage_video,
                                        const QString& audio) {
    // Every status key here is the opposite of default_settings' and every range differs, so a key
    // left at the default does not match. It also carries a repeated grid colour, fractional
    // points, one collage layer with and one without original_width and original_height, a
    // multi-line text with braces, non-ASCII and spaced paths and a non-empty integrations object.
    nlohmann::ordered_json settings = nlohmann::ordered_json::parse(R"json({
      "general": {
        "videos": ["/videos/first.mp4", "/videos/second clip.mov"],
        "saving": {"saving_folder_path": "/copies/набор", "amount": 3, "how_to_save": "В одну папку"},
        "brightness": {"status": false, "max": 20, "min": -5},
        "contrast": {"status": false, "max": 7, "min": -12},
        "sharpness": {"status": false, "max": 30, "min": 4},
        "horizontal_flip": {"current_text": "Случайно"},
        "add_grid": {
          "status": true, "max": 12, "min": 2,
          "change_color": {"status": true, "list_of_colors": ["#00ff00", "#1a2b3c", "#00ff00"]},
          "change_horizontal_size": {"status": true, "max": 150, "min": 20},
          "change_vertical_size": {"status": true, "max": 320, "min": 40}
        },
        "add_noise": {"status": true, "max": 25, "min": 3},
        "add_watermark": {
          "status": true, "watermark_path": "", "coordinates": [[100, 50], [160.5, 120]],
          "rotate_watermark": {"status": true, "max": 25, "min": -30},
          "change_watermark_opacity": {"status": true, "max": 80, "min": 40},
          "change_watermark_size": {"status": true, "max": 40, "min": -20}
        },
        "add_text": {
          "status": true, "text": "{Привет|Hello}\nмир", "coordinates": [[160, 120.5]],
          "change_text_size": {"status": true, "max": 44, "min": 18},
          "change_text_color": {"status": true, "list_of_colors": ["#ffffff", "#ffcc00"]},
          "change_text_background_color": {"status": true, "list_of_colors": ["#202020"]},
          "change_text_font": {"status": true, "list_of_fonts": ["DejaVu Serif", "Liberation Sans"]}
        },
        "mainPresetStatus": {"current_text": "Минимальное"},
        "additionalPresetStatus": {"current_text": "Фильм"},
        "compressionTypeComboBox": {"current_text": "Baseline L3"},
        "threads": {"amount": 4},
        "similarity_check": {"status": true, "indexVideo": true, "treshold": 75, "action": "Оставить"},
        "videoQuality": {"status": true, "points": 5},
        "FPS": {"status": true, "amount": 30},
        "add_metadata": {"current_text": "Android 13"},
        "add_collage": {
          "status": true, "videos_path": [""],
          "coordinates": [
            {"x": 40, "y": 40, "width": 400, "height": 300, "z_index": 1, "original_width": 640, "original_height": 480},
            {"x": 400, "y": 300, "width": 320, "height": 180, "z_index": 2}
          ],
          "normalize_resolution": {"status": true},
          "main_video": {
            "rotate": {"status": true, "max": 5, "min": -5},
            "opacity": {"status": true, "max": 90, "min": 60},
            "size": {"status": true, "max": 8, "min": -8}
          },
          "collage_video": {
            "rotate": {"status": true, "max": 6, "min": -4},
            "opacity": {"status": true, "max": 95, "min": 70},
            "size": {"status": true, "max": 12, "min": -6},
            "audio": {"status": true, "max": 0, "min": -20}
          },
          "animation": {
            "randomize_checkpoints_sequence": {"status": true},
            "speed": {"status": true, "max": 30, "min": -25}
          }
        },
        "add_additional_audio": {
          "status": true, "files_path": [""],
          "volume": {"status": true, "max": 20, "min": -20},
          "repeat": {"status": true}, "random_start": {"status": true},
          "audio_length": {"status": true}
        }
      },
      "video_only": {
        "video_length": {"status": true, "max": 8, "min": -6},
        "random_scale": {"status": true, "max": 9, "min": -5},
        "volume": {"status": false, "max": 12, "min": -7},
        "fade_in": {"status": true, "max": 4, "min": 2, "sync_audio": true}
      },
      "statistics": {"total_created_videos": 7},
      "preview": {"express": true},
      "integrations": {"telegram": {"chat": "@varionne", "enabled": true}}
    })json");
    // The literal has empty places for the three files, filled here from the arguments in UTF-8 by
    // toStdString; videos_path and files_path each keep exactly one entry.
    nlohmann::ordered_json& general = settings["general"];
    general["add_watermark"]["watermark_path"] = watermark.toStdString();
    general["add_collage"]["videos_path"][0] = collage_video.toStdString();
    general["add_additional_audio"]["files_path"][0] = audio.toStdString();
    return settings;
}

void RecordingImporter::create_import_batch_task(const QStringList& video_paths) {
    // Each call's list is kept whole, in call order.
    calls.append(video_paths);
    auto* list = form_->findChild<QListWidget*>(QStringLiteral("importedVideosListWidget"));
    for (const QString& path : video_paths) {
        // Each path becomes an item showing only its file name, with the full path under
        // Qt::UserRole: /videos/second clip.mov shows as second clip.mov. Items are appended
        // without checking for paths already listed.
        auto* item = new QListWidgetItem(QFileInfo(path).fileName(), list);
        item->setData(Qt::UserRole, path);
    }
}

// importer is built from form_.get(), so form_ must be declared before importer; window then
// points its ui at the form and its video_importer at the recorder, so code given window finds
// this form and records imports.
SettingsTestWindow::SettingsTestWindow() : form_(make_settings_form()), importer(form_.get()) {
    window.ui = form_.get();
    window.video_importer = &importer;
}

nlohmann::ordered_json SettingsTestWindow::read() const {
    // Reads the form's controls back into a settings dictionary, passing along the window's
    // integrations_settings.
    return settings_template::get_current_settings(window, form_.get(),
                                                   window.integrations_settings);
}

void SettingsTestWindow::apply(const nlohmann::ordered_json& settings) {
    // Writes settings into the form's controls through the same window and form that read uses, so
    // applying and then reading compares what the form kept.
    settings_template::apply_settings_to_ui(window, form_.get(), settings);
}

} // namespace test_support
