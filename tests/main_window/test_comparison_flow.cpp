// The road from the compare button to the verdict, with real FFmpeg on clips made here.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "main_window.h"
#include "similarity_detection/worker_class.h"
#include "support/core/media.h"
#include "support/gui/main_window_fixture.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

using test_support::EventRecorder;

namespace {

const QString COMPARE = QStringLiteral("Сравнить два видео");
const QString CANCEL = QStringLiteral("Прервать проверку");
const QString WAITING = QStringLiteral("Проверяем. Пожалуйста подождите...");
const QString CANCELLED = QStringLiteral("Прервано пользователем.");
constexpr int CHECK_TIMEOUT_MS = 240000;

// Folders that a fingerprint leaves in the temporary folder.
QStringList leftover_fingerprint_folders(const QString& temp) {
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
    QTemporaryDir temp;
    QString pattern;   // testsrc2, 6 s
    QString red;       // 5 s
    QString blue;      // 5 s
    QString long_clip; // long enough to be cancelled while FFmpeg works on it
    QString broken;    // not a video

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
        QVERIFY(
            test_support::make_lavfi_clip(pattern, QStringLiteral("testsrc2=s=160x120:r=25"), 6));
        QVERIFY(
            test_support::make_lavfi_clip(red, QStringLiteral("color=c=red:s=160x120:r=25"), 5));
        QVERIFY(
            test_support::make_lavfi_clip(blue, QStringLiteral("color=c=blue:s=160x120:r=25"), 5));
        QVERIFY(
            test_support::make_lavfi_clip(long_clip, QStringLiteral("testsrc2=s=96x72:r=2"), 1200));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a video\n");
    }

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
            QTest::addRow("%d", similarity) << similarity << verdict;
        }
    }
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
    void end_to_end() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, right_chosen_during_the_run);
        QFETCH(int, similarity);
        auto window = window_with(left, right);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Ui_MainWindow* ui = window->ui.get();
        EventRecorder recorder;
        const int height_before = window->height();

        QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        QVERIFY(window->comparisonProcessing);
        QVERIFY(ui->bottomFrame->isVisible());
        QTRY_COMPARE(window->height(), height_before + ui->bottomFrame->sizeHint().height());
        QCOMPARE(ui->compareTwoVideosButton->text(), CANCEL);
        QCOMPARE(ui->similarityRateResultLabel->text(), WAITING);
        QCOMPARE(ui->similarityConclusionResultLabel->text(), WAITING);
        QCOMPARE(recorder.events, QStringList{"similarity_check_started"});
        if (!right_chosen_during_the_run.isEmpty()) {
            test_support::choose_video(*window, false, right_chosen_during_the_run);
        }

        QTRY_VERIFY_WITH_TIMEOUT(!window->comparisonProcessing, CHECK_TIMEOUT_MS);
        QCOMPARE(ui->similarityRateResultLabel->text(),
                 QString::number(similarity) + QStringLiteral(" %"));
        QCOMPARE(ui->similarityConclusionResultLabel->text(),
                 MainWindow::verdict_for_similarity(similarity));
        QCOMPARE(ui->compareTwoVideosButton->text(), COMPARE);
        QVERIFY(ui->compareTwoVideosButton->isEnabled());
        QCOMPARE(recorder.events,
                 (QStringList{"similarity_check_started", "similarity_check_finished"}));
        QTRY_COMPARE(ui->comparsionProgressBar->property("progress_value").toInt(), 100);

        // A second comparison does not grow the window again.
        const int height_after_first = window->height();
        QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparisonProcessing, CHECK_TIMEOUT_MS);
        QCOMPARE(window->height(), height_after_first);
        QVERIFY(leftover_fingerprint_folders(temp.path()).isEmpty());
    }

    void failed_check_says_so() {
        auto window = window_with(broken, pattern);
        Ui_MainWindow* ui = window->ui.get();
        EventRecorder recorder;
        QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparisonProcessing, CHECK_TIMEOUT_MS);
        const QString rate = ui->similarityRateResultLabel->text();
        const QString conclusion = ui->similarityConclusionResultLabel->text();
        QVERIFY2(!rate.contains(QLatin1Char('%')), qPrintable(rate));
        QVERIFY(rate != WAITING && conclusion != WAITING);
        QVERIFY(rate.contains(QStringLiteral("не удалась")));
        QVERIFY(conclusion.contains(QStringLiteral("Не удалось сравнить видео")));
        for (int similarity = 0; similarity <= 100; similarity += 10) {
            QVERIFY(conclusion != MainWindow::verdict_for_similarity(similarity));
        }
        QCOMPARE(ui->compareTwoVideosButton->text(), COMPARE);
        QCOMPARE(recorder.events,
                 (QStringList{"similarity_check_started", "similarity_check_finished"}));
    }

    void cancel_stops_ffmpeg_and_keeps_the_event_order() {
        auto window = window_with(long_clip, pattern);
        Ui_MainWindow* ui = window->ui.get();
        EventRecorder recorder;
        QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        QVERIFY(test_support::saw_ffmpeg_child_within(60000));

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

        QTRY_VERIFY(!window->comparisonProcessing);
        QCOMPARE(ui->similarityRateResultLabel->text(), CANCELLED);
        QCOMPARE(ui->similarityConclusionResultLabel->text(), CANCELLED);
        QCOMPARE(recorder.events,
                 (QStringList{"similarity_check_started", "similarity_check_canceled",
                              "similarity_check_finished"}));
        QVERIFY(leftover_fingerprint_folders(temp.path()).isEmpty());

        // The next comparison starts afresh and shows its result.
        test_support::choose_video(*window, true, pattern);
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

    void close_during_a_run_stops_it() {
        QFETCH(bool, cancelled_first);
        auto window = window_with(long_clip, long_clip);
        window->show();
        EventRecorder recorder;
        QTest::mouseClick(window->ui->compareTwoVideosButton, Qt::LeftButton);
        QVERIFY(test_support::saw_ffmpeg_child_within(60000));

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
        window.reset();
    }

    void freed_while_running() {
        // The splash keeps the window to the end, but a window freed mid-run must not take a
        // running thread with it.
        auto window = window_with(long_clip, long_clip);
        QTest::mouseClick(window->ui->compareTwoVideosButton, Qt::LeftButton);
        QVERIFY(test_support::saw_ffmpeg_child_within(60000));
        window.reset();
        QCOMPARE(test_support::ffmpeg_children(), 0);
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestComparisonFlow)
#include "test_comparison_flow.moc"
