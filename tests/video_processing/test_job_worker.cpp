// The job worker: one finished per run after the permit is back, callbacks by name with their
// defaults, a shared permit pool that bounds running jobs, and stops.
#include "support/core/time_limits.h"
#include "video_processing/worker_class.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace video_processing;

namespace {

// Runs `worker` to its end; the permits that were free at the moment `finished` came.
struct Outcome {
    // The number of times finished fired. Anything but 1 means the signal was lost or doubled.
    int finished_count = 0;
    bool success = false;
    bool delete_video = false;
    // Stays -1 until finished fires, so a missing signal shows up as a mismatch.
    int free_permits_at_finish = -1;
};

// Starts the worker and blocks until its thread ends, recording what finished carried. When
// permits names a shared pool, that pool is watched; otherwise the worker's own semaphore is.
Outcome run_to_end(Worker& worker, QSemaphore* permits = nullptr) {
    Outcome outcome;
    QSemaphore& watched = permits ? *permits : worker.semaphore;
    QObject::connect(
        &worker, &Worker::finished, &worker,
        [&](bool success, bool delete_video) {
            ++outcome.finished_count;
            outcome.success = success;
            outcome.delete_video = delete_video;
            outcome.free_permits_at_finish = watched.available();
        },
        Qt::DirectConnection);
    worker.start();
    // The outcome is returned only after the thread has ended, so every finished call is already
    // recorded.
    worker.wait();
    return outcome;
}

} // namespace

class TestJobWorker : public QObject {
    Q_OBJECT

private slots:
    // Each job result, including both kinds of throw, must give exactly one finished, with both
    // permits free at that moment.
    void the_outcome_comes_once_after_the_permit_is_back() {
        QFETCH(int, behaviour);
        QFETCH(bool, success);
        QFETCH(bool, delete_video);
        Worker worker(
            [behaviour](const JobCallbacks&) -> std::pair<bool, bool> {
                switch (behaviour) {
                case 0:
                    return {true, true};
                case 1:
                    return {true, false};
                case 2:
                    throw std::runtime_error("job failed");
                default:
                    // A thrown int checks that the worker also catches a throw not derived from
                    // std::exception.
                    throw 42; // no std::exception at all
                }
            },
            2);
        const Outcome outcome = run_to_end(worker);
        QCOMPARE(outcome.finished_count, 1);
        QCOMPARE(outcome.success, success);
        QCOMPARE(outcome.delete_video, delete_video);
        QCOMPARE(outcome.free_permits_at_finish, 2);
    }

    void the_outcome_comes_once_after_the_permit_is_back_data() {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("delete_video");
        QTest::newRow("true, true") << 0 << true << true;
        QTest::newRow("true, false") << 1 << true << false;
        // A throw reports neither success nor deletion.
        QTest::newRow("throws") << 2 << false << false;
        QTest::newRow("throws a non-exception") << 3 << false << false;
    }

    // With no callbacks given, progress and cell updates go out as the worker's signals, and the
    // stop callback reads the worker's run flag.
    void missing_callbacks_become_the_signals_and_the_run_flag() {
        Worker worker(
            [](const JobCallbacks& callbacks) {
                callbacks.progress_callback(40);
                callbacks.update_cell_callback(0, 1, "Создаю видео");
                callbacks.progress_callback(100);
                // The default stop callback returns true while no stop was asked, so success here
                // reports that the run flag was still set.
                return std::pair{callbacks.stop_callback(), false};
            },
            1);
        QSignalSpy progress(&worker, &Worker::progress);
        QSignalSpy cells(&worker, &Worker::update_cell);
        const Outcome outcome = run_to_end(worker);
        QCOMPARE(outcome.success, true);
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress.at(0).at(0).toInt(), 40);
        QCOMPARE(progress.at(1).at(0).toInt(), 100);
        QCOMPARE(cells.size(), 1);
        // The spy records row, column and text in the order of the signal's arguments.
        QCOMPARE(cells.at(0), QVariantList({0, 1, QString("Создаю видео")}));
    }

    void given_callbacks_replace_the_defaults() {
        QList<int> own_progress;
        QStringList own_cells;
        JobCallbacks own;
        own.progress_callback = [&](int value) { own_progress << value; };
        own.update_cell_callback = [&](int row, int column, const QString& text) {
            own_cells << QString("%1|%2|%3").arg(row).arg(column).arg(text);
        };
        // Always true, so the job sees a running state whatever the worker is told.
        own.stop_callback = [] { return true; };
        Worker worker(
            [](const JobCallbacks& callbacks) {
                callbacks.progress_callback(7);
                callbacks.update_cell_callback(3, 4, "x");
                return std::pair{callbacks.stop_callback(), true};
            },
            1, own);
        QSignalSpy progress(&worker, &Worker::progress);
        QSignalSpy cells(&worker, &Worker::update_cell);
        worker.stop(); // reaches nothing: the job asks the caller's own stop callback
        const Outcome outcome = run_to_end(worker);
        QCOMPARE(outcome.success, true);
        QCOMPARE(own_progress, QList<int>({7}));
        QCOMPARE(own_cells, QStringList({"3|4|x"}));
        // Neither signal fires when the caller's own callbacks are given.
        QCOMPARE(progress.size(), 0);
        QCOMPARE(cells.size(), 0);
    }

    // A stop before start does not skip the job: it runs once, and its stop callback already
    // answers false.
    void a_stop_before_the_start_still_runs_the_job_which_sees_it() {
        std::atomic<int> runs{0};
        Worker worker(
            [&](const JobCallbacks& callbacks) {
                ++runs;
                return std::pair{callbacks.stop_callback(), false};
            },
            0); // below 1 counts as 1: the job still gets its permit
        worker.stop();
        // A second stop changes nothing.
        worker.stop();
        QVERIFY(!worker.is_running());
        const Outcome outcome = run_to_end(worker);
        QCOMPARE(runs.load(), 1);
        QCOMPARE(outcome.finished_count, 1);
        QCOMPARE(outcome.success, false);
        QVERIFY(!worker.is_running());
        // The single permit is back after the run.
        QCOMPARE(worker.semaphore.available(), 1);
    }

    // Five workers with one permit each either share a pool of two permits or use only their own.
    void a_shared_pool_bounds_running_jobs_and_without_one_nothing_does() {
        QFETCH(bool, shared);
        constexpr int workers = 5;
        // nullptr leaves each worker with only its own semaphore.
        auto pool = shared ? std::make_shared<QSemaphore>(2) : nullptr;
        std::mutex mutex;
        std::condition_variable changed;
        int running = 0;
        int most_at_once = 0;
        int arrived = 0;
        auto job = [&](const JobCallbacks&) {
            std::unique_lock<std::mutex> lock(mutex);
            // running counts the jobs inside the lambda right now, and most_at_once keeps its
            // peak.
            most_at_once = std::max(most_at_once, ++running);
            ++arrived;
            changed.notify_all();
            // Unbounded, all five meet here; bounded, each waits a little for company that
            // cannot come.
            changed.wait_for(lock,
                             shared ? std::chrono::milliseconds(100)
                                    : test_support::time_limit(std::chrono::seconds(30)),
                             [&] { return arrived == workers; });
            // met is true only if all five jobs were inside at the same time, which a pool of two
            // cannot allow.
            const bool met = arrived == workers;
            --running;
            return std::pair{met, false};
        };
        // Each spy is made before any worker starts, so no finished emission is missed.
        std::vector<std::unique_ptr<Worker>> pool_workers;
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (int i = 0; i < workers; ++i) {
            pool_workers.push_back(std::make_unique<Worker>(job, 1, JobCallbacks{}, pool));
            spies.push_back(
                std::make_unique<QSignalSpy>(pool_workers.back().get(), &Worker::finished));
        }
        for (auto& worker : pool_workers) {
            worker->start();
        }
        for (auto& worker : pool_workers) {
            // A time-limited wait, so a deadlocked pool fails the test instead of hanging it.
            QVERIFY(worker->wait(test_support::time_limit_ms(60000)));
        }
        for (auto& spy : spies) {
            QCOMPARE(spy->size(), 1);
        }
        if (shared) {
            // At most two jobs ran together, and both pool permits are back after all five
            // finished.
            QVERIFY(most_at_once <= 2);
            QCOMPARE(pool->available(), 2);
        } else {
            // Without a pool nothing bounds the jobs, so all five meet and each reports success.
            QCOMPARE(most_at_once, workers);
            for (auto& spy : spies) {
                QCOMPARE(spy->at(0).at(0).toBool(), true);
            }
        }
    }

    void a_shared_pool_bounds_running_jobs_and_without_one_nothing_does_data() {
        QTest::addColumn<bool>("shared");
        QTest::newRow("2 shared permits") << true;
        QTest::newRow("own permits") << false;
    }

    // A pool with no permits blocks the worker before its job can start.
    void a_stop_while_waiting_for_a_permit_skips_the_job() {
        auto pool = std::make_shared<QSemaphore>(0);
        std::atomic<bool> ran{false};
        Worker worker(
            [&](const JobCallbacks&) {
                ran = true;
                return std::pair{true, true};
            },
            1, {}, pool);
        QSignalSpy finished(&worker, &Worker::finished);
        worker.start();
        QTest::qWait(250); // it waits for a permit that never comes
        // QThread's isRunning: the thread is still alive, blocked on the permit.
        QVERIFY(worker.isRunning());
        worker.stop();
        QVERIFY(worker.wait(test_support::time_limit_ms(10000)));
        QVERIFY(!ran);
        QCOMPARE(finished.size(), 1);
        // A stop while waiting for a permit reports failure without deletion, and the job never
        // runs.
        QCOMPARE(finished.at(0), QVariantList({false, false}));
        // Still 0, so the worker released nothing it had not taken.
        QCOMPARE(pool->available(), 0);
    }

    // The job loops until it sees a stop, so only the destructor's stop can end it.
    void destroying_a_running_worker_stops_it_and_waits() {
        std::atomic<bool> job_ended{false};
        auto worker = std::make_unique<Worker>(
            [&](const JobCallbacks& callbacks) {
                while (callbacks.stop_callback()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                job_ended = true;
                return std::pair{false, false};
            },
            1);
        worker->start();
        QTest::qWait(50);
        // reset destroys the worker. job_ended being set right afterwards shows that the
        // destructor stopped the job and waited for its thread.
        worker.reset();
        QVERIFY(job_ended);
    }
};

QTEST_GUILESS_MAIN(TestJobWorker)
#include "test_job_worker.moc"
