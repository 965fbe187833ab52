// Usage-event requests: fire and forget, one network client per event, a console line when
// the event could not reach the server.
#include "analytics/usage_event_sender.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "analytics/usage_event_loop.h"
#include "console_line.h"
#include "deployment_settings.h"
#include "json_text.h"
#include "platform/https_call.h"
#include "user_services/encryption.h"

namespace {
// Marks a reply that the request limit, not the network, ended.
constexpr const char* timed_out_property = "varionne_timed_out";
} // namespace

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

    auto* client = new QNetworkAccessManager(this);
    QNetworkRequest request(*endpoint);
    request.setSslConfiguration(ssl_context_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = client->post(request, body);
    // The reply is never read; unread, all of its body would stay in memory until it ends.
    platform::discard_reply_body(reply);

    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    // A coarse timer may fire 5 % early: 15 s before the limit.
    deadline->setTimerType(Qt::PreciseTimer);
    connect(deadline, &QTimer::timeout, reply, [reply] {
        reply->setProperty(timed_out_property, true);
        reply->abort();
    });
    deadline->start(request_limit_);
    connect(reply, &QNetworkReply::finished, this, [this, client, reply] {
        // Any HTTP status means the event reached the server; only a missing reply is a failure
        // of the network client. A request cut off by its limit ends quietly.
        const bool timed_out = reply->property(timed_out_property).toBool();
        finish(client,
               !timed_out && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    });
}

void UsageEventSender::finish(QNetworkAccessManager* client, bool failed_to_connect) {
    if (failed_to_connect)
        write_console_line(QStringLiteral(
            "Error sending an event. Please check internet connection and try again later."));
    client->deleteLater();
    loop_->task_ended();
}
