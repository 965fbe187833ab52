// The background loop that seals usage events and posts them to the event endpoint.
#pragma once

#include <QMutex>
#include <QSslConfiguration>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <nlohmann/json.hpp>

#include <chrono>

#include "analytics/installation_identifiers.h"

class UsageEventSender;

// Owns the usage-event thread, a QThread running its own event loop, and the sender object
// living on it. Events handed over before start() wait in the thread's queue and go out once
// it runs. Each event is one request of its own; a few are in flight at once while the others
// wait their turn, and each is given up when it has not ended `request_limit` after the running
// loop took it.
class UsageEventLoop {
public:
    UsageEventLoop(InstallationIdentifiers identifiers, QSslConfiguration ssl_context,
                   std::chrono::milliseconds request_limit);
    // Stops the loop first when it still runs: a running QThread is never destroyed.
    ~UsageEventLoop();
    UsageEventLoop(const UsageEventLoop&) = delete;
    UsageEventLoop& operator=(const UsageEventLoop&) = delete;

    // Starts the usage-event thread; later calls do nothing.
    void start();

    // Hands one event to the loop and returns at once. Any thread. Dropped after stop().
    void send(const QString& event_name, const nlohmann::ordered_json& additional_params);

    // Waits until every event handed over has been handled, however long that takes (each
    // request ends by its request limit at the latest), then stops the loop, joins the thread
    // and writes "Event loop and thread have been stopped.". Returns whether every event was
    // handled, which fails only for events held by a loop that was never started. Safe to call
    // twice, and before start(); the second call returns at once.
    bool stop();

    // Events handed over whose task has not ended yet.
    int pending_tasks() const;

    const InstallationIdentifiers& identifiers() const { return identifiers_; }

    // The JSON object posted (sealed) for one event.
    static nlohmann::ordered_json event_envelope(const InstallationIdentifiers& identifiers,
                                                 const QString& event_name,
                                                 const nlohmann::ordered_json& additional_params);

private:
    friend class UsageEventSender;
    void task_ended();

    const InstallationIdentifiers identifiers_;
    mutable QMutex mutex_;
    QWaitCondition all_handled_; // the "no pending task" signal
    int pending_tasks_ = 0;
    bool started_ = false;
    bool stopped_ = false;
    QThread thread_;
    UsageEventSender* sender_ = nullptr; // lives on thread_; deleted there when it ends
};
