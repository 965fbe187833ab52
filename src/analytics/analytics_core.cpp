// The process-wide usage-event state: made once by the set-up, alive to the end of the process.
#include "analytics/analytics_core.h"

#include <QCoreApplication>

#include <atomic>

#include "analytics/installation_identifiers.h"
#include "analytics/usage_event_loop.h"
#include "deployment_settings.h"

namespace {

// Never deleted: a late sender on another thread must always find a live (if stopped) loop.
std::atomic<UsageEventLoop*> event_loop{nullptr};

void stop_before_the_application_ends() {
    stop_event_loop();
}

} // namespace

void initialize_analytics() {
    initialize_analytics(AnalyticsOptions());
}

void initialize_analytics(const AnalyticsOptions& options) {
    // A stored loop means the set-up has already run, so later calls return here and settle
    // nothing again.
    if (event_loop.load())
        return;
    load_deployment_settings();
    const QSslConfiguration ssl_context = platform::make_ssl_context(deployment_settings().ca_file);
    // This can block on up to two identifier calls, each bounded by options.request_timeout.
    InstallationIdentifiers identifiers =
        settle_installation_identifiers(ssl_context, options.request_timeout);
    // The loop is published only after the identifiers are settled, so senders before this point
    // find no loop and their events are dropped.
    event_loop.store(
        new UsageEventLoop(std::move(identifiers), ssl_context, options.event_request_limit));
    // The post routine runs as the application object is destroyed and stops the loop then.
    // Without an application object, nothing stops it automatically.
    if (QCoreApplication::instance())
        qAddPostRoutine(stop_before_the_application_ends);
}

void start_event_loop_thread() {
    if (UsageEventLoop* loop = event_loop.load())
        loop->start();
}

void stop_event_loop() {
    if (UsageEventLoop* loop = event_loop.load())
        loop->stop();
}

void send_analytics_event(const QString& event_name,
                          const nlohmann::ordered_json& additional_params) {
    // Before the set-up, the pointer is still null and the event is silently dropped.
    if (UsageEventLoop* loop = event_loop.load())
        loop->send(event_name, additional_params);
}

QString analytics_user_id() {
    const UsageEventLoop* loop = event_loop.load();
    // This is empty before the set-up, matching analytics_client_id.
    return loop ? loop->identifiers().user_id : QString();
}

QString analytics_client_id() {
    const UsageEventLoop* loop = event_loop.load();
    return loop ? loop->identifiers().client_id : QString();
}
