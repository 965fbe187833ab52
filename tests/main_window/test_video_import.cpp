// Choosing the two videos through the panels' file dialogs.
#include <QFileDialog>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "main_window.h"
#include "support/core/media.h"
#include "support/core/time_limits.h"
#include "support/gui/main_window_fixture.h"
#include "ui_managment/ui_functions/video_importer.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"
#include "ui_managment/ui_setup/media_player_controls.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

using test_support::DialogAnswer;

// Each test builds its own window and answers its file dialogs through a DialogAnswer, then checks
// each side's path, preview page, buttons, player source and result labels.
class TestVideoImport : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString clip_a;
    QString clip_b;

private Q_SLOTS:
    // Both clips are made once for all tests, inside the temporary directory, which is removed
    // along with the test object.
    void initTestCase() {
        QVERIFY(dir.isValid());
        clip_a = dir.filePath(QStringLiteral("a.mp4"));
        clip_b = dir.filePath(QStringLiteral("b.mp4"));
        QVERIFY(
            test_support::make_lavfi_clip(clip_a, QStringLiteral("testsrc2=s=160x120:r=25"), 3));
        QVERIFY(test_support::make_lavfi_clip(clip_b, QStringLiteral("color=c=blue:s=160x120:r=25"),
                                              2));
    }

    // The answer has no files, so only the dialog's settings are checked: one existing file, a
    // video name filter, the list view and the main window as parent.
    void dialog_offers_one_existing_video() {
        auto window = test_support::make_window();
        auto answer = std::make_shared<DialogAnswer>();
        test_support::answer_dialogs(*window, answer);
        QTest::mouseClick(window->ui->importVideoLeftButton, Qt::LeftButton);
        QCOMPARE(answer->runs, 1);
        QCOMPARE(answer->last_name_filter, QStringLiteral("Videos (*.mp4 *.avi *.mov)"));
        QCOMPARE(answer->last_file_mode, int(QFileDialog::ExistingFile));
        QCOMPARE(answer->last_view_mode, int(QFileDialog::List));
        // Compared as plain addresses, so the parent must be the window itself and not one of its
        // child widgets.
        QCOMPARE(answer->last_parent, static_cast<const void*>(window.get()));
    }

    // Two ways of getting no video: files left unset so the dialog is cancelled, or an accepted
    // dialog that returns an empty list.
    void nothing_chosen_changes_nothing_data() {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("dialog cancelled") << true;
        QTest::newRow("accepted with no file") << false;
    }
    void nothing_chosen_changes_nothing() {
        QFETCH(bool, cancelled);
        auto window = test_support::make_window();
        auto answer = std::make_shared<DialogAnswer>();
        if (!cancelled) {
            answer->files = QStringList{};
        }
        test_support::answer_dialogs(*window, answer);
        QTest::mouseClick(window->ui->importVideoLeftButton, Qt::LeftButton);
        QCOMPARE(answer->runs, 1);
        // The left side stays on its import page, with the change button disabled and no source
        // given to the player.
        QVERIFY(!window->current_video_path_left);
        QCOMPARE(window->ui->videoPreviewLeftStackedWidget->currentWidget(),
                 window->ui->importVideoPreviewPageInLeftWidget);
        QVERIFY(!window->ui->changeVideoLeftButton->isEnabled());
        QVERIFY(window->media_controls->mediaPlayerLeft->source().isEmpty());
    }

    void compare_button_waits_for_both_sides() {
        auto window = test_support::make_window();
        Ui_MainWindow* ui = window->ui.get();

        // The second argument picks the side, true for left and false for right, as the path
        // checks show.
        test_support::choose_video(*window, true, clip_a);
        QCOMPARE(window->current_video_path_left, std::optional<QString>(clip_a));
        QVERIFY(!window->current_video_path_right);
        QCOMPARE(ui->videoPreviewLeftStackedWidget->currentWidget(),
                 ui->videoPreviewPageInLeftWidget);
        QCOMPARE(ui->videoPreviewRightStackedWidget->currentWidget(),
                 ui->importVideoPreviewPageInRightWidget);
        QVERIFY(ui->changeVideoLeftButton->isEnabled());
        QVERIFY(!ui->changeVideoRightButton->isEnabled());
        // One loaded side is not enough to compare.
        QVERIFY(!ui->compareTwoVideosButton->isEnabled());
        QCOMPARE(window->media_controls->mediaPlayerLeft->source(), QUrl::fromLocalFile(clip_a));

        test_support::choose_video(*window, false, clip_b);
        QCOMPARE(window->current_video_path_right, std::optional<QString>(clip_b));
        QCOMPARE(ui->videoPreviewRightStackedWidget->currentWidget(),
                 ui->videoPreviewPageInRightWidget);
        QVERIFY(ui->changeVideoRightButton->isEnabled());
        QVERIFY(ui->compareTwoVideosButton->isEnabled());
        QCOMPARE(window->media_controls->mediaPlayerRight->source(), QUrl::fromLocalFile(clip_b));

        // The change button opens the same dialog and replaces that side's video only.
        auto answer = std::make_shared<DialogAnswer>();
        // The same file may be on both sides, and the compare button stays enabled.
        answer->files = QStringList{clip_b};
        test_support::answer_dialogs(*window, answer);
        QTest::mouseClick(ui->changeVideoLeftButton, Qt::LeftButton);
        QCOMPARE(answer->runs, 1);
        QCOMPARE(window->current_video_path_left, std::optional<QString>(clip_b));
        QCOMPARE(window->media_controls->mediaPlayerLeft->source(), QUrl::fromLocalFile(clip_b));
        QVERIFY(ui->compareTwoVideosButton->isEnabled());

        // A cancelled change leaves everything, the compare button included, as it was.
        answer->files.reset();
        QTest::mouseClick(ui->changeVideoRightButton, Qt::LeftButton);
        QCOMPARE(window->current_video_path_right, std::optional<QString>(clip_b));
        QVERIFY(ui->compareTwoVideosButton->isEnabled());
    }

    // left picks the side changed afterwards; success and progress describe the finished run, and
    // a failed run stops at 25 with a rate of 0.
    void choosing_a_video_empties_the_result_data() {
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("progress");
        QTest::newRow("original after a result") << true << true << 100;
        QTest::newRow("copy after a result") << false << true << 100;
        QTest::newRow("copy after a failed run") << false << false << 25;
    }
    void choosing_a_video_empties_the_result() {
        QFETCH(bool, left);
        QFETCH(bool, success);
        QFETCH(int, progress);
        auto window = test_support::make_window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), test_support::window_limit_ms()));
        Ui_MainWindow* ui = window->ui.get();
        test_support::choose_video(*window, true, clip_a);
        test_support::choose_video(*window, false, clip_b);
        // Puts the window in the state of a shown result: the bottom frame open, the bar at
        // progress, and a verdict set by on_check_finished.
        window->show_bottom_frame_with_resize();
        window->update_progress(progress);
        window->on_check_finished(success, success ? 90 : 0);
        // The bar only reaches its value as events are processed, so it is polled instead of read
        // at once.
        QTRY_COMPARE_WITH_TIMEOUT(ui->comparsionProgressBar->progress_value(), progress,
                                  test_support::event_limit_ms());
        // Even the failed run leaves text in the rate label, so the empty labels checked below
        // come from the new choice.
        QVERIFY(!ui->similarityRateResultLabel->text().isEmpty());

        // The old verdict and its progress would stand beside a video they were not computed for.
        test_support::choose_video(*window, left, clip_b);
        QCOMPARE(left ? window->current_video_path_left : window->current_video_path_right,
                 std::optional<QString>(clip_b));
        QCOMPARE(ui->similarityRateResultLabel->text(), QString());
        QCOMPARE(ui->similarityConclusionResultLabel->text(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(ui->comparsionProgressBar->progress_value(), 0,
                                  test_support::event_limit_ms());
        // The frame stays open and compare stays enabled, because both sides still hold a video.
        QVERIFY(!ui->bottomFrame->isHidden());
        QVERIFY(ui->compareTwoVideosButton->isEnabled());
    }
};

QTEST_MAIN(TestVideoImport)
#include "test_video_import.moc"
