// The colour picker under a window manager: every opening stands where the first one stood.
// A window manager places a window that states no position by its own rule, so this runs on an
// X server (tests/color_picker/CMakeLists.txt starts it under Xvfb) with openbox, which the test
// starts itself.
#include "ui_managment/ui_functions/color_picker/colorpicker_dialog.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "support/core/time_limits.h"
#include "support/gui/color_picker_runs.h"

using namespace colorpicker_dialog;

class TestColorPickerWindowManager : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QProcess openbox;

private Q_SLOTS:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Needs an X server with openbox: ctest runs it on a virtual display of its "
                  "own (tools/virtual_display.sh) where Xvfb is installed.");
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (program.isEmpty())
            QSKIP("openbox is not installed (bash tools/setup.sh test installs it).");
        QVERIFY(dir.isValid());
        // openbox runs its start-up command once it manages the screen.
        const QString ready = dir.filePath(QStringLiteral("ready"));
        openbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        openbox.start(program, {QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        QVERIFY(openbox.waitForStarted(test_support::time_limit_ms(30000)));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), test_support::time_limit_ms(30000));
    }

    void cleanupTestCase() {
        if (openbox.state() != QProcess::NotRunning) {
            openbox.terminate();
            if (!openbox.waitForFinished(10000)) {
                openbox.kill();
                openbox.waitForFinished();
            }
        }
    }

    // Six openings through the entry point, as a caller makes them: each stands on the screen
    // where the dialog places itself, about the middle, the same every time (openbox put the second
    // to sixth at the screen's top-left corner).
    void reopens_where_it_first_opened() {
        QList<QPoint> placed;
        QList<QPoint> on_screen;
        for (int opening = 0; opening < 6; ++opening) {
            bool exposed = false;
            test_support::when_modal([&](ColorPicker& shown) {
                exposed = QTest::qWaitForWindowExposed(&shown, test_support::window_limit_ms());
                // The window manager moves a window after it is shown; give it the time to.
                QTest::qWait(300);
                placed << shown.pos();
                on_screen << shown.mapToGlobal(QPoint(0, 0));
                test_support::accept_picker(shown);
            });
            QVERIFY(getColor());
            QVERIFY(exposed);
        }
        // Qt's place for a dialog without a parent: the middle of the screen, less room for a
        // frame.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(QRect(placed.first(), QSize(400, 300))));
        QVERIFY(placed.first().x() > screen.width() / 4 &&
                placed.first().y() > screen.height() / 8);
        for (int opening = 0; opening < 6; ++opening) {
            QCOMPARE(on_screen[opening], placed.first());
            QCOMPARE(placed[opening], placed.first());
        }
    }
};

QTEST_MAIN(TestColorPickerWindowManager)
#include "test_color_picker_window_manager.moc"
