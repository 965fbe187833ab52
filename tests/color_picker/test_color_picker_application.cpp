// The colour picker with no application object makes (and keeps) a QApplication before its
// dialog base exists; under another kind of application object it refuses clearly, also to the
// colour list's add action.
#include "ui_managment/ui_functions/color_picker/colorpicker_dialog.h"

#include "support/core/time_limits.h"
#include "ui_managment/ui_functions/color_picker/colorpicker_core.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <cstring>

using namespace colorpicker_dialog;

namespace {

QString program;

// Run as a child of the test: a QGuiApplication, then a picker, built directly and through the
// colour list's add action. Prints each refusal.
int refuse_under_gui_application(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    try {
        ColorPicker picker;
        std::printf("built\n");
        return 1;
    } catch (const platform::Error& error) {
        std::printf("refused: %s\n", error.what());
    }
    try {
        // The list widget is never reached: no widget can exist here.
        colorpicker_core::ColorManager manager(nullptr);
        manager.open_color_dialog();
        std::printf("added\n");
        return 1;
    } catch (const platform::Error& error) {
        std::printf("list refused: %s\n", error.what());
    }
    return 0;
}

} // namespace

class TestColorPickerApplication : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void makes_and_keeps_its_application() {
        QVERIFY(!QCoreApplication::instance());
        {
            ColorPicker picker;
            auto* made = qobject_cast<QApplication*>(QCoreApplication::instance());
            QVERIFY(made);
            QCOMPARE(picker.app, made);
            QCOMPARE(QCoreApplication::arguments(), QStringList{QStringLiteral("Varionne")});
        }
        // A second dialog finds the kept one and makes none.
        QCoreApplication* kept = QCoreApplication::instance();
        QVERIFY(kept);
        ColorPicker again(true, true);
        QCOMPARE(again.app, kept);
        QCOMPARE(QCoreApplication::instance(), kept);
    }

    void refuses_another_kind_of_application() {
        QProcess child;
        child.start(program, {QStringLiteral("--gui-application")});
        QVERIFY(child.waitForFinished(test_support::time_limit_ms(60000)));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        QCOMPARE(child.exitCode(), 0);
        const QString refusal = "refused: The colour picker needs a QApplication; the running "
                                "application object is a QGuiApplication.\n";
        QCOMPARE(output, refusal + "list " + refusal);
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--gui-application") == 0) {
        return refuse_under_gui_application(argc, argv);
    }
    program = QString::fromLocal8Bit(argv[0]);
    TestColorPickerApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_color_picker_application.moc"
