// Pictures of the four colour picker themes for the documentation, each showing a typed colour
// beside the previous one. Runs only under an X server with VARIONNE_SCREENSHOT_DIR set;
// tools/take_screenshots.sh does it.
#include "support/core/time_limits.h"
#include "support/gui/screenshots.h"
#include "ui_managment/ui_functions/color_picker/colorpicker_dialog.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest>

#include "support/gui/color_picker_runs.h"

using colorpicker_dialog::ColorPicker;
using colorpicker_dialog::ColorTuple;

class TestColorPickerScreenshots : public QObject {
    Q_OBJECT

    QString out;

private Q_SLOTS:
    // Runs once before any row; an empty folder name skips the whole test case, so `themes` never
    // runs without a place to save its pictures.
    void initTestCase() {
        out = test_support::screenshot_folder();
        if (out.isEmpty())
            QSKIP(test_support::no_screenshot_folder);
    }

    // Every pairing of theme and alpha gets its own file name, so no row's picture overwrites
    // another's.
    void themes_data() {
        QTest::addColumn<bool>("lightTheme");
        QTest::addColumn<bool>("useAlpha");
        QTest::addColumn<QString>("file");
        QTest::newRow("dark") << false << false << "color_picker_dark.png";
        QTest::newRow("dark with alpha") << false << true << "color_picker_dark_alpha.png";
        QTest::newRow("light") << true << false << "color_picker_light.png";
        QTest::newRow("light with alpha") << true << true << "color_picker_light_alpha.png";
    }
    void themes() {
        QFETCH(bool, lightTheme);
        QFETCH(bool, useAlpha);
        QFETCH(QString, file);
        ColorPicker picker(lightTheme, useAlpha);
        picker.move(60, 60);
        bool exposed = false;
        bool saved = false;
        // The callback runs while `getColor` holds the dialog open. It records outcomes in the
        // flags because a QVERIFY inside the lambda would only return from the lambda.
        test_support::when_modal([&](ColorPicker& shown) {
            exposed = QTest::qWaitForWindowExposed(&shown, test_support::window_limit_ms());
            shown.ui->hex->setFocus();
            // Ctrl+A selects the field's text, so the typed hex replaces it instead of being
            // appended.
            QTest::keyClick(shown.ui->hex, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(shown.ui->hex, QStringLiteral("3a86d6"));
            QTest::qWait(300);
            saved = test_support::save_widget_picture(shown, out, file);
            // Rejecting closes the dialog, which lets `getColor` return.
            shown.reject();
        });
        // The previous colour gets a fourth channel only when alpha is on.
        ColorTuple previous{232, 121, 44};
        if (useAlpha) {
            previous.push_back(80);
        }
        picker.getColor(previous);
        QVERIFY(exposed);
        QVERIFY(saved);
    }
};

QTEST_MAIN(TestColorPickerScreenshots)
#include "test_color_picker_screenshots.moc"
