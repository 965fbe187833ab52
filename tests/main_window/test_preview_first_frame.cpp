// A loaded video shows its first frame in every window state, as the screen shows it.
// The video is drawn in a window of its own that a widget grab does not see, so this runs on an
// X server (tests/main_window/CMakeLists.txt starts it under Xvfb) and reads the screen.
#include <QGuiApplication>
#include <QImage>
#include <QMediaPlayer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoWidget>
#include <QWindow>

#include "main_window.h"
#include "support/core/media.h"
#include "support/core/time_limits.h"
#include "support/gui/main_window_fixture.h"
#include "ui_managment/ui_setup/media_player_controls.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

namespace {

// Pixels of the widget's place on the screen that are clearly not black.
int lit_pixels(QWidget* widget) {
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    const QImage image = widget->screen()
                             ->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
                             .toImage();
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            lit += qGray(image.pixel(x, y)) > 40 ? 1 : 0;
        }
    }
    return lit;
}

// Xvfb has no window manager to carry out a maximise or a restore: the window asks for the
// state through its header button, and the test places it where a window manager would.
void click_size_button(MainWindow& window, const QRect& placed) {
    QTest::mouseClick(window.ui->headerChangeWindowSize, Qt::LeftButton);
    // Through the native window, as a window manager would: the widget keeps its state.
    window.windowHandle()->setGeometry(placed);
}

} // namespace

class TestPreviewFirstFrame : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString clip;

private Q_SLOTS:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Needs an X server: the video window is not seen by widget grabs.");
        QVERIFY(dir.isValid());
        clip = dir.filePath(QStringLiteral("bars.mp4"));
        // A picture that is bright nearly everywhere.
        QVERIFY(test_support::make_lavfi_clip(clip, QStringLiteral("smptebars=s=640x360:r=25"), 4));
    }

    void first_frame_in_every_state_data() {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("restore_after_loading");
        QTest::newRow("normal window") << false << false;
        QTest::newRow("maximised window") << true << false;
        QTest::newRow("restored after loading maximised") << true << true;
    }
    void first_frame_in_every_state() {
        QFETCH(bool, maximised);
        QFETCH(bool, restore_after_loading);
        auto window = test_support::make_window();
        window->move(40, 40);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), test_support::window_limit_ms()));
        const QRect normal = window->geometry();
        const QRect screen = window->screen()->availableGeometry();
        QVERIFY(screen.width() >= 1920 && screen.height() >= 1080);
        if (maximised) {
            click_size_button(*window, screen);
            QVERIFY(window->isMaximized());
            QTRY_COMPARE_WITH_TIMEOUT(window->geometry(), screen, test_support::event_limit_ms());
        }
        QWidget* preview = window->ui->videoPreviewLeft;
        QMediaPlayer* player = window->media_controls->mediaPlayerLeft;
        // The picture is 480 by 270 within the preview; most of it must be on the screen.
        const int enough = 480 * 270 / 2;

        // Each load stands on its own: the picture must come every time, not now and then.
        for (int load = 0; load < 3; ++load) {
            test_support::choose_video(*window, true, clip);
            QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PausedState,
                                      test_support::time_limit_ms(20000));
            QTRY_VERIFY2_WITH_TIMEOUT(lit_pixels(preview) > enough,
                                      qPrintable(QStringLiteral("load %1").arg(load)), 10000);
            QVERIFY(player->position() < 200);
        }
        if (restore_after_loading) {
            click_size_button(*window, normal);
            QVERIFY(!window->isMaximized());
            QTRY_COMPARE_WITH_TIMEOUT(window->geometry(), normal, test_support::event_limit_ms());
            QTRY_VERIFY_WITH_TIMEOUT(lit_pixels(preview) > enough,
                                     test_support::time_limit_ms(10000));
            // Still there once everything has settled, and still paused.
            QTest::qWait(1000);
            QVERIFY(lit_pixels(preview) > enough);
        }
        QCOMPARE(player->playbackState(), QMediaPlayer::PausedState);
    }
};

QTEST_MAIN(TestPreviewFirstFrame)
#include "test_preview_first_frame.moc"
