// The pictures under docs/: where a run that takes them puts them, and how a window is saved.
#pragma once

#include <QString>

class QWidget;

namespace test_support {

// Why a picture test skips when it is not run by tools/take_screenshots.sh.
inline constexpr const char* no_screenshot_folder =
    "Set VARIONNE_SCREENSHOT_DIR and run under an X server to take the pictures.";

// The folder named by VARIONNE_SCREENSHOT_DIR when the test runs on an X server; empty otherwise.
QString screenshot_folder();

// Waits `settle_ms` for the window to be painted, then saves it as the screen shows it (frame
// and translucent parts included) as `name` in `folder`.
bool save_screen_picture(QWidget& window, const QString& folder, const QString& name,
                         int settle_ms = 400);

// Saves what the widget paints itself (QWidget::grab) as `name` in `folder`.
bool save_widget_picture(QWidget& widget, const QString& folder, const QString& name);

// Shows the window, makes it active (with no window manager under Xvfb showing does not, and
// inactive widgets keep their grey), lets it settle and saves what it paints as `name`.
bool save_active_window_picture(QWidget& window, const QString& folder, const QString& name);

} // namespace test_support
