// The colour picker's own bundle: ":/img/exit.ico" resolves before any application object
// exists, holds the one 128 by 128 close mark, and is the only entry under ":/img".
#include "ui_managment/ui_functions/color_picker/img.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLibraryInfo>
#include <QResource>
#include <QVersionNumber>
#include <QtTest>

namespace {

// What the bundle looked like at start-up, read before the application object was made.
struct AtStartUp {
    // Starts true, so the check fails if look_before_the_application never ran, rather than
    // passing by default.
    bool application_existed = true;
    bool opened = false;
    QByteArray bytes;
    // Starts as NoCompression, so the ZlibCompression check passes only when the resource itself
    // reports zlib.
    QResource::Compression compression = QResource::NoCompression;
    QStringList entries;
};

AtStartUp at_start_up;

// Must run before main makes the QGuiApplication, since the first test slot checks that no
// application object existed yet. It registers the bundle itself through img::qInitResources and
// records everything that slot compares.
void look_before_the_application() {
    img::qInitResources();
    at_start_up.application_existed = QCoreApplication::instance() != nullptr;
    QFile icon(QStringLiteral(":/img/exit.ico"));
    at_start_up.opened = icon.open(QIODevice::ReadOnly);
    at_start_up.bytes = icon.readAll();
    at_start_up.compression = QResource(QStringLiteral(":/img/exit.ico")).compressionAlgorithm();
    // AllEntries lists both files and directories, so any further entry under ":/img" makes the
    // single-name comparison fail.
    at_start_up.entries = QDir(QStringLiteral(":/img")).entryList(QDir::AllEntries);
}

} // namespace

class TestColorPickerBundle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolves_before_the_application_object() {
        QVERIFY(!at_start_up.application_existed);
        QVERIFY(at_start_up.opened);
        QCOMPARE(at_start_up.bytes.size(), 67646);
        // An ICO directory with one 128 by 128 entry at 32 bits, in the plain bitmap form (a
        // 40-byte bitmap header, not an embedded PNG).
        QCOMPARE(at_start_up.bytes.left(6), QByteArray::fromHex("000001000100"));
        QCOMPARE(quint8(at_start_up.bytes[6]), quint8(128));
        QCOMPARE(quint8(at_start_up.bytes[7]), quint8(128));
        QCOMPARE(at_start_up.bytes.mid(22, 4), QByteArray::fromHex("28000000"));
        QCOMPARE(at_start_up.compression, QResource::ZlibCompression);
        QCOMPARE(at_start_up.entries, QStringList{QStringLiteral("exit.ico")});
    }

    void shows_a_dark_grey_cross_on_a_clear_ground() {
        QImageReader reader(QStringLiteral(":/img/exit.ico"));
        QCOMPARE(reader.format(), QByteArray("ico"));
        QCOMPARE(reader.imageCount(), 1);
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(128, 128));
        QVERIFY(image.hasAlphaChannel());
        // The centre and the point at 40, 40 lie on the cross's strokes. The four corners and the
        // two points four pixels in from the top and left edges must be fully transparent.
        QCOMPARE(image.pixelColor(64, 64), QColor(0x20, 0x20, 0x20));
        QCOMPARE(image.pixelColor(40, 40), QColor(0x20, 0x20, 0x20));
        for (const QPoint corner : {QPoint(0, 0), QPoint(127, 0), QPoint(0, 127), QPoint(127, 127),
                                    QPoint(64, 4), QPoint(4, 64)}) {
            QCOMPARE(image.pixelColor(corner).alpha(), 0);
        }
    }

    // Maps a Qt version, given as a list of parts, to the rcc format number. 5.8 sorts below 5.8.0
    // as a shorter prefix, and 5.10 compares numerically above 5.8 rather than as text.
    void format_follows_the_qt_version_data() {
        QTest::addColumn<QList<int>>("version");
        QTest::addColumn<int>("format");
        QTest::newRow("5.7.1") << QList<int>{5, 7, 1} << 1;
        QTest::newRow("5.8 is a prefix of 5.8.0") << QList<int>{5, 8} << 1;
        QTest::newRow("5.8.0") << QList<int>{5, 8, 0} << 2;
        QTest::newRow("5.10.0, numerically above") << QList<int>{5, 10, 0} << 2;
        QTest::newRow("6") << QList<int>{6} << 2;
        QTest::newRow("the running Qt") << img::qt_version() << 2;
    }
    void format_follows_the_qt_version() {
        QFETCH(QList<int>, version);
        QFETCH(int, format);
        QCOMPARE(img::rcc_version(version), format);
    }

    // The version list must carry all three parts of QLibraryInfo::version, micro included.
    void reads_the_running_version() {
        const QVersionNumber running = QLibraryInfo::version();
        QCOMPARE(img::qt_version(), (QList<int>{running.majorVersion(), running.minorVersion(),
                                                running.microVersion()}));
    }
};

int main(int argc, char** argv) {
    look_before_the_application();
    QGuiApplication app(argc, argv);
    TestColorPickerBundle test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_color_picker_bundle.moc"
