// The start-up check thread: fetches the update manifest, offers a newer version, then hands over.
#pragma once

#include <QString>
#include <QVersionNumber>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "platform/https_call.h"
#include "platform/worker_thread.h"

// A dotted version such as "1.0.10": non-negative integers separated by full stops, nothing
// else. Trailing zeros are dropped, so "1.0" and "1.0.0" compare equal. No value for any
// other text.
std::optional<QVersionNumber> parse_dotted_version(const QString& text);

// True only when `candidate` is a valid dotted version strictly newer than the valid `current`.
// No value when either text is no valid version.
std::optional<bool> is_newer_version(const QString& candidate, const QString& current);

// What an update manifest offers: "version" as text (the empty text when the key is missing) and
// "description" (the empty text when missing or not text).
struct UpdateManifest {
    QString latest_version;
    QString description;
};

// The manifest in a reply: a whole reply with a status outside 400 to 599 whose body is a JSON
// object, with "version" missing or text. No value for any other reply.
std::optional<UpdateManifest> read_update_manifest(const platform::HttpsReply& reply);

// The run flag, is_running() and the catch-all around the check come from the base; any error
// on the way is a failed check.
class InitialCheckWorker : public platform::WorkerThread {
    Q_OBJECT
public:
    InitialCheckWorker(const QString& APP_VERSION, const QString& UPDATE_CHECK_URL);
    ~InitialCheckWorker() override;

    // Asks the thread to end at its next test of the flag, then waits up to 500 ms for it.
    // Also cuts short a fetch in progress and the wait for the user's answer. (The base's stop,
    // which does not wait, stays hidden behind this one.)
    void stop();

    const QString APP_VERSION;
    const QString UPDATE_CHECK_URL;
    // How long the manifest fetch may take before the check counts as failed; set before start.
    std::chrono::milliseconds request_timeout = platform::HTTPS_CALL_TIMEOUT;

    // The splash answers an offer by writing the first flag, then the second; the second is
    // written with release order and read with acquire order, so the answer is always seen whole.
    std::atomic<bool> continue_after_update_check{false};
    std::atomic<bool> update_response_received{false};

signals:
    void progress_updated(int value);
    void update_required(const QString& latest_version, const QString& description);
    void critical_error(const QString& reason);
    void startup_checks_done();
    void show_message_box(const QString& title, const QString& message);

protected:
    void work() override;
    // Shows the one failure message; the reason itself is neither shown nor written.
    void report_failure(const QString& reason) override;
    void on_stop_requested() override;

private:
    // The manifest as the server sent it, or no value when the fetch or the parse failed.
    std::optional<UpdateManifest> fetch_manifest();
    // Sleeps up to a second, or less when a stop is requested meanwhile.
    void sleep_one_second();

    std::mutex wake_mutex_;
    std::condition_variable wake_;
};
