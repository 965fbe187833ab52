// Fixtures for the main window's tests: an event recorder, answered file dialogs and clip pairs.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MainWindow;
class QFileDialog;

namespace test_support {

// Records every usage event of the main window and its players (and the stop of the analytics
// loop, as USAGE_EVENTS_STOPPED) while it lives.
class EventRecorder {
public:
    EventRecorder();
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    QStringList events;
    // Called right after an event is recorded, e.g. to look at the window at that moment.
    std::function<void(const QString&)> on_event;
    int count(const QString& name) const { return static_cast<int>(events.count(name)); }
};

// A built main window in TEST_MODE, without callbacks.
std::unique_ptr<MainWindow> make_window();

// Makes the window's next file dialogs answer with `files` (no value: the user cancels) and
// keeps each prepared dialog's settings for a look afterwards.
struct DialogAnswer {
    std::optional<QStringList> files;
    int runs = 0;
    QString last_name_filter;
    int last_file_mode = -1;
    int last_view_mode = -1;
    const void* last_parent = nullptr;
};
void answer_dialogs(MainWindow& window, std::shared_ptr<DialogAnswer> answer);

// Chooses `path` on one side through that side's import button, as a person would.
void choose_video(MainWindow& window, bool left, const QString& path);

// The number of FFmpeg processes that are children of this process.
int ffmpeg_children();

// Waits until an FFmpeg child of this process has been seen. The crop probes live only for a
// moment, so a probe seen here may already be gone: callers must not look a second time.
bool saw_ffmpeg_child_within(int timeout_ms);

} // namespace test_support
