// The object on the usage-event thread that runs one request per usage event.
#pragma once

#include <QObject>
#include <QSslConfiguration>

#include <nlohmann/json.hpp>

#include <chrono>

class UsageEventLoop;

class UsageEventSender : public QObject {
public:
    UsageEventSender(UsageEventLoop* loop, QSslConfiguration ssl_context,
                     std::chrono::milliseconds request_limit);

    // One event's task: seal the envelope, post it on a connection of its own, drop the reply.
    // Runs on the usage-event thread; ends the task in every case.
    void send_analytics_event_request_setup(const QString& event_name,
                                            const nlohmann::ordered_json& additional_params);

private:
    void finish(bool failed_to_connect);

    UsageEventLoop* loop_;
    QSslConfiguration ssl_context_;
    std::chrono::milliseconds request_limit_;
};
