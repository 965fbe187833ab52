// The colour picker's entry point: one cached dialog, rebuilt only when a switch no longer
// matches it, and released while the application object still exists.
#include "ui_managment/ui_functions/color_picker/colorpicker_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <cstdio>

#include "support/gui/color_picker_runs.h"

using namespace colorpicker_dialog;

namespace {

// The record of one modal run: the dialog that was shown, getColor's return value, the red, green
// and blue field texts joined by commas as the dialog opened, and the previous-colour swatch's
// style sheet.
struct Run {
    QPointer<ColorPicker> dialog;
    PickedColor result;
    QString fields;
    QString last_swatch;
};

// The callback is registered with test_support::when_modal before getColor is called, so it can
// read the shown dialog and then accept it through accept_picker or reject it. The optional lc is
// moved into getColor as the starting colour.
Run run(std::optional<ColorTuple> lc = std::nullopt, bool accept = true) {
    Run seen;
    test_support::when_modal([&](ColorPicker& shown) {
        // QPointer reads null once the dialog object is deleted, so a dialog that a rebuild
        // replaced can be told apart from a live one.
        seen.dialog = &shown;
        seen.fields =
            shown.ui->red->text() + "," + shown.ui->green->text() + "," + shown.ui->blue->text();
        seen.last_swatch = shown.ui->lastcolor_vis->styleSheet();
        if (accept) {
            test_support::accept_picker(shown);
        } else {
            shown.reject();
        }
    });
    seen.result = getColor(std::move(lc));
    return seen;
}

// Counts top-level widgets that are ColorPicker instances. A replaced dialog that was still alive
// would push the count above one.
int live_pickers() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        count += qobject_cast<ColorPicker*>(widget) ? 1 : 0;
    }
    return count;
}

// Renders the picker's mode as the data rows spell it. For example, alpha on with the dark theme
// gives "alpha dark", and alpha off with the light theme gives "light".
QString flags_of(const ColorPicker& picker) {
    QStringList flags;
    if (picker.usingAlpha) {
        flags << "alpha";
    }
    flags << (picker.usingLightTheme ? "light" : "dark");
    return flags.join(' ');
}

} // namespace

class TestColorPickerEntry : public QObject {
    Q_OBJECT

public:
    // The dialog the last run showed; main() watches it go with the application.
    QPointer<ColorPicker> last_dialog;

private Q_SLOTS:
    // Both switches are turned on and then off before the first getColor call, and the count is
    // still zero, so the switches alone build no dialog. The first run then builds a dark form
    // without an alpha field, and the second run reuses that same object.
    void first_call_builds_the_dark_dialog() {
        useAlpha();
        useLightTheme();
        useAlpha(false);
        useLightTheme(false);
        QCOMPARE(live_pickers(), 0);
        const Run first = run();
        QVERIFY(first.dialog);
        QCOMPARE(flags_of(*first.dialog), QStringLiteral("dark"));
        QVERIFY(!first.dialog->ui->alpha);
        const Run second = run();
        QCOMPARE(second.dialog, first.dialog);
        QCOMPARE(live_pickers(), 1);
    }

    // steps holds switch calls, and any other text ("get") shows the picker. runs has one entry
    // per get: "same" if that dialog is the one seen before, otherwise "new" plus its flags. In
    // "set and set back", alpha is switched on and off before the get, so the cached dialog still
    // matches and is kept.
    void build_reuse_rebuild_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("runs");
        QTest::newRow("reuse") << QStringList{"get", "get"} << QStringList{"same", "same"};
        QTest::newRow("useAlpha() rebuilds with alpha")
            << QStringList{"alpha", "get"} << QStringList{"new alpha dark"};
        QTest::newRow("light theme off while dark")
            << QStringList{"light false", "get"} << QStringList{"same"};
        QTest::newRow("set and set back")
            << QStringList{"alpha", "alpha false", "get"} << QStringList{"same"};
        QTest::newRow("both switches, one rebuild") << QStringList{"alpha", "light", "get", "get"}
                                                    << QStringList{"new alpha light", "same"};
        QTest::newRow("light theme alone")
            << QStringList{"light", "get"} << QStringList{"new light"};
    }
    void build_reuse_rebuild() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, runs);
        useAlpha(false);
        useLightTheme(false);
        // Each row starts from a dark dialog without alpha, rejected so that no colour is picked.
        // This is the baseline the first get is compared with.
        QPointer<ColorPicker> previous = run(std::nullopt, false).dialog;
        QVERIFY(previous);
        QStringList seen;
        for (const QString& step : steps) {
            if (step == "alpha") {
                useAlpha();
            } else if (step == "alpha false") {
                useAlpha(false);
            } else if (step == "light") {
                useLightTheme();
            } else if (step == "light false") {
                useLightTheme(false);
            } else {
                const Run shown = run();
                QVERIFY(shown.dialog);
                seen << (shown.dialog == previous ? "same" : "new " + flags_of(*shown.dialog));
                // A replaced dialog is gone, never shown again.
                QCOMPARE(live_pickers(), 1);
                previous = shown.dialog;
                // Kept so that main can watch the last dialog built be destroyed together with the
                // application.
                last_dialog = shown.dialog;
            }
        }
        QCOMPARE(seen, runs);
    }

    // Rejecting returns an empty result, yet the fields showed the given colour 1,2,3. The next
    // run reuses the dialog, and its previous-colour swatch now shows rgb(1,2,3).
    void rejected_dialog_stays_cached() {
        const Run rejected = run(ColorTuple{1, 2, 3}, false);
        QVERIFY(!rejected.result);
        QCOMPARE(rejected.fields, QStringLiteral("1,2,3"));
        const Run next = run();
        QCOMPARE(next.dialog, rejected.dialog);
        QCOMPARE(next.last_swatch, QStringLiteral("background-color: rgb(1,2,3)"));
    }

    // The remembered colour lives in the dialog: a rebuild starts from black.
    void memory_starts_again_after_a_rebuild() {
        useAlpha(false);
        useLightTheme(false);
        // Accepting red returns (255.0, 0.0, 0.0), and the next swatch keeps that decimal text as
        // rgb(255.0,0.0,0.0). Switching to the light theme then forces a new dialog, whose swatch
        // is rgb(0,0,0).
        const Run picked = run(ColorTuple{255, 0, 0});
        QCOMPARE(test_support::tuple_text(*picked.result), QStringLiteral("(255.0, 0.0, 0.0)"));
        QCOMPARE(run().last_swatch, QStringLiteral("background-color: rgb(255.0,0.0,0.0)"));
        useLightTheme();
        const Run rebuilt = run();
        QVERIFY(rebuilt.dialog != picked.dialog);
        QCOMPARE(rebuilt.last_swatch, QStringLiteral("background-color: rgb(0,0,0)"));
        last_dialog = rebuilt.dialog;
    }
};

// The cached dialog must go while the application object still exists: ~QApplication
// releases it first.
int main(int argc, char** argv) {
    int status = 0;
    bool released = false;
    bool application_existed = false;
    {
        QApplication app(argc, argv);
        TestColorPickerEntry test;
        status = QTest::qExec(&test, argc, argv);
        if (test.last_dialog) {
            // The connection is made while app still exists. If the dialog dies at the closing
            // brace, the lambda records whether QCoreApplication::instance() was still set at that
            // moment. If last_dialog is already null, no connection is made and released stays
            // false.
            QObject::connect(test.last_dialog, &QObject::destroyed, [&] {
                released = true;
                application_existed = QCoreApplication::instance() != nullptr;
            });
        }
    }
    // This fails when no destruction was seen or it came after the application was gone. A
    // non-zero qExec status is returned as it is; otherwise the result is 1.
    if (!released || !application_existed) {
        std::printf("FAIL!  : the cached picker was not released while the application existed\n");
        return status != 0 ? status : 1;
    }
    std::printf("PASS   : the cached picker was released while the application existed\n");
    return status;
}

#include "test_color_picker_entry.moc"
