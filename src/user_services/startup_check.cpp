// The update check on its own thread: fetch, compare, offer, wait for the answer, hand over.
#include "user_services/startup_check.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <chrono>

#include "constants.h"
#include "deployment_settings.h"
#include "platform/https_call.h"

namespace {

const QString failure_title = QStringLiteral("Ошибка");
const QString failure_message = QStringLiteral(
    "Возникла ошибка при проверке обновлений.\nПожалуйста, попробуйте открыть приложение еще раз "
    "и если ошибка повториться - сообщите в поддержку.");

} // namespace

std::optional<QVersionNumber> parse_dotted_version(const QString& text) {
    static const QRegularExpression dotted(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    if (!dotted.match(text).hasMatch())
        return std::nullopt;
    QList<int> segments;
    for (const QString& part : text.split(QLatin1Char('.'))) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (!ok) // more digits than an int holds
            return std::nullopt;
        segments << number;
    }
    return QVersionNumber(segments).normalized();
}

std::optional<bool> is_newer_version(const QString& candidate, const QString& current) {
    const auto candidate_version = parse_dotted_version(candidate);
    const auto current_version = parse_dotted_version(current);
    if (!candidate_version || !current_version)
        return std::nullopt;
    return QVersionNumber::compare(*candidate_version, *current_version) > 0;
}

InitialCheckWorker::InitialCheckWorker(const QString& app_version, const QString& update_check_url)
    : APP_VERSION(app_version), UPDATE_CHECK_URL(update_check_url) {}

InitialCheckWorker::~InitialCheckWorker() {
    // A thread object must never go while its thread still runs.
    stop_and_wait();
}

void InitialCheckWorker::stop() {
    WorkerThread::stop();
    wait(QDeadlineTimer(500));
}

void InitialCheckWorker::on_stop_requested() {
    // Taking the lock once orders the cleared flag before the wake-up: a sleep that has just
    // tested the flag is already waiting when the notification comes.
    { const std::lock_guard<std::mutex> lock(wake_mutex_); }
    wake_.notify_all();
}

void InitialCheckWorker::sleep_one_second() {
    std::unique_lock<std::mutex> lock(wake_mutex_);
    wake_.wait_for(lock, std::chrono::seconds(1), [this] { return !is_running(); });
}

void InitialCheckWorker::report_failure(const QString& /*reason*/) {
    emit show_message_box(failure_title, failure_message);
}

std::optional<UpdateManifest> read_update_manifest(const platform::HttpsReply& reply) {
    if (!reply.body || (reply.status >= 400 && reply.status <= 599))
        return std::nullopt;

    QJsonParseError parse_error;
    const QJsonDocument document = QJsonDocument::fromJson(*reply.body, &parse_error);
    if (parse_error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject manifest = document.object();
    const QJsonValue version = manifest.value(QStringLiteral("version"));
    if (!version.isUndefined() && !version.isString())
        return std::nullopt; // a number such as 1.1 is no version text
    // A description that is not text is taken as no description.
    return UpdateManifest{version.toString(),
                          manifest.value(QStringLiteral("description")).toString()};
}

std::optional<UpdateManifest> InitialCheckWorker::fetch_manifest() {
    // Only the authorities of the configured CA file are trusted; a stop request cuts the fetch
    // short, and so does the time-out. A reply cut short or longer than any manifest fails.
    return read_update_manifest(platform::blocking_https_request(
        "GET", QUrl(UPDATE_CHECK_URL), std::nullopt,
        platform::make_ssl_context(deployment_settings().ca_file), USER_AGENT(), request_timeout,
        [this] { return !is_running(); }));
}

void InitialCheckWorker::work() {
    const std::optional<UpdateManifest> manifest = fetch_manifest();
    if (!manifest) {
        if (is_running())
            report_failure(QStringLiteral("the update manifest could not be read"));
        return;
    }
    const std::optional<bool> newer = is_newer_version(manifest->latest_version, APP_VERSION);
    if (!newer) {
        report_failure(QStringLiteral("the update manifest names no valid version"));
        return;
    }
    if (*newer) {
        emit update_required(manifest->latest_version, manifest->description);
        while (!update_response_received.load(std::memory_order_acquire) && is_running()) {
            sleep_one_second();
        }
        if (!continue_after_update_check.load() || !is_running())
            return;
    }
    if (!is_running())
        return;
    emit progress_updated(50);
    emit startup_checks_done();
    emit progress_updated(98);
}
