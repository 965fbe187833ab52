// Usage events of the main window and its players, with a tap through which tests watch them.
#include "ui_managment/ui_functions/usage_events.h"

#include "analytics/analytics_core.h"

namespace {

std::function<void(const QString&)>& tap() {
    static std::function<void(const QString&)> instance;
    return instance;
}

} // namespace

void send_window_event(const QString& event_name) {
    if (tap()) {
        tap()(event_name);
    }
    send_analytics_event(event_name);
}

void stop_window_events() {
    if (tap()) {
        tap()(USAGE_EVENTS_STOPPED);
    }
    stop_event_loop();
}

void set_window_event_tap(std::function<void(const QString&)> new_tap) {
    tap() = std::move(new_tap);
}
