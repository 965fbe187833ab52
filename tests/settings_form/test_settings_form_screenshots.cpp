// The picture of the test settings form holding the changed dictionary (colour and font rows,
// counters, every switch flipped) for the documentation. Runs only under an X server with
// VARIONNE_SCREENSHOT_DIR set; tools/take_screenshots.sh does it.
#include "support/engine/builder_fixtures.h"
#include "support/gui/screenshots.h"
#include "support/gui/settings_form.h"

#include <QTemporaryDir>
#include <QtTest>

class TestSettingsFormScreenshots : public QObject {
    Q_OBJECT

    QString out;

private Q_SLOTS:
    void initTestCase() {
        out = test_support::screenshot_folder();
        if (out.isEmpty())
            QSKIP(test_support::no_screenshot_folder);
    }

    void form_holding_the_changed_settings() {
        QTemporaryDir media;
        test_support::BuilderClips clips;
        QVERIFY(test_support::make_builder_clips(media.path(), &clips));
        test_support::SettingsTestWindow test;
        test.apply(test_support::changed_settings(clips.watermark, clips.collage, clips.audio));
        QWidget& form = *test.form();
        form.setWindowTitle(QStringLiteral("Settings form"));
        form.move(0, 0);
        form.resize(form.sizeHint());
        QVERIFY(test_support::save_active_window_picture(form, out,
                                                         QStringLiteral("settings_form.png")));
    }
};

QTEST_MAIN(TestSettingsFormScreenshots)
#include "test_settings_form_screenshots.moc"
