// The object on the usage-event thread that sends the usage events, a few at a time.
#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>

class UsageEventLoop;

// Requests open at once. Each one is a TLS connection of its own; a burst of events waits its
// turn here rather than opening thousands of connections, which took gigabytes and lost events
// to their limit on the way.
inline constexpr int USAGE_EVENTS_IN_FLIGHT = 4;

class UsageEventSender : public QObject {
public:
    UsageEventSender(UsageEventLoop* loop, QSslConfiguration ssl_context,
                     std::chrono::milliseconds request_limit);

    // One event's task: it waits its turn, then seals the envelope, posts it on a connection of
    // its own and drops the reply. Runs on the usage-event thread; ends the task in every case.
    void send_analytics_event_request_setup(const QString& event_name,
                                            const nlohmann::ordered_json& additional_params);

private:
    struct QueuedEvent {
        QString name;
        nlohmann::ordered_json params;
        QDeadlineTimer limit;
    };
    void start_queued();
    // False when the event ended without a request (nothing to send, or its limit has passed).
    bool post(const QueuedEvent& event);
    void finish(bool failed_to_connect);

    UsageEventLoop* loop_;
    QSslConfiguration ssl_context_;
    std::chrono::milliseconds request_limit_;
    std::deque<QueuedEvent> queue_;
    int in_flight_ = 0;
};
