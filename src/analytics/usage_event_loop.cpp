// The usage-event loop's life: prepared, running, draining, stopped.
#include "analytics/usage_event_loop.h"

#include <QMutexLocker>

#include "analytics/usage_event_sender.h"
#include "console_line.h"
#include "constants.h"

UsageEventLoop::UsageEventLoop(InstallationIdentifiers identifiers, QSslConfiguration ssl_context,
                               std::chrono::milliseconds request_limit)
    : identifiers_(std::move(identifiers)) {
    thread_.setObjectName(QStringLiteral("usage events"));
    sender_ = new UsageEventSender(this, std::move(ssl_context), request_limit);
    sender_->moveToThread(&thread_);
    // The sender and its open clients are deleted on the thread itself, as it ends.
    QObject::connect(&thread_, &QThread::finished, sender_, &QObject::deleteLater);
}

UsageEventLoop::~UsageEventLoop() {
    bool was_started = false;
    {
        QMutexLocker lock(&mutex_);
        was_started = started_;
    }
    if (was_started) {
        stop();
    } else {
        // The thread never ran, so nothing else touches the sender or its queued events.
        delete sender_;
    }
}

void UsageEventLoop::start() {
    QMutexLocker lock(&mutex_);
    if (started_ || stopped_)
        return;
    started_ = true;
    thread_.start();
}

void UsageEventLoop::send(const QString& event_name,
                          const nlohmann::ordered_json& additional_params) {
    QMutexLocker lock(&mutex_);
    if (stopped_)
        return;
    ++pending_tasks_;
    UsageEventSender* sender = sender_;
    // Posted under the lock, so a stop can never delete the sender between the check and the post.
    QMetaObject::invokeMethod(
        sender,
        [sender, event_name, additional_params] {
            sender->send_analytics_event_request_setup(event_name, additional_params);
        },
        Qt::QueuedConnection);
}

bool UsageEventLoop::stop() {
    if (QThread::currentThread() == &thread_)
        return false; // the thread cannot join itself
    bool all_handled = true;
    bool was_started = false;
    {
        QMutexLocker lock(&mutex_);
        if (stopped_)
            return pending_tasks_ == 0;
        was_started = started_;
        // No bound of its own: every task ends, by its reply or by its request limit.
        while (was_started && pending_tasks_ > 0)
            all_handled_.wait(&mutex_);
        all_handled = pending_tasks_ == 0;
        stopped_ = true;
    }
    if (!was_started)
        return all_handled; // nothing runs, nothing to join
    thread_.quit();
    thread_.wait();
    write_console_line(QStringLiteral("Event loop and thread have been stopped."));
    return all_handled;
}

int UsageEventLoop::pending_tasks() const {
    QMutexLocker lock(&mutex_);
    return pending_tasks_;
}

void UsageEventLoop::task_ended() {
    QMutexLocker lock(&mutex_);
    if (--pending_tasks_ == 0)
        all_handled_.wakeAll();
}

nlohmann::ordered_json
UsageEventLoop::event_envelope(const InstallationIdentifiers& identifiers,
                               const QString& event_name,
                               const nlohmann::ordered_json& additional_params) {
    nlohmann::ordered_json params = {{"app_name", "Varionne"},
                                     {"app_version", APP_VERSION.toStdString()},
                                     {"user_id", identifiers.user_id.toStdString()}};
    if (additional_params.is_object()) {
        for (const auto& [name, value] : additional_params.items())
            params[name] = value; // an existing name keeps its place
    }
    return {{"client_id", identifiers.client_id.toStdString()},
            {"user_id", identifiers.user_id.toStdString()},
            {"events", nlohmann::ordered_json::array(
                           {{{"name", event_name.toStdString()}, {"params", params}}})}};
}
