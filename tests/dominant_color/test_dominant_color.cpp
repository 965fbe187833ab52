// The dominant-colour letter: pixel classes, the count rules with their margin, and images of
// any size reduced to the 16x16 square.
#include "dominant_color/dominantcolor.h"
#include "fingerprinting/system_errors.h"
#include "support/core/media.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using dominant_color::DominantColor;

namespace {

// A 16x16 PNG whose pixels, in column order, are `r` pure red, `g` pure green, `b` pure blue
// and the rest grey. At 16x16 the reduction leaves every pixel as it is.
QString counts_image(const QString& dir, int r, int g, int b) {
    // The 16x16 size matches the reduction's square, so each painted pixel counts exactly once.
    QImage image(16, 16, QImage::Format_RGB888);
    // Grey 128 has no strictly largest channel, so every unpainted pixel counts towards l.
    image.fill(QColor(128, 128, 128));
    int index = 0;
    // `index` is shared by the three calls, so the red, green and blue runs follow one another
    // without overlap. r + g + b must stay at most 256 for the counts to hold.
    auto paint = [&](int count, const QColor& colour) {
        for (int i = 0; i < count; ++i, ++index) {
            // setPixelColor takes (x, y), so index / 16 is the column and index % 16 the row.
            // Indexes 0 to 15 fill column 0 from top to bottom, and index 17 lands on column 1,
            // row 1.
            image.setPixelColor(index / 16, index % 16, colour);
        }
    };
    paint(r, Qt::red);
    paint(g, Qt::green);
    paint(b, Qt::blue);
    // The counts go into the file name, so each data row writes its own file.
    const QString path = QStringLiteral("%1/counts_%2_%3_%4.png").arg(dir).arg(r).arg(g).arg(b);
    image.save(path);
    return path;
}

} // namespace

class TestDominantColor : public QObject {
    Q_OBJECT

private slots:
    // A pixel gets r, g or b only when that channel is greater than both others. Any tie for the
    // top value, including equal grey, gives l.
    void pixel_classes_need_a_strictly_largest_channel() {
        QFETCH(QColor, pixel);
        QFETCH(QString, expected);
        QCOMPARE(QString(DominantColor::dominant_color_of_pixel(pixel.red(), pixel.green(),
                                                                pixel.blue(), 0)),
                 expected);
    }

    void pixel_classes_need_a_strictly_largest_channel_data() {
        QTest::addColumn<QColor>("pixel");
        QTest::addColumn<QString>("expected");
        QTest::newRow("red") << QColor(200, 10, 10) << "r";
        // A lead of one unit, 200 over 199, is enough.
        QTest::newRow("green") << QColor(10, 200, 199) << "g";
        QTest::newRow("blue") << QColor(0, 1, 2) << "b";
        QTest::newRow("grey") << QColor(77, 77, 77) << "l";
        QTest::newRow("yellow tie") << QColor(255, 255, 0) << "l";
        QTest::newRow("cyan tie") << QColor(0, 255, 255) << "l";
        QTest::newRow("magenta tie") << QColor(255, 0, 255) << "l";
    }

    void the_counts_decide_the_letter() {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // l is expected to be 256 minus the painted pixels, because grey fills the rest.
        const DominantColor dc(counts_image(dir.path(), r, g, b));
        QCOMPARE(dc.r, r);
        QCOMPARE(dc.g, g);
        QCOMPARE(dc.b, b);
        QCOMPARE(dc.l, 256 - r - g - b);
        // mpd is checked at 25, the pixel margin the data rows probe: a lead of 26 wins and a lead
        // of 24 does not.
        QCOMPARE(dc.mpd, 25);
        QCOMPARE(dc.dominant_color, expected);
    }

    void the_counts_decide_the_letter_data() {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<QString>("expected");
        // Red 141 against green 115 is a lead of 26, above the margin of 25, so red wins.
        QTest::newRow("red leads by 26") << 141 << 115 << 0 << "r";
        // Red 140 against green 116 is a lead of only 24, so the result is n.
        QTest::newRow("red leads by 24") << 140 << 116 << 0 << "n";
        QTest::newRow("l most frequent") << 99 << 57 << 0 << "l";       // l = 100
        // Red leads green by 34 and wins, although l, at 90, is only 10 behind. The margin is
        // measured against the other channels.
        QTest::newRow("red most frequent") << 100 << 66 << 0 << "r";    // l = 90
        // Red leads green by only 20, under 25, so the result is n even though red is the most
        // frequent class.
        QTest::newRow("red first, margin 20") << 100 << 80 << 0 << "n"; // l = 76
        QTest::newRow("green leads") << 10 << 200 << 0 << "g";
        QTest::newRow("blue leads") << 30 << 0 << 130 << "b";
        // l equals red at 128, but red leads green and blue by 128 each, so red is chosen.
        QTest::newRow("l ties red") << 128 << 0 << 0 << "r"; // the margins decide a tie
        QTest::newRow("all grey") << 0 << 0 << 0 << "l";
    }

    // Every size, larger or smaller than 16x16, is reduced to the same 256 pixels.
    void uniform_images_of_any_size_give_256_pixels() {
        QFETCH(QColor, colour);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("frame.png");
        QVERIFY(test_support::write_uniform_image(path, colour, width, height));
        const DominantColor dc(path);
        QCOMPARE(dc.total_pixels, 256);
        QCOMPARE(dc.r + dc.g + dc.b + dc.l, 256);
        // There is one letter per reduced pixel.
        QCOMPARE(dc.dominant_color_of_pixels_of_image_array.size(), 256);
        QCOMPARE(dc.dominant_color, expected);
    }

    void uniform_images_of_any_size_give_256_pixels_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grey frame") << QColor(90, 90, 90) << 64 << 64 << "l";
        QTest::newRow("black") << QColor(Qt::black) << 64 << 64 << "l";
        QTest::newRow("white") << QColor(Qt::white) << 64 << 64 << "l";
        // Every yellow pixel ties red and green, so all 256 count as l.
        QTest::newRow("yellow") << QColor(255, 255, 0) << 64 << 64 << "l";
        QTest::newRow("red, large") << QColor(Qt::red) << 320 << 180 << "r";
        QTest::newRow("blue, smaller than 16") << QColor(Qt::blue) << 7 << 5 << "b";
    }

    void a_two_colour_palette_image_keeps_its_colours() {
        // One bit per pixel, but the two palette entries are red and blue, not black and white.
        QTemporaryDir dir;
        // fill(0) sets every pixel to palette entry 0, red. The loop below sets rows 24 to 31 to
        // entry 1, blue, so red covers the top three quarters. l = 0 shows the palette colours are
        // read, not black and white.
        QImage image(32, 32, QImage::Format_Mono);
        image.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
        image.fill(0);
        for (int x = 0; x < 32; ++x) {
            for (int y = 24; y < 32; ++y) {
                image.setPixel(x, y, 1);
            }
        }
        const QString path = dir.filePath("palette.png");
        QVERIFY(image.save(path));
        const DominantColor dc(path);
        QCOMPARE(dc.l, 0);
        QCOMPARE(dc.dominant_color, QString("r"));
    }

    // The three count forms must agree. counter holds only the letters that occur, here just one.
    void pure_red_fills_every_count_member() {
        QTemporaryDir dir;
        const QString path = dir.filePath("red.png");
        QVERIFY(test_support::write_uniform_image(path, Qt::red, 64, 64));
        const DominantColor dc(path);
        QCOMPARE(dc.rgb, (std::array<int, 3>{256, 0, 0}));
        QCOMPARE(dc.rgbl, (std::array<int, 4>{256, 0, 0, 0}));
        QCOMPARE(dc.counter.size(), 1);
        QCOMPARE(dc.counter.value('r'), 256);
        QCOMPARE(dc.to_string(), QString("r"));
    }

    // The letter list is column-major, with index = x * 16 + y. So (0, 1) gives index 1 and (1, 0)
    // gives index 16.
    void pixels_are_listed_column_by_column() {
        QTemporaryDir dir;
        QImage image(16, 16, QImage::Format_RGB888);
        image.fill(Qt::gray);
        image.setPixelColor(0, 1, Qt::red);  // column 0, row 1
        image.setPixelColor(1, 0, Qt::blue); // column 1, row 0
        const QString path = dir.filePath("order.png");
        QVERIFY(image.save(path));
        const DominantColor dc(path);
        QCOMPARE(dc.dominant_color_of_pixels_of_image_array.at(1), QChar('r'));
        QCOMPARE(dc.dominant_color_of_pixels_of_image_array.at(16), QChar('b'));
    }

    void the_descriptive_form_lists_counts_letter_and_settings() {
        QTemporaryDir dir;
        // With green 200 painted, l is 256 - 200 = 56, as the repr shows.
        const DominantColor dc(counts_image(dir.path(), 0, 200, 0));
        QCOMPARE(dc.to_string(), QString("g"));
        QCOMPARE(dc.repr(), QString("DominantColor(r:0 g:200 b:0 l:56; dominant_color:g; "
                                    "resize_value:16; minimum_percent_difference_of_rgb:10)"));
    }

    // The constructor throws ImageReadError rather than giving an object with empty counts.
    void an_unreadable_file_gives_no_object() {
        QVERIFY_THROWS_EXCEPTION(fingerprinting::ImageReadError,
                                 DominantColor("/nonexistent/frame.jpeg"));
    }
};

QTEST_GUILESS_MAIN(TestDominantColor)
#include "test_dominant_color.moc"
