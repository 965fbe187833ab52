// Usage events of the main window and its players, with a tap through which tests watch them.
#pragma once

#include <QString>

#include <functional>

// Hands the event to the analytics loop (fire and forget) after telling the tap, if one is set.
void send_window_event(const QString& event_name);

// Drains and stops the analytics loop; the tap hears USAGE_EVENTS_STOPPED first.
void stop_window_events();

inline const QString USAGE_EVENTS_STOPPED = QStringLiteral("<analytics loop stopped>");

// GUI thread only; an empty function removes the tap.
void set_window_event_tap(std::function<void(const QString& event_name)> tap);
