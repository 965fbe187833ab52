// Usage-event requests: fire and forget, a connection of its own per event, a few open at once,
// a console line when the event could not reach the server.
#include "analytics/usage_event_sender.h"

#include "analytics/usage_event_loop.h"
#include "console_line.h"
#include "constants.h"
#include "deployment_settings.h"
#include "json_text.h"
#include "platform/https_call.h"
#include "platform/https_exchange.h"
#include "user_services/encryption.h"

#include <algorithm>
#include <memory>

UsageEventSender::UsageEventSender(UsageEventLoop* loop, QSslConfiguration ssl_context,
                                   std::chrono::milliseconds request_limit)
    : loop_(loop), ssl_context_(std::move(ssl_context)), request_limit_(request_limit) {}

void UsageEventSender::send_analytics_event_request_setup(
    const QString& event_name, const nlohmann::ordered_json& additional_params) {
    // The limit counts from the moment the running loop takes the event (its hand-over, or the
    // thread's start for an event handed over before it), not from the moment its request
    // starts: an event's task begins when it is handed over, and closing waits for every task,
    // so counted this way no event keeps the close waiting more than the limit after it was
    // sent, however many wait before it. An event whose limit passes in the queue is given up
    // unsent, as a request cut off by the limit is.
    queue_.push_back(
        {event_name, additional_params, QDeadlineTimer(request_limit_, Qt::PreciseTimer)});
    start_queued();
}

void UsageEventSender::start_queued() {
    while (in_flight_ < USAGE_EVENTS_IN_FLIGHT && !queue_.empty()) {
        const QueuedEvent event = std::move(queue_.front());
        queue_.pop_front();
        if (post(event))
            ++in_flight_;
        else
            loop_->task_ended();
    }
}

bool UsageEventSender::post(const QueuedEvent& event) {
    if (event.limit.hasExpired())
        return false;
    QByteArray body;
    std::optional<QUrl> endpoint;
    try {
        const nlohmann::ordered_json envelope =
            UsageEventLoop::event_envelope(loop_->identifiers(), event.name, event.params);
        endpoint = platform::decode_endpoint(deployment_settings().event_endpoint);
        body = QByteArray::fromStdString(to_json_line(encrypt_data(envelope).toStdString()));
    } catch (const std::exception&) {
        // Nothing to send (no key, a value JSON cannot carry): the event ends without a trace.
        return false;
    }
    if (!endpoint)
        return false;
    // The reply is never read, so its body is dropped as it comes and bounds nothing. Rounded up,
    // the time left never cuts the request before the limit.
    const auto time_left = std::max(
        std::chrono::milliseconds(1),
        std::chrono::ceil<std::chrono::milliseconds>(event.limit.remainingTimeAsDuration()));
    auto exchange_holder = std::make_shared<platform::HttpsExchange*>(nullptr);
    auto* exchange = new platform::HttpsExchange(
        "POST", *endpoint, body, ssl_context_, USER_AGENT(),
        {.timeout = time_left, .keep_body = false},
        [this, exchange_holder](const platform::HttpsReply& reply) {
            (*exchange_holder)->deleteLater();
            // Any HTTP status means the event reached the server; only a missing reply is a
            // failure of the network client. A request cut off by its limit ends quietly.
            finish(!reply.answered && !reply.timed_out);
        },
        this);
    *exchange_holder = exchange;
    exchange->start();
    return true;
}

void UsageEventSender::finish(bool failed_to_connect) {
    if (failed_to_connect)
        write_console_line(QStringLiteral(
            "Error sending an event. Please check internet connection and try again later."));
    --in_flight_;
    loop_->task_ended();
    start_queued();
}
