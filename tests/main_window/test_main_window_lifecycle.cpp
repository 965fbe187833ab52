// The main window's construction, start-up hand-over and close sequence.
#include <QMediaPlayer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "main_window.h"
#include "similarity_detection/worker_class.h"
#include "support/core/time_limits.h"
#include "support/gui/main_window_fixture.h"
#include "ui_managment/ui_functions/usage_events.h"
#include "ui_managment/ui_setup/media_player_controls.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

using test_support::EventRecorder;

// Each slot builds its own MainWindow, and a window is shown only where closing it is being
// tested.
class TestMainWindowLifecycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void progress_then_ready_call() {
        EventRecorder recorder;
        QStringList sequence;
        recorder.on_event = [&](const QString& name) { sequence << name; };
        MainWindow* ready_window = nullptr;
        // The arguments are the version, the test-mode flag, a callback that gets the finished
        // window and a callback that gets progress values; both callbacks write into one list so
        // their relative order can be checked.
        auto window = std::make_unique<MainWindow>(
            QStringLiteral("1.0.0"), true,
            [&](MainWindow* w) {
                sequence << QStringLiteral("ready");
                ready_window = w;
            },
            [&](int value) { sequence << QString::number(value); });

        // The ready call comes from the event loop, never from inside the constructor.
        QCOMPARE(sequence, (QStringList{"58", "67", "72", "89", "app_opened", "100"}));
        QVERIFY(!window->isVisible());
        // Seven entries means the six recorded in the constructor plus "ready", which only arrives
        // once the event loop runs.
        QTRY_COMPARE_WITH_TIMEOUT(sequence.size(), 7, test_support::event_limit_ms());
        QCOMPARE(sequence.last(), QStringLiteral("ready"));
        QCOMPARE(ready_window, window.get());
        // Neither the constructor nor the ready call shows the window.
        QVERIFY(!window->isVisible());
    }

    void built_without_callbacks() {
        EventRecorder recorder;
        auto window = test_support::make_window();
        QCoreApplication::processEvents();
        QVERIFY(!window->isVisible());
        // Here the recorder is made before the window, so app_opened is captured; with null
        // callbacks, no progress value and no ready entry appears anywhere.
        QCOMPARE(recorder.events, QStringList{"app_opened"});
    }

    void start_state() {
        auto window = test_support::make_window();
        Ui_MainWindow* ui = window->ui.get();
        QVERIFY(!window->current_video_path_left);
        QVERIFY(!window->current_video_path_right);
        QVERIFY(!window->cancel_requested);
        QVERIFY(!window->comparisonProcessing);
        QVERIFY(!window->worker);
        QCOMPARE(window->APP_VERSION, QStringLiteral("1.0.0"));
        QVERIFY(window->TEST_MODE);
        QCOMPARE(ui->videoPreviewLeftStackedWidget->currentWidget(),
                 ui->importVideoPreviewPageInLeftWidget);
        QCOMPARE(ui->videoPreviewRightStackedWidget->currentWidget(),
                 ui->importVideoPreviewPageInRightWidget);
        QVERIFY(ui->bottomFrame->isHidden());
        QVERIFY(!ui->compareTwoVideosButton->isEnabled());
        QVERIFY(!ui->changeVideoLeftButton->isEnabled());
        QVERIFY(!ui->changeVideoRightButton->isEnabled());
        // Once Qt::Window is masked out, only FramelessWindowHint may remain, so no other window
        // hint is set.
        QCOMPARE(window->windowFlags() & ~Qt::Window, Qt::WindowFlags(Qt::FramelessWindowHint));
        QVERIFY(window->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(window->grips.size(), 8);
        QCOMPARE(window->resize_margin, 10);
        QVERIFY(!window->resizing);
        QVERIFY(!window->_dragging);
    }

    void close_sequence_data() {
        QTest::addColumn<bool>("test_mode");
        QTest::newRow("test mode: the analytics loop is left alone") << true;
        // The flag decides whether closing also stops the usage-event loop, and so whether
        // USAGE_EVENTS_STOPPED follows app_closed.
        QTest::newRow("shipped: the analytics loop is drained and stopped") << false;
    }
    void close_sequence() {
        QFETCH(bool, test_mode);
        auto window =
            std::make_unique<MainWindow>(QStringLiteral("1.0.0"), test_mode, nullptr, nullptr);
        window->show();
        EventRecorder recorder;
        bool players_released_before_app_closed = false;
        // The check runs inside the callback because order matters: by the time app_closed is
        // sent, both players must already be emptied and detached from their video and audio
        // outputs.
        recorder.on_event = [&](const QString& name) {
            if (name == QLatin1String("app_closed")) {
                MediaPlayerControls* m = window->media_controls.get();
                players_released_before_app_closed =
                    m->mediaPlayerLeft->source().isEmpty() &&
                    m->mediaPlayerRight->source().isEmpty() &&
                    m->mediaPlayerLeft->videoOutput() == nullptr &&
                    m->mediaPlayerRight->videoOutput() == nullptr &&
                    m->mediaPlayerLeft->audioOutput() == nullptr &&
                    m->mediaPlayerRight->audioOutput() == nullptr;
            }
        };
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        // Still false here would mean app_closed was sent before the players were released, or was
        // never sent at all.
        QVERIFY(players_released_before_app_closed);
        if (test_mode) {
            QCOMPARE(recorder.events, QStringList{"app_closed"});
        } else {
            QCOMPARE(recorder.events, (QStringList{"app_closed", USAGE_EVENTS_STOPPED}));
        }
    }

    // The exit button goes through the same close path and, in test mode, records only app_closed.
    void exit_button_closes() {
        auto window = test_support::make_window();
        window->show();
        EventRecorder recorder;
        QTest::mouseClick(window->ui->headerExitButton, Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QCOMPARE(recorder.events, QStringList{"app_closed"});
    }
};

QTEST_MAIN(TestMainWindowLifecycle)
#include "test_main_window_lifecycle.moc"
