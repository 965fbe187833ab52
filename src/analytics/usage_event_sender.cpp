// Usage-event requests: fire and forget, a connection of its own per event, a console line when
// the event could not reach the server.
#include "analytics/usage_event_sender.h"

#include "analytics/usage_event_loop.h"
#include "console_line.h"
#include "deployment_settings.h"
#include "json_text.h"
#include "platform/https_call.h"
#include "platform/https_exchange.h"
#include "user_services/encryption.h"

#include <memory>

UsageEventSender::UsageEventSender(UsageEventLoop* loop, QSslConfiguration ssl_context,
                                   std::chrono::milliseconds request_limit)
    : loop_(loop), ssl_context_(std::move(ssl_context)), request_limit_(request_limit) {}

void UsageEventSender::send_analytics_event_request_setup(
    const QString& event_name, const nlohmann::ordered_json& additional_params) {
    QByteArray body;
    std::optional<QUrl> endpoint;
    try {
        const nlohmann::ordered_json envelope =
            UsageEventLoop::event_envelope(loop_->identifiers(), event_name, additional_params);
        endpoint = platform::decode_endpoint(deployment_settings().event_endpoint);
        body = QByteArray::fromStdString(to_json_line(encrypt_data(envelope).toStdString()));
    } catch (const std::exception&) {
        // Nothing to send (no key, a value JSON cannot carry): the event ends without a trace.
        loop_->task_ended();
        return;
    }
    if (!endpoint) {
        loop_->task_ended();
        return;
    }

    // The reply is never read, so its body is dropped as it comes and bounds nothing.
    auto exchange_holder = std::make_shared<platform::HttpsExchange*>(nullptr);
    auto* exchange = new platform::HttpsExchange(
        "POST", *endpoint, body, ssl_context_, {.timeout = request_limit_, .keep_body = false},
        [this, exchange_holder](const platform::HttpsReply& reply) {
            (*exchange_holder)->deleteLater();
            // Any HTTP status means the event reached the server; only a missing reply is a
            // failure of the network client. A request cut off by its limit ends quietly.
            finish(!reply.answered && !reply.timed_out);
        },
        this);
    *exchange_holder = exchange;
    exchange->start();
}

void UsageEventSender::finish(bool failed_to_connect) {
    if (failed_to_connect)
        write_console_line(QStringLiteral(
            "Error sending an event. Please check internet connection and try again later."));
    loop_->task_ended();
}
