// Usage analytics of the program: the one-time set-up, the usage-event thread and sending events.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>

#include "platform/https_call.h"

// A usage event that has not ended this long after it was handed over is given up, sent or not.
inline constexpr std::chrono::milliseconds USAGE_EVENT_REQUEST_LIMIT = std::chrono::seconds(300);

struct AnalyticsOptions {
    // Each of the two identifier calls of the set-up, which hold the start while they wait.
    std::chrono::milliseconds request_timeout = platform::HTTPS_CALL_TIMEOUT;
    // Each usage-event request; stop_event_loop waits for the last of them, however long.
    std::chrono::milliseconds event_request_limit = USAGE_EVENT_REQUEST_LIMIT;
};

// The one-time set-up, on the main thread after the application object exists and before any
// window: reads the deployment settings, makes the TLS context, settles the installation
// identifiers (possibly two blocking calls, each bounded), and prepares the usage-event loop and
// its thread without starting it. Later calls do nothing.
void initialize_analytics();
void initialize_analytics(const AnalyticsOptions& options);

// Starts the usage-event thread. Events sent before it wait and go out once it runs.
void start_event_loop_thread();

// Waits until every event sent so far has been handled (each request ends by its limit at the
// latest), stops the loop, joins its thread and writes "Event loop and thread have been stopped.".
// Safe to call twice and without a started thread. The application object's end stops the loop too,
// so the thread never outlives it.
void stop_event_loop();

// Hands one usage event to the loop and returns at once; any thread. Entries of
// `additional_params` join "app_name", "app_version" and "user_id" in the event's params (a
// same-named entry replaces that value in place). Before the set-up and after the stop, events
// are dropped.
void send_analytics_event(
    const QString& event_name,
    const nlohmann::ordered_json& additional_params = nlohmann::ordered_json::object());

// The settled identifiers (empty before the set-up); the referral link carries the user's.
QString analytics_user_id();
QString analytics_client_id();
