// The road from the compare button to the verdict, with real FFmpeg on clips made here.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "main_window.h"
#include "similarity_detection/worker_class.h"
#include "support/core/media.h"
#include "support/core/time_limits.h"
#include "support/gui/main_window_fixture.h"
#include "support/gui/offscreen_screen.h"
#include "support/gui/widgets.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

using test_support::EventRecorder;

namespace {

// Texts the test matches. COMPARE is on the idle button and CANCEL on the button during a run.
// WAITING fills both result labels during a run, CANCELLED fills them after a cancel, and FAILED
// fills the rate label when a video cannot be read.
const QString COMPARE = QStringLiteral("Сравнить два видео");
const QString CANCEL = QStringLiteral("Прервать проверку");
const QString WAITING = QStringLiteral("Проверяем. Пожалуйста подождите...");
const QString CANCELLED = QStringLiteral("Прервано пользователем.");
const QString FAILED = QStringLiteral("Проверка не удалась.");
// Resource path of the icon that the header button must show while the window is maximised.
const QString NORMALIZE_ICON = QStringLiteral(":/resources/svg_icons/minimize-size-pictavo.svg");
// How long one comparison of the test clips may take.
const int CHECK_TIMEOUT_MS = test_support::time_limit_ms(240000);
// The offscreen screen of this test: the size of the screen on which the result frame was seen
// pushing a maximised window past its lower edge.
constexpr int SCREEN_WIDTH = 1600;
// window_grows_within_the_screen checks that this height equals the screen's available height
// before its rows rely on it.
constexpr int SCREEN_HEIGHT = 1000;

// The import and change buttons of both sides.
QList<QPushButton*> video_choice_buttons(Ui_MainWindow* ui) {
    // Left import, left change, right import, right change: all four must be disabled during a run
    // and enabled after it.
    return {ui->importVideoLeftButton, ui->changeVideoLeftButton, ui->importVideoRightButton,
            ui->changeVideoRightButton};
}

// Folders that a fingerprint leaves in the temporary folder.
QStringList leftover_fingerprint_folders(const QString& temp) {
    // Searches the temporary folder at every depth for directories named temp_storage_dir; an
    // empty list means no fingerprint left one behind.
    QStringList found;
    QDirIterator it(temp, {QStringLiteral("temp_storage_dir")}, QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << it.next();
    }
    return found;
}

} // namespace

class TestComparisonFlow : public QObject {
    Q_OBJECT

    QTemporaryDir clips;
    // Becomes TMPDIR for the whole test, so that leftover_fingerprint_folders searches only this
    // test's runs.
    QTemporaryDir temp;
    QString pattern;   // testsrc2, 6 s
    QString red;       // 5 s
    QString blue;      // 5 s
    QString long_clip; // long enough to be cancelled while FFmpeg works on it
    QString broken;    // not a video
    QString sound;     // audio only

    // The bool given to choose_video picks the side: true for the left video, false for the right.
    std::unique_ptr<MainWindow> window_with(const QString& left, const QString& right) {
        auto window = test_support::make_window();
        test_support::choose_video(*window, true, left);
        test_support::choose_video(*window, false, right);
        return window;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(clips.isValid());
        QVERIFY(temp.isValid());
        // Every fingerprint of this test works below a folder of its own, so that leftovers show.
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        pattern = clips.filePath(QStringLiteral("pattern.mp4"));
        red = clips.filePath(QStringLiteral("red.mp4"));
        blue = clips.filePath(QStringLiteral("blue.mp4"));
        long_clip = clips.filePath(QStringLiteral("long.mp4"));
        broken = clips.filePath(QStringLiteral("broken.mp4"));
        sound = clips.filePath(QStringLiteral("sound.mp4"));
        // The audio-only clip serves as a copy that cannot be read as video.
        QVERIFY(test_support::make_audio_only_clip(sound, 3));
        QVERIFY(
            test_support::make_lavfi_clip(pattern, QStringLiteral("testsrc2=s=160x120:r=25"), 6));
        QVERIFY(
            test_support::make_lavfi_clip(red, QStringLiteral("color=c=red:s=160x120:r=25"), 5));
        QVERIFY(
            test_support::make_lavfi_clip(blue, QStringLiteral("color=c=blue:s=160x120:r=25"), 5));
        QVERIFY(
            test_support::make_lavfi_clip(long_clip, QStringLiteral("testsrc2=s=96x72:r=2"), 1200));
        // The broken file holds one line of text and is closed when file leaves scope at the end
        // of the function.
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a video\n");
    }

    // The rows sit on the edges of each band: 100 alone, 99 to 90, 89 to 70, 69 to 50, 40 to 30,
    // and 29 and below. Values from 41 to 49 are not in the table.
    void verdicts_data() {
        QTest::addColumn<int>("similarity");
        QTest::addColumn<QString>("verdict");
        const QString same = QStringLiteral(
            "Это одно и тоже видео. Не рекомендуем загружать такие видео со своих аккаунтов.");
        const QString minimal = QStringLiteral(
            "Это одно и тоже видео. Возможно Вы внесли минимальные изменения. Можно попробовать "
            "загрузить "
            "такие видео на аккаунты в небольшем количестве - возможно будут наберать просмотры.");
        const QString likely = QStringLiteral("Скорее всего, это одно и тоже видео. Довольно много "
                                              "изменений, но уникальность видео под вопросом.");
        const QString possibly = QStringLiteral(
            "Вполне возможно, что это одно и тоже видео. Стоит отметить, что количество изменений "
            "очень "
            "большое и это могут быть два разных ролика. Такую оценку могут иметь эдиты.");
        const QString probably_different =
            QStringLiteral("Скорее всего это два разных видео. Если Вы уникализировали видео, то "
                           "это хороший результат.");
        const QString different = QStringLiteral("Это два разных видео.");
        const std::pair<int, QString> rows[] = {{100, same},
                                                {99, minimal},
                                                {90, minimal},
                                                {89, likely},
                                                {80, likely},
                                                {70, likely},
                                                {69, possibly},
                                                {60, possibly},
                                                {50, possibly},
                                                {40, probably_different},
                                                {30, probably_different},
                                                {29, different},
                                                {20, different},
                                                {10, different},
                                                {0, different}};
        for (const auto& [similarity, verdict] : rows) {
            // addRow with %d names each row after its percentage.
            QTest::addRow("%d", similarity) << similarity << verdict;
        }
    }
    // No worker runs here. The window is put in the state of a running check (processing flag set
    // and cancel text on the button), and the finish handler is then called directly with the
    // row's percentage.
    void verdicts() {
        QFETCH(int, similarity);
        QFETCH(QString, verdict);
        auto window = test_support::make_window();
        window->comparisonProcessing = true;
        window->ui->compareTwoVideosButton->setText(CANCEL);
        EventRecorder recorder;
        window->on_check_finished(true, similarity);
        QCOMPARE(window->ui->similarityRateResultLabel->text(),
                 QString::number(similarity) + QStringLiteral(" %"));
        QCOMPARE(window->ui->similarityConclusionResultLabel->text(), verdict);
        QCOMPARE(window->ui->compareTwoVideosButton->text(), COMPARE);
        QVERIFY(!window->comparisonProcessing);
        QCOMPARE(recorder.events, QStringList{"similarity_check_finished"});
    }

    // Red against blue must give exactly 10. In the third row a blue video is chosen on the right
    // while the check runs, and the result must still be 100, so the check compares the pair that
    // was chosen when it started.
    void end_to_end_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("right_chosen_during_the_run");
        QTest::addColumn<int>("similarity");
        QTest::newRow("the same clip") << pattern << pattern << QString() << 100;
        QTest::newRow("red against blue") << red << blue << QString() << 10;
        QTest::newRow("a video chosen during the run does not count")
            << pattern << pattern << blue << 100;
    }
    // The window grows by the result frame's size hint when the check starts. The started event is
    // recorded at the click, and the right video may be replaced while the check runs.
    void end_to_end() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, right_chosen_during_the_run);
        QFETCH(int, similarity);
        auto window = window_with(left, right);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), test_support::window_limit_ms()));
        Ui_MainWindow* ui = window->ui.get();
        EventRecorder recorder;
        // Measured before the click, because the click shows the bottom frame and grows the
        // window.
        const int height_before = window->height();

        QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        QVERIFY(window->comparisonProcessing);
        QVERIFY(ui->bottomFrame->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(window->height(),
                                  height_before + ui->bottomFrame->sizeHint().height(),
                                  test_support::event_limit_ms());
        QCOMPARE(ui->compareTwoVideosButton->text(), CANCEL);
        QCOMPARE(ui->similarityRateResultLabel->text(), WAITING);
        QCOMPARE(ui->similarityConclusionResultLabel->text(), WAITING);
        QCOMPARE(recorder.events, QStringList{"similarity_check_started"});
        if (!right_chosen_during_the_run.isEmpty()) {
            test_support::choose_video(*window, false, right_chosen_during_the_run);
        }

        // The check runs on a worker thread, so the test polls until the window clears its
        // processing flag.
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparisonProcessing, CHECK_TIMEOUT_MS);
        QCOMPARE(ui->similarityRateResultLabel->text(),
                 QString::number(similarity) + QStringLiteral(" %"));
        // The verdict comes from verdict_for_similarity, whose texts the verdicts test fixes row
        // by row.
        QCOMPARE(ui->similarityConclusionResultLabel->text(),
                 MainWindow::verdict_for_similarity(similarity));
        QCOMPARE(ui->compareTwoVideosButton->text(), COMPARE);
        QVERIFY(ui->compareTwoVideosButton->isEnabled());
        QCOMPARE(recorder.events,
                 (QStringList{"similarity_check_started", "similarity_check_finished"}));
        // The progress bar's property may reach 100 after the finish has been handled, so it is
        // polled as well.
        QTRY_COMPARE_WITH_TIMEOUT(ui->comparsionProgressBar->property("progress_value").toInt(),
                                  100, test_support::event_limit_ms());

        // A second comparison does not grow the window again.
        const int height_after_first = window->height();
        // The bottom frame is already visible, so this second run must leave the height as it was.
        // The folder check then covers both runs.
        QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparisonProcessing, CHECK_TIMEOUT_MS);
        QCOMPARE(window->height(), height_after_first);
        QVERIFY(leftover_fingerprint_folders(temp.path()).isEmpty());
    }

    // The conclusion names the side that could not be read, or both sides. An audio-only file
    // counts as unreadable, like text.
    void failure_names_the_unreadable_video_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("conclusion");
        const QString original = QStringLiteral(
            "Не удалось прочитать оригинальное видео: файл не открывается как видео. Загрузите "
            "другой файл и попробуйте ещё раз.");
        const QString copy = QStringLiteral(
            "Не удалось прочитать уникализированное видео: файл не открывается как видео. "
            "Загрузите другой файл и попробуйте ещё раз.");
        const QString both = QStringLiteral(
            "Не удалось прочитать ни оригинальное, ни уникализированное видео: файлы не "
            "открываются как видео. Загрузите другие файлы и попробуйте ещё раз.");
        QTest::newRow("corrupt original") << broken << pattern << original;
        QTest::newRow("corrupt copy") << pattern << broken << copy;
        QTest::newRow("audio-only copy") << red << sound << copy;
        QTest::newRow("both") << broken << sound << both;
    }
    // A failed check still ends with the finished event and restores the compare button.
    void failure_names_the_unreadable_video() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, conclusion);
        auto window = window_with(left, right);
        Ui_MainWindow* ui = window->ui.get();
        EventRecorder recorder;
        QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparisonProcessing, CHECK_TIMEOUT_MS);
        // No percentage and no verdict: either would be a wrong result.
        QCOMPARE(ui->similarityRateResultLabel->text(), FAILED);
        QCOMPARE(ui->similarityConclusionResultLabel->text(), conclusion);
        QCOMPARE(ui->compareTwoVideosButton->text(), COMPARE);
        QCOMPARE(recorder.events,
                 (QStringList{"similarity_check_started", "similarity_check_finished"}));
    }

    void video_choice_is_locked_while_a_comparison_runs_data() {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("until it finishes") << false;
        QTest::newRow("until it is cancelled") << true;
    }
    // The cancelled row uses the long clip so that the run lasts until the cancel. The other row
    // uses the short red and blue clips and is left to finish.
    void video_choice_is_locked_while_a_comparison_runs() {
        QFETCH(bool, cancelled);
        auto window = cancelled ? window_with(long_clip, pattern) : window_with(red, blue);
        Ui_MainWindow* ui = window->ui.get();
        QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        QVERIFY(window->comparisonProcessing);
        for (QPushButton* button : video_choice_buttons(ui)) {
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        }
        // A click on a change button opens no dialog, so the compared pair stays on screen.
        auto answer = std::make_shared<test_support::DialogAnswer>();
        // DialogAnswer counts in runs how often a file dialog opens and answers it with files;
        // none may open while the buttons are locked.
        answer->files = QStringList{pattern};
        test_support::answer_dialogs(*window, answer);
        QTest::mouseClick(ui->changeVideoLeftButton, Qt::LeftButton);
        QTest::mouseClick(ui->changeVideoRightButton, Qt::LeftButton);
        QCOMPARE(answer->runs, 0);

        // The cancel waits until an FFmpeg child process exists. The second click on the compare
        // button cancels, because the button shows CANCEL during a run.
        if (cancelled) {
            QVERIFY(test_support::saw_ffmpeg_child_within(test_support::time_limit_ms(60000)));
            QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparisonProcessing, CHECK_TIMEOUT_MS);
        for (QPushButton* button : video_choice_buttons(ui)) {
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        }
        // Once unlocked, the change button opens exactly one dialog, and its answer becomes the
        // right video.
        QTest::mouseClick(ui->changeVideoRightButton, Qt::LeftButton);
        QCOMPARE(answer->runs, 1);
        QCOMPARE(window->current_video_path_right, std::optional<QString>(pattern));
    }

    void full_window_keeps_its_state_data() {
        QTest::addColumn<bool>("full_screen");
        QTest::newRow("maximised") << false;
        QTest::newRow("full screen") << true;
    }
    // The maximised and full-screen states must survive a run. After that, restoring the window
    // must give it the size it would have had if the result frame had opened in the normal state.
    void full_window_keeps_its_state() {
        QFETCH(bool, full_screen);
        // The preview's height in a window whose result frame opened in the normal state.
        int preview_height_with_frame = 0;
        {
            // A separate window, destroyed at the end of this block, measures the preview height
            // with the frame open in the normal state. Its height is expected to become 609 plus
            // the frame's size hint.
            auto grown = test_support::make_window();
            grown->show();
            QVERIFY(QTest::qWaitForWindowExposed(grown.get(), test_support::window_limit_ms()));
            grown->ui->videoPreviewLeftStackedWidget->setCurrentWidget(
                grown->ui->videoPreviewPageInLeftWidget);
            grown->show_bottom_frame_with_resize();
            QTRY_COMPARE_WITH_TIMEOUT(grown->height(),
                                      609 + grown->ui->bottomFrame->sizeHint().height(),
                                      test_support::event_limit_ms());
            QTRY_VERIFY_WITH_TIMEOUT(grown->ui->videoPreviewLeft->height() > 0,
                                     test_support::event_limit_ms());
            preview_height_with_frame = grown->ui->videoPreviewLeft->height();
        }
        auto window = window_with(red, blue);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), test_support::window_limit_ms()));
        Ui_MainWindow* ui = window->ui.get();
        // The normal geometry is saved before the state changes; the restore below is checked
        // against it.
        const QRect normal = window->geometry();
        if (full_screen) {
            window->showFullScreen();
        } else {
            // The header button toggles maximise, and it is the same button that restores the
            // window further down.
            QTest::mouseClick(ui->headerChangeWindowSize, Qt::LeftButton);
        }
        // A full-screen window covers the whole screen, while a maximised one covers only the
        // available geometry.
        const QRect screen =
            full_screen ? window->screen()->geometry() : window->screen()->availableGeometry();
        QTRY_COMPARE_WITH_TIMEOUT(window->geometry(), screen, test_support::event_limit_ms());

        QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        QVERIFY(ui->bottomFrame->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparisonProcessing, CHECK_TIMEOUT_MS);
        // Showing the result frame must not resize a maximised or full-screen window; the layout
        // has to find room inside it.
        QCOMPARE(window->geometry(), screen);
        QCOMPARE(window->isMaximized(), !full_screen);
        QCOMPARE(window->isFullScreen(), full_screen);
        if (!full_screen) {
            // The icon is compared at 24 pixels with the restore icon.
            QVERIFY(
                test_support::same_icon(ui->headerChangeWindowSize->icon(), NORMALIZE_ICON, 24));
        }
        // The layout made room: the result rows lie inside the window.
        const QRect result(ui->similarityConclusionResultLabel->mapTo(window.get(), QPoint(0, 0)),
                           ui->similarityConclusionResultLabel->size());
        QVERIFY(window->rect().contains(result));
        QCOMPARE(ui->similarityRateResultLabel->text(), QStringLiteral("10 %"));

        // Restored, the window has room for the frame, as if it had opened there.
        if (full_screen) {
            window->showNormal();
        } else {
            QTest::mouseClick(ui->headerChangeWindowSize, Qt::LeftButton);
        }
        // After restoring, the top-left corner stays where it was and the height grows by the
        // frame's size hint, matching the window measured above.
        QTRY_COMPARE_WITH_TIMEOUT(
            window->geometry(),
            QRect(normal.topLeft(),
                  QSize(normal.width(), normal.height() + ui->bottomFrame->sizeHint().height())),
            test_support::event_limit_ms());
        QVERIFY(!window->isMaximized() && !window->isFullScreen());
        QTRY_COMPARE_WITH_TIMEOUT(ui->videoPreviewLeft->height(), preview_height_with_frame,
                                  test_support::event_limit_ms());
        QVERIFY(window->rect().contains(
            QRect(ui->similarityConclusionResultLabel->mapTo(window.get(), QPoint(0, 0)),
                  ui->similarityConclusionResultLabel->size())));

        // Maximised and restored again, it keeps that size.
        const QRect restored = window->geometry();
        // Maximise and restore once more. The geometry must come back to the restored one and
        // still hold 50 ms later, which catches a late resize.
        QTest::mouseClick(ui->headerChangeWindowSize, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(window->geometry(), window->screen()->availableGeometry(),
                                  test_support::event_limit_ms());
        QTest::mouseClick(ui->headerChangeWindowSize, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(window->geometry(), restored, test_support::event_limit_ms());
        QTest::qWait(50);
        QCOMPARE(window->geometry(), restored);
    }

    // With a 96-pixel frame and a 1000-pixel screen: at top 50, height 609 grows to 705 and ends
    // at 755. At top 500 it would end at 1205, so the window moves up to 1000 - 705 = 295. At
    // height 950, adding 96 gives 1046, so the window fills the screen at 1000. At 1100 it is
    // already taller than the screen and stays unchanged.
    void window_grows_within_the_screen_data() {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("expected_top");
        QTest::addColumn<int>("expected_height");
        const int frame = 96; // the result frame's size-hint height, checked below
        QTest::newRow("room below: grows by the frame") << 50 << 609 << 50 << 609 + frame;
        QTest::newRow("too low: moves up")
            << 500 << 609 << SCREEN_HEIGHT - 609 - frame << 609 + frame;
        QTest::newRow("too high: fills the screen's height") << 0 << 950 << 0 << SCREEN_HEIGHT;
        QTest::newRow("higher than the screen: unchanged") << 0 << 1100 << 0 << 1100;
    }
    // The screen height and the frame hint are checked first, because the expected values in the
    // rows are computed from them.
    void window_grows_within_the_screen() {
        QFETCH(int, top);
        QFETCH(int, height);
        QFETCH(int, expected_top);
        QFETCH(int, expected_height);
        auto window = test_support::make_window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), test_support::window_limit_ms()));
        QCOMPARE(window->screen()->availableGeometry().height(), SCREEN_HEIGHT);
        QCOMPARE(window->ui->bottomFrame->sizeHint().height(), 96);
        // The geometry is set and awaited before growing, so the resize starts from the row's top
        // and height.
        window->setGeometry(0, top, window->width(), height);
        QTRY_COMPARE_WITH_TIMEOUT(window->geometry(), QRect(0, top, window->width(), height),
                                  test_support::event_limit_ms());

        window->show_bottom_frame_with_resize();
        QTRY_COMPARE_WITH_TIMEOUT(window->geometry(),
                                  QRect(0, expected_top, window->width(), expected_height),
                                  test_support::event_limit_ms());
        QVERIFY(!window->isMaximized());
    }

    // The second click cancels the check. By the time the click returns, the worker thread has
    // finished and no FFmpeg child is left, yet comparisonProcessing stays true until the queued
    // finish is handled.
    void cancel_stops_ffmpeg_and_keeps_the_event_order() {
        auto window = window_with(long_clip, pattern);
        Ui_MainWindow* ui = window->ui.get();
        EventRecorder recorder;
        QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        QVERIFY(test_support::saw_ffmpeg_child_within(test_support::time_limit_ms(60000)));

        QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        // The worker thread has ended by the time the press returns; its finish is still queued.
        QVERIFY(window->worker->isFinished());
        QCOMPARE(test_support::ffmpeg_children(), 0);
        QCOMPARE(ui->compareTwoVideosButton->text(), COMPARE);
        QCOMPARE(ui->similarityRateResultLabel->text(), CANCELLED);
        QCOMPARE(ui->similarityConclusionResultLabel->text(), CANCELLED);
        QVERIFY(window->comparisonProcessing);
        QCOMPARE(recorder.events,
                 (QStringList{"similarity_check_started", "similarity_check_canceled"}));

        // The queued finish then clears the flag, keeps the cancelled texts and adds the finished
        // event after the canceled one.
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparisonProcessing, test_support::event_limit_ms());
        QCOMPARE(ui->similarityRateResultLabel->text(), CANCELLED);
        QCOMPARE(ui->similarityConclusionResultLabel->text(), CANCELLED);
        QCOMPARE(recorder.events,
                 (QStringList{"similarity_check_started", "similarity_check_canceled",
                              "similarity_check_finished"}));
        QVERIFY(leftover_fingerprint_folders(temp.path()).isEmpty());

        // The next comparison starts afresh and shows its result.
        test_support::choose_video(*window, true, pattern);
        // With pattern on both sides, the fresh run must clear cancel_requested and show 100 %.
        QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        QVERIFY(!window->cancel_requested);
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparisonProcessing, CHECK_TIMEOUT_MS);
        QCOMPARE(ui->similarityRateResultLabel->text(), QStringLiteral("100 %"));
    }

    void close_during_a_run_stops_it_data() {
        QTest::addColumn<bool>("cancelled_first");
        QTest::newRow("running") << false;
        // A close that comes after a cancel but before the worker's finish was handled must not
        // cancel a second time.
        QTest::newRow("cancelled, finish still queued") << true;
    }

    // Both rows must record exactly one canceled event before finished and app_closed, so a close
    // after a cancel does not cancel again. close() stops the worker and clears the processing
    // flag before it returns.
    void close_during_a_run_stops_it() {
        QFETCH(bool, cancelled_first);
        auto window = window_with(long_clip, long_clip);
        window->show();
        EventRecorder recorder;
        QTest::mouseClick(window->ui->compareTwoVideosButton, Qt::LeftButton);
        QVERIFY(test_support::saw_ffmpeg_child_within(test_support::time_limit_ms(60000)));

        if (cancelled_first) {
            window->cancel_similarity_check();
            QVERIFY(window->comparisonProcessing);
        }
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        QVERIFY(window->worker->isFinished());
        QVERIFY(!window->comparisonProcessing);
        QCOMPARE(test_support::ffmpeg_children(), 0);
        QCOMPARE(recorder.events,
                 (QStringList{"similarity_check_started", "similarity_check_canceled",
                              "similarity_check_finished", "app_closed"}));
        QVERIFY(leftover_fingerprint_folders(temp.path()).isEmpty());
        // The window is destroyed here, while the test is still running.
        window.reset();
    }

    // Destroying the window while FFmpeg is working must end every child process before the reset
    // returns. Events queued by the run are then delivered with no window left to receive them.
    void freed_while_running() {
        // The splash keeps the window to the end, but a window freed mid-run must not take a
        // running thread with it.
        auto window = window_with(long_clip, long_clip);
        QTest::mouseClick(window->ui->compareTwoVideosButton, Qt::LeftButton);
        QVERIFY(test_support::saw_ffmpeg_child_within(test_support::time_limit_ms(60000)));
        window.reset();
        QCOMPARE(test_support::ffmpeg_children(), 0);
        QCoreApplication::processEvents();
    }
};

// Runs the test on an offscreen screen of 1600 by 1000 pixels.
TEST_MAIN_ON_OFFSCREEN_SCREEN(TestComparisonFlow, SCREEN_WIDTH, SCREEN_HEIGHT)
#include "test_comparison_flow.moc"
