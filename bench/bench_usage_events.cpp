// Measures a burst of usage events against the loopback TLS server: how many reach it, how long
// closing waits for them, and how much memory the burst takes at its peak.
// Run by hand: bench_usage_events [events, default 10000] [request limit in seconds, default 300]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "analytics/usage_event_loop.h"
#include "analytics/usage_event_sender.h"
#include "support/core/deployment.h"
#include "support/core/loopback_https_server.h"
#include "support/core/memory.h"

namespace {

// The kernel's high-water mark of this process's resident memory, in MiB, or why it is unknown.
QByteArray peak_resident_mib() {
    const std::optional<qint64> peak = test_support::peak_resident_bytes();
    return peak ? QByteArray::number(*peak / (1024.0 * 1024.0), 'f', 1) + " MiB"
                : QByteArray("unknown: ") + test_support::PEAK_UNKNOWN;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int events = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int limit_seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;

    test_support::LoopbackHttpsServer server([](const test_support::LoopbackHttpsServer::Request&) {
        return test_support::LoopbackHttpsServer::Response{};
    });
    if (!server.is_ready()) {
        std::fprintf(stderr, "no loopback server: %s\n", qPrintable(server.error()));
        return 1;
    }
    test_support::apply_settings(
        {test_support::test_payload_key(), server.ca_file(), {}, {}, server.url("/e")});
    const QByteArray before = peak_resident_mib();
    UsageEventLoop loop({"dXNlcg==", "client"}, platform::make_ssl_context(server.ca_file()),
                        std::chrono::seconds(limit_seconds));
    loop.start();

    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < events; ++i)
        loop.send(QStringLiteral("bench_%1").arg(i), nlohmann::ordered_json::object());
    const qint64 handed_over_ms = clock.elapsed();
    const bool all_handled = loop.stop();
    const qint64 closed_ms = clock.elapsed();

    QSet<QString> arrived;
    for (const test_support::LoopbackHttpsServer::Request& request : server.requests())
        arrived.insert(QString::fromLatin1(request.body));
    std::printf("events %d, request limit %d s, at most %d in flight\n", events, limit_seconds,
                USAGE_EVENTS_IN_FLIGHT);
    std::printf("handed over in %.3f s; closing returned after %.3f s, all handled: %s\n",
                handed_over_ms / 1000.0, closed_ms / 1000.0, all_handled ? "yes" : "no");
    std::printf("arrived %lld of %d (distinct bodies %lld), most connections at once %d\n",
                static_cast<long long>(server.requests().size()), events,
                static_cast<long long>(arrived.size()), server.peak_connections());
    std::printf("peak resident memory %s (%s before the burst)\n", peak_resident_mib().constData(),
                before.constData());
    return all_handled && server.requests().size() == events ? 0 : 1;
}
