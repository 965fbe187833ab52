// Saving the pictures under docs/.
#include "support/gui/screenshots.h"
#include "support/core/time_limits.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace test_support {

QString screenshot_folder() {
    const QString folder = qEnvironmentVariable("VARIONNE_SCREENSHOT_DIR");
    // Both conditions must hold; anywhere else the empty result is the caller's cue to skip with
    // no_screenshot_folder.
    if (folder.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    return folder;
}

bool save_screen_picture(QWidget& window, const QString& folder, const QString& name,
                         int settle_ms) {
    QTest::qWait(settle_ms);
    const QRect frame = window.frameGeometry();
    // Grabs the screen area under the window's frame, so anything lying over the window is
    // captured too.
    const QPixmap picture =
        window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return picture.save(QDir(folder).filePath(name));
}

bool save_widget_picture(QWidget& widget, const QString& folder, const QString& name) {
    return widget.grab().save(QDir(folder).filePath(name));
}

bool save_active_window_picture(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    // If the window is not exposed within the limit, nothing is saved and false comes back; the
    // fixed 300 ms after activation gives the repaint time to land.
    if (!QTest::qWaitForWindowExposed(&window, window_limit_ms()))
        return false;
    QApplication::setActiveWindow(&window);
    QTest::qWait(300);
    return save_widget_picture(window, folder, name);
}

} // namespace test_support
