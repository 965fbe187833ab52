// The wiring of the main form's buttons and the referral link.
#include <QDesktopServices>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include "analytics/analytics_core.h"
#include "main_window.h"
#include "support/core/media.h"
#include "support/core/time_limits.h"
#include "support/gui/main_window_fixture.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

using test_support::DialogAnswer;
using test_support::EventRecorder;

// Every https link the window opens is caught by open_url and kept in opened instead of going to a
// browser, so the tests can count the links and check them next to the events the recorder saw.
class TestSignalsSetup : public QObject {
    Q_OBJECT

    QList<QUrl> opened;
    QTemporaryDir dir;

public Q_SLOTS:
    // QDesktopServices calls this by name for each https URL opened, so it must stay a slot with
    // this exact name and signature.
    void open_url(const QUrl& url) { opened << url; }

private Q_SLOTS:
    void initTestCase() {
        // Set before any window exists, because the referral checks below expect this host in the
        // link.
        qputenv("VARIONNE_SERVER_HOST", "www.example.test");
        // From here on, opening any https URL calls open_url on this object instead of an outside
        // handler.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open_url");
        QVERIFY(dir.isValid());
    }
    // Removes the handler so nothing calls this object after it is gone.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    // Runs before each test function, so every case starts with no opened links.
    void init() { opened.clear(); }

    void each_button_runs_its_handler_once() {
        const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(test_support::make_lavfi_clip(clip, QStringLiteral("color=c=red:s=64x48:r=5"), 2));
        auto window = test_support::make_window();
        window->show();
        Ui_MainWindow* ui = window->ui.get();
        EventRecorder recorder;
        auto answer = std::make_shared<DialogAnswer>();
        answer->files = QStringList{clip};
        // Each import or change click opens one dialog, as the runs counts show, and gets the clip
        // as its answer.
        test_support::answer_dialogs(*window, answer);

        QTest::mouseClick(ui->importVideoLeftButton, Qt::LeftButton);
        QCOMPARE(answer->runs, 1);
        QVERIFY(window->current_video_path_left && !window->current_video_path_right);
        QTest::mouseClick(ui->changeVideoLeftButton, Qt::LeftButton);
        QCOMPARE(answer->runs, 2);
        QVERIFY(!window->current_video_path_right);
        QTest::mouseClick(ui->importVideoRightButton, Qt::LeftButton);
        QCOMPARE(answer->runs, 3);
        QVERIFY(window->current_video_path_right);
        // Clearing the right path first shows that the change button fills it by itself, not an
        // earlier import.
        window->current_video_path_right.reset();
        QTest::mouseClick(ui->changeVideoRightButton, Qt::LeftButton);
        QCOMPARE(answer->runs, 4);
        QVERIFY(window->current_video_path_right);

        QTest::mouseClick(ui->compareTwoVideosButton, Qt::LeftButton);
        QCOMPARE(recorder.count("similarity_check_started"), 1);
        // The comparison must end before the next clicks, or its finished event would not come
        // before the referral event in the list checked at the end.
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparisonProcessing,
                                 test_support::time_limit_ms(120000));

        QTest::mouseClick(ui->SorlennReferralPushButton, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        // The window starts in its normal state, so this click maximises it, which is recorded as
        // window_maximized.
        QTest::mouseClick(ui->headerChangeWindowSize, Qt::LeftButton);
        QTest::mouseClick(ui->headerMinimizeToTaskbarButton, Qt::LeftButton);
        QTest::mouseClick(ui->headerExitButton, Qt::LeftButton);
        QVERIFY(!window->isVisible());

        // Exact list and order: the import and change clicks record no events, and each other
        // button records one.
        QCOMPARE(recorder.events,
                 (QStringList{"similarity_check_started", "similarity_check_finished",
                              "referral_button_clicked", "window_maximized",
                              "window_minimized_to_taskbar", "app_closed"}));
    }

    void referral_link_opens_each_time() {
        auto window = test_support::make_window();
        EventRecorder recorder;
        QTest::mouseClick(window->ui->SorlennReferralPushButton, Qt::LeftButton);
        QTest::mouseClick(window->ui->SorlennReferralPushButton, Qt::LeftButton);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(recorder.events,
                 (QStringList{"referral_button_clicked", "referral_button_clicked"}));
        // The link carries the identifier from analytics_user_id, on the host set in initTestCase,
        // over https with the root path.
        QCOMPARE(opened.at(0), MainWindow::referral_url(analytics_user_id()));
        QCOMPARE(opened.at(0).host(), QStringLiteral("www.example.test"));
        QCOMPARE(opened.at(0).scheme(), QStringLiteral("https"));
        QCOMPARE(opened.at(0).path(), QStringLiteral("/"));
    }

    // Identifiers with characters that have a meaning in a query: plus, slash, equals, blank,
    // ampersand, and a percent sequence that must stay literal.
    void referral_query_keeps_the_identifier_data() {
        QTest::addColumn<QString>("user_id");
        QTest::newRow("plain") << "42";
        QTest::newRow("plus, slash and equals") << "a+b/c==";
        QTest::newRow("blank, ampersand, percent") << "x y&z%20";
    }
    void referral_query_keeps_the_identifier() {
        QFETCH(QString, user_id);
        const QUrl url = MainWindow::referral_url(user_id);
        const QUrlQuery query(url);
        // Once fully decoded, the items must give back the identifier unchanged, followed by the
        // three fixed tracking fields in this order.
        const QList<std::pair<QString, QString>> items = query.queryItems(QUrl::FullyDecoded);
        QCOMPARE(items, (QList<std::pair<QString, QString>>{
                            {"user_id", user_id},
                            {"utm_source", "from_Varionne_app"},
                            {"utm_medium", "main_ui_menu"},
                            {"utm_campaign", "click_on_refferal_button"}}));
        // As the server reads it: "+" would become a blank, so nothing of the identifier stays raw.
        const QByteArray encoded = url.toEncoded();
        QVERIFY2(!encoded.contains('+'), encoded.constData());
        // The identifier is written as QUrl::toPercentEncoding gives it, e.g. "a+b/c==" as
        // "a%2Bb%2Fc%3D%3D" and "x y&z%20" as "x%20y%26z%2520", and it comes first, right before
        // utm_source.
        QVERIFY(encoded.contains("user_id=" + QUrl::toPercentEncoding(user_id) + "&utm_source="));
    }
};

QTEST_MAIN(TestSignalsSetup)
#include "test_signals_setup.moc"
