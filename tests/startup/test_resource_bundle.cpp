// The compiled bundle: every picture the windows name resolves, with the kind and size they expect.
#include "resources_rc.h"

#include <QDir>
#include <QDirIterator>
#include <QIcon>
#include <QImageReader>
#include <QResource>
#include <QSvgRenderer>
#include <QtTest>

namespace {

// These 33 vector icons feed both the square-icon rows and the exact-contents check, so an icon
// added to the bundle must also be added here.
const QStringList svg_icons{"10_sec_back.svg",
                            "10_sec_forward.svg",
                            "Varionne.svg",
                            "center-square-pictavo.svg",
                            "circle-pictavo.svg",
                            "close-circle-pictavo.svg",
                            "cookie-pictavo.svg",
                            "cross-pictavo.svg",
                            "display-pictavo.svg",
                            "down-arrow-disabled-pictavo-svg.svg",
                            "down-arrow-pictavo-svg.svg",
                            "finish-line-103-pictavo.svg",
                            "folder-search-pictavo.svg",
                            "gray-cross-pictavo.svg",
                            "image-circle-pictavo.svg",
                            "info-pictavo.svg",
                            "maximize-pictavo.svg",
                            "minimize-size-pictavo.svg",
                            "minimize-window-pictavo.svg",
                            "mouse-left-button-pictavo.svg",
                            "pause-pictavo.svg",
                            "perspective-dice-six-faces-random-pictavo.svg",
                            "play_button.svg",
                            "plus-circle.svg",
                            "plus-large-pictavo.svg",
                            "right-click-of-the-mouse-pictavo.svg",
                            "save-down-2-pictavo.svg",
                            "sound.svg",
                            "swap-vertical-pictavo.svg",
                            "telegram-thick-pictavo.svg",
                            "up-arrow-disabled-pictavo.svg",
                            "up-arrow-pictavo.svg",
                            "video-minimize-pictavo.svg"};

// These 14 emoji bitmaps are each checked as a 20×20 PNG with alpha, and they are counted in the
// bundle's contents.
const QStringList emojis{"astonished-face_1f632_20x20.png",
                         "check-mark-button_2705_20x20.png",
                         "clapping-hands-sign_1f44f_20x20.png",
                         "flexed-biceps_1f4aa_20x20.png",
                         "grinning-face-with-sweat_1f605_20x20.png",
                         "high-voltage_26a1_20x20.png",
                         "partying-face_1f973_20x20.png",
                         "play-button_25b6-fe0f_20x20.png",
                         "red-heart_2764-fe0f_20x20.png",
                         "rocket_1f680_20x20.png",
                         "smiling-face-with-sunglasses_1f60e_20x20.png",
                         "thumbs-up-sign_1f44d_20x20.png",
                         "waving-hand-sign_1f44b_20x20.png",
                         "winking-face_1f609_20x20.png"};

// Walks every subfolder under :/resources, keeping files only. It sorts the paths so that
// comparing them with a sorted list does not depend on the iterator's order.
QStringList all_bundle_files() {
    QStringList files;
    QDirIterator it(":/resources", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << it.next();
    }
    files.sort();
    return files;
}

} // namespace

// Reads the compiled bundle through the ":/" resource paths. Each bitmap must decode with its
// expected format and size, each vector icon must render with a square view box, and the bundle
// must hold exactly the 54 listed files, all uncompressed.
class TestResourceBundle : public QObject {
    Q_OBJECT
private slots:
    // The bundle is registered once before any slot reads a ":/" path, and every later slot relies
    // on it.
    void initTestCase() { resources_rc::qInitResources(); }

    // The alpha column separates pictures with transparency (the icon, the check mark, the
    // transparent logo and the emojis) from opaque ones (the splash and large logo pictures and
    // the placeholder).
    void bitmap_pictures_have_their_kind_and_size_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("has_alpha");
        QTest::newRow("window icon")
            << ":/resources/icons/Varionne.ico" << QByteArray("ico") << QSize(256, 256) << true;
        QTest::newRow("splash circle") << ":/resources/splashscreen240240.png" << QByteArray("png")
                                       << QSize(240, 240) << false;
        QTest::newRow("splash") << ":/resources/splashscreen.png" << QByteArray("png")
                                << QSize(240, 240) << false;
        QTest::newRow("large logo") << ":/resources/Varionne12801280.png" << QByteArray("png")
                                    << QSize(1280, 1280) << false;
        QTest::newRow("check") << ":/resources/design_materials/cil-check-alt.png"
                               << QByteArray("png") << QSize(16, 16) << true;
        // The file name contains a blank, so this row also checks that such a path resolves. The
        // ".jpg" file is reported under the format name "jpeg".
        QTest::newRow("placeholder, name with a blank")
            << ":/resources/design_materials/no-video placeholder.jpg" << QByteArray("jpeg")
            << QSize(74, 74) << false;
        QTest::newRow("partner logo") << ":/resources/design_materials/Sorlenn_transparent_logo.png"
                                      << QByteArray("png") << QSize(256, 256) << true;
        for (const QString& name : emojis) {
            QTest::newRow(qPrintable(name))
                << ":/resources/emojies/" + name << QByteArray("png") << QSize(20, 20) << true;
        }
    }
    void bitmap_pictures_have_their_kind_and_size() {
        QFETCH(QString, path);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QFETCH(bool, has_alpha);
        QImageReader reader(path);
        // The format is compared before decoding. If decoding then fails, the null image is
        // reported with the reader's error text as the message.
        QCOMPARE(reader.format(), format);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), size);
        QCOMPARE(image.hasAlphaChannel(), has_alpha);
    }

    void splash_circle_picture_is_plain_rgb() {
        // The circle's style sheet draws the picture unscaled; an alpha channel or a palette
        // would show the dark frame colour through it.
        const QImage image(":/resources/splashscreen240240.png");
        // No grayscale and no colour table means a full-colour picture. The two checks after this
        // one show that both properties are detected: the placeholder is grayscale, and the
        // transparent logo uses a palette.
        QVERIFY(!image.isGrayscale());
        QCOMPARE(image.colorCount(), 0);
        QCOMPARE(QImage(":/resources/design_materials/no-video placeholder.jpg").isGrayscale(),
                 true);
        QVERIFY(QImage(":/resources/design_materials/Sorlenn_transparent_logo.png").colorCount() >
                0);
    }

    void window_icon_gives_pixmaps() {
        QIcon icon;
        // Only the Normal/Off state is added. The icon must still produce a 64×64 pixmap from the
        // ICO file, which needs Qt's ICO image support at run time.
        icon.addFile(":/resources/icons/Varionne.ico", QSize(), QIcon::Normal, QIcon::Off);
        QVERIFY(!icon.isNull());
        QVERIFY(!icon.pixmap(64, 64).isNull());
    }

    void vector_icons_are_square_data() {
        QTest::addColumn<QString>("path");
        for (const QString& name : svg_icons) {
            QTest::newRow(qPrintable(name)) << ":/resources/svg_icons/" + name;
        }
    }
    void vector_icons_are_square() {
        QFETCH(QString, path);
        QSvgRenderer renderer(path);
        // An SVG that cannot be parsed fails here, with its path as the message.
        QVERIFY2(renderer.isValid(), qPrintable(path));
        const QRectF box = renderer.viewBoxF();
        // The view box must be non-empty and square. After that, QIcon must rasterise the same
        // file into a 24×24 pixmap.
        QVERIFY(box.width() > 0);
        QCOMPARE(box.width(), box.height());
        QIcon icon(path);
        QVERIFY(!icon.pixmap(24, 24).isNull());
    }

    void bundle_holds_exactly_the_listed_files_uncompressed() {
        // These are the seven stand-alone pictures. The emoji and icon lists are appended below,
        // and the whole list is sorted to match all_bundle_files().
        QStringList expected{":/resources/icons/Varionne.ico",
                             ":/resources/splashscreen240240.png",
                             ":/resources/splashscreen.png",
                             ":/resources/Varionne12801280.png",
                             ":/resources/design_materials/cil-check-alt.png",
                             ":/resources/design_materials/no-video placeholder.jpg",
                             ":/resources/design_materials/Sorlenn_transparent_logo.png"};
        for (const QString& name : emojis) {
            expected << ":/resources/emojies/" + name;
        }
        for (const QString& name : svg_icons) {
            expected << ":/resources/svg_icons/" + name;
        }
        expected.sort();
        // The total is 7 stand-alone pictures + 14 emojis + 33 vector icons = 54, so the lists and
        // this count must change together.
        QCOMPARE(expected.size(), 54);
        // Equality works both ways: an unlisted file in the bundle fails just as a listed file
        // missing from it does.
        QCOMPARE(all_bundle_files(), expected);
        for (const QString& path : expected) {
            QCOMPARE(QResource(path).compressionAlgorithm(), QResource::NoCompression);
        }
    }

    // Registering the same bundle twice more must neither duplicate nor drop entries. The
    // existence check afterwards shows that paths still resolve.
    void registering_again_changes_nothing() {
        const QStringList before = all_bundle_files();
        resources_rc::qInitResources();
        resources_rc::qInitResources();
        QCOMPARE(all_bundle_files(), before);
        QVERIFY(QFile::exists(":/resources/svg_icons/info-pictavo.svg"));
    }
};

QTEST_MAIN(TestResourceBundle)
#include "test_resource_bundle.moc"
