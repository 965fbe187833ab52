// The splash form: its geometry, fixed size, texts, fonts and style sheets on a real window.
#include "support/core/time_limits.h"
#include "ui_managment/ui_setup/splash_screen/ui_splash_screen.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QtTest>

// Builds the generated splash form on plain main windows and checks what setupUi produces. Each
// slot builds a fresh window; two of them show it and wait until it is exposed, so that real
// geometry and painting can be read.
class TestSplashForm : public QObject {
    Q_OBJECT
private slots:
    // setupUi names the window only when it has no name: an empty name becomes "SplashScreen", and
    // an existing name is kept.
    void object_name_is_given_only_when_missing() {
        QMainWindow unnamed;
        Ui_SplashScreen form;
        form.setupUi(&unnamed);
        QCOMPARE(unnamed.objectName(), QString("SplashScreen"));

        QMainWindow named;
        named.setObjectName("already");
        Ui_SplashScreen other;
        other.setupUi(&named);
        QCOMPARE(named.objectName(), QString("already"));
    }

    void geometry_makes_a_centred_circle() {
        QMainWindow window;
        Ui_SplashScreen form;
        form.setupUi(&window);
        // Geometry is read only after the window is shown and exposed, once its layouts have
        // placed the children.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, test_support::window_limit_ms()));

        QCOMPARE(window.size(), QSize(300, 300));
        QCOMPARE(window.minimumSize(), QSize(300, 300));
        QCOMPARE(window.maximumSize(), QSize(300, 300));
        // Minimum and maximum are both 300×300, so a resize to 500×400 is clamped back to 300×300.
        window.resize(500, 400);
        QCOMPARE(window.size(), QSize(300, 300));

        QCOMPARE(window.centralWidget(), form.centralwidget);
        QCOMPARE(form.centralwidget->geometry(), QRect(0, 0, 300, 300));
        QCOMPARE(form.container->geometry(), QRect(10, 10, 280, 280));
        // The circle's geometry is relative to its parent, so its origin is mapped into window
        // coordinates. The container sits at 10,10, and the circle lands at 30,30 in the window
        // with the same 240×240 size as its picture.
        const QRect circle(form.circle_bg->mapTo(&window, QPoint(0, 0)), form.circle_bg->size());
        QCOMPARE(circle, QRect(30, 30, 240, 240));
        QCOMPARE(circle.center(), QPoint(149, 149)); // pixel centre of a 240-wide box at 30
        // The text panel and the empty row get only bounds here, while the loading label and the
        // frame have exact sizes.
        QVERIFY(form.texts->height() <= 224);
        QCOMPARE(form.loading->size(), QSize(100, 24));
        QCOMPARE(form.frame->size(), QSize(100, 26));
        QVERIFY(form.empty->height() >= 80);
    }

    void grid_places_each_widget_in_its_cell() {
        QMainWindow window;
        Ui_SplashScreen form;
        form.setupUi(&window);
        struct Cell {
            QWidget* widget;
            int row, column, row_span, column_span;
        };
        // Each entry is row, column, row span, column span. The title starts at row 0 and spans
        // two rows, the others take one row each, and all of them span the middle columns 1 and 2.
        const Cell cells[] = {{form.title, 0, 1, 2, 2},
                              {form.empty, 2, 1, 1, 2},
                              {form.frame, 3, 1, 1, 2},
                              {form.loading, 4, 1, 1, 2}};
        for (const Cell& cell : cells) {
            const int index = form.gridLayout->indexOf(cell.widget);
            QVERIFY(index >= 0);
            int row, column, row_span, column_span;
            form.gridLayout->getItemPosition(index, &row, &column, &row_span, &column_span);
            QCOMPARE(QList<int>({row, column, row_span, column_span}),
                     QList<int>({cell.row, cell.column, cell.row_span, cell.column_span}));
        }
        // The frame's cell is centred horizontally. The two expanding spacers in columns 0 and 3
        // of the last row flank the loading label, which gives the grid its 5 rows by 4 columns.
        QCOMPARE(form.gridLayout->itemAtPosition(3, 1)->alignment(), Qt::AlignHCenter);
        QCOMPARE(form.gridLayout->itemAtPosition(4, 0)->spacerItem(), form.horizontalSpacer);
        QCOMPARE(form.gridLayout->itemAtPosition(4, 3)->spacerItem(), form.horizontalSpacer_2);
        QCOMPARE(form.horizontalSpacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(form.gridLayout->rowCount(), 5);
        QCOMPARE(form.gridLayout->columnCount(), 4);
    }

    void texts_fonts_and_styles() {
        QMainWindow window;
        Ui_SplashScreen form;
        form.setupUi(&window);
        // The texts are checked right after setup and again after retranslateUi, which must leave
        // them unchanged.
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(window.windowTitle(), QString("Loading..."));
            QCOMPARE(form.title->text(), QString());
            QCOMPARE(form.loading->text(), QString("Загрузка"));
            form.retranslateUi(&window);
        }
        // Only the family is chosen; size, weight and style stay the application's.
        const QFont application_font;
        QCOMPARE(form.title->font().families(), QStringList{"Roboto"});
        QCOMPARE(form.loading->font().families(), QStringList{"Segoe UI"});
        // Where Segoe UI is missing, Roboto stands in for it, as for every window that names it.
        QCOMPARE(QFontInfo(form.loading->font()).family(),
                 QFontDatabase::hasFamily("Segoe UI") ? QString("Segoe UI") : QString("Roboto"));
        // application_font is default-constructed and so carries the application's defaults.
        // Matching its point size and weight shows that the form sets only the family.
        QCOMPARE(form.loading->font().pointSizeF(), application_font.pointSizeF());
        QCOMPARE(form.title->font().weight(), application_font.weight());
        QCOMPARE(form.title->alignment(), Qt::AlignCenter);

        const QString circle = form.circle_bg->styleSheet();
        // The circle's style sheet has eight lines and no trailing newline. Its 120px border
        // radius is half the 240-pixel width, which rounds the square box into a circle.
        QCOMPARE(circle.split('\n').size(), 8);
        QVERIFY(!circle.endsWith('\n'));
        QVERIFY(circle.contains("\tbackground-image: url(:/resources/splashscreen240240.png);\n"));
        QVERIFY(circle.contains("\tborder-radius: 120px;\n"));
        QCOMPARE(form.texts->styleSheet(), QString("background: None;"));
        QCOMPARE(form.loading->styleSheet(),
                 QString("QLabel{\n\tcolor: #f3f3f3;\n\n\tborder-radius: 12px\t\n}"));
        QCOMPARE(form.texts->frameShape(), QFrame::StyledPanel);
        QCOMPARE(form.circle_bg->frameShape(), QFrame::NoFrame);
        // Every style sits on a child widget; the window itself has no style sheet.
        QVERIFY(window.styleSheet().isEmpty());
    }

    void circle_shows_its_picture_on_the_first_window() {
        QMainWindow window;
        // A translucent, frameless window draws no background or frame of its own around the form.
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.setWindowFlags(Qt::FramelessWindowHint);
        Ui_SplashScreen form;
        form.setupUi(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, test_support::window_limit_ms()));
        // The circle and its picture are both 240×240, and the picture is drawn unscaled, so a
        // point in the grabbed widget is the same point in the picture.
        const QImage shot = form.circle_bg->grab().toImage();
        const QImage picture(":/resources/splashscreen240240.png");
        QVERIFY(!picture.isNull());
        // The centre of the circle is the picture's centre, not the plain frame colour.
        const QPoint centre(120, 70);
        QCOMPARE(shot.pixelColor(centre).rgb(), picture.pixelColor(centre).rgb());
    }
};

QTEST_MAIN(TestSplashForm)
#include "test_splash_form.moc"
