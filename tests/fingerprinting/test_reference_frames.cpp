// The frame reduction against a widely used 8-bit imaging library: greyscale, the 16x16 square,
// the 1x1 luminance and the letter of nineteen FFmpeg frames, each exactly as that library has it.
#include "dominant_color/dominantcolor.h"
#include "fingerprinting/frame_image.h"
#include "fingerprinting/lanczos_resampler.h"
#include "fingerprinting/rlgdcf_fingerprint.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace fingerprinting;

namespace {

// Copies every element of samples into a QByteArray of samples.size() bytes, one byte per sample,
// so that images can be compared byte for byte with the hex strings of the reference.
QByteArray bytes_of(const SampleImage& image) {
    return QByteArray(reinterpret_cast<const char*>(image.samples.data()),
                      static_cast<qsizetype>(image.samples.size()));
}

// Where two byte strings first part, for a failure that says more than "not equal".
QString first_difference(const QByteArray& actual, const QByteArray& expected, int row_bytes) {
    // Sizes are checked first: the loop below indexes both arrays with the same index and would
    // run past the end of the shorter one.
    if (actual.size() != expected.size()) {
        return QStringLiteral("%1 bytes instead of %2").arg(actual.size()).arg(expected.size());
    }
    int differing = 0;
    qsizetype first = -1;
    // Every differing byte is counted, but only the first index is kept; first stays -1 until the
    // first mismatch.
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            ++differing;
            first = first < 0 ? i : first;
        }
    }
    // An empty string means the two arrays are equal, which is what the callers test with isEmpty.
    if (first < 0) {
        return {};
    }
    // The first index is split into row and column by row_bytes: index 130 with 64-byte rows gives
    // row 2, byte 2. The bytes go through quint8 so that values above 127 print as 128 to 255 and
    // not as negatives.
    return QStringLiteral("%1 bytes differ, first at row %2, byte %3: %4 instead of %5")
        .arg(differing)
        .arg(first / row_bytes)
        .arg(first % row_bytes)
        .arg(quint8(actual[first]))
        .arg(quint8(expected[first]));
}

} // namespace

class TestReferenceFrames : public QObject {
    Q_OBJECT

    QString folder_;

private slots:
    // QFINDTESTDATA gives an empty string when the folder cannot be found, and every row builds
    // its path from folder_.
    void initTestCase() {
        folder_ = QFINDTESTDATA("../data/reference-frames");
        QVERIFY2(!folder_.isEmpty(), "tests/data/reference-frames not found");
    }

    // Runs once for each row that the _data function below adds, one row per reference frame.
    void each_frame_reduces_exactly_as_the_reference() {
        QFETCH(QString, file);
        QFETCH(QByteArray, grey);
        QFETCH(QByteArray, rgba);
        QFETCH(int, luminance);
        QFETCH(QString, letter);
        const QString path = folder_ + "/" + file;

        const SampleImage image = read_image_samples(path);
        // Three channels are required: the square loop below steps through the samples three at a
        // time as RGB.
        QCOMPARE(image.channels, 3);
        // The greyscale is reported in rows of 64 bytes, the width of the 64x64 grey held in
        // expected.json.
        const QString grey_difference = first_difference(bytes_of(to_luminance(image)), grey, 64);
        QVERIFY2(grey_difference.isEmpty(), qPrintable("greyscale: " + grey_difference));

        // The classifier's square, as RGBA.
        const SampleImage square = lanczos_resize(image, 16, 16);
        QByteArray square_rgba;
        // Each RGB triple gets an opaque alpha byte, so 16x16 pixels give 1024 bytes in the
        // reference's RGBA layout.
        for (std::size_t i = 0; i < square.samples.size(); i += 3) {
            square_rgba.append(reinterpret_cast<const char*>(&square.samples[i]), 3);
            square_rgba.append(char(0xff));
        }
        const QString square_difference = first_difference(square_rgba, rgba, 16 * 4);
        QVERIFY2(square_difference.isEmpty(), qPrintable("16x16: " + square_difference));

        // Both reductions take the file path, not the decoded image, so they read the frame on
        // their own.
        QCOMPARE(VideoFingerprint::image_luminance(path), luminance);
        QCOMPARE(dominant_color::DominantColor(path).dominant_color, letter);
    }

    void each_frame_reduces_exactly_as_the_reference_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("grey");
        QTest::addColumn<QByteArray>("rgba");
        QTest::addColumn<int>("luminance");
        QTest::addColumn<QString>("letter");
        // The hex columns are decoded with fromHex. A missing luminance becomes -1, which fails
        // the comparison instead of passing as 0.
        QFile json(QFINDTESTDATA("../data/reference-frames/expected.json"));
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QJsonArray frames = QJsonDocument::fromJson(json.readAll()).array();
        // The count guards against a short or unreadable file, which would otherwise quietly run
        // fewer rows.
        QCOMPARE(frames.size(), 19);
        for (const QJsonValue& value : frames) {
            const QJsonObject frame = value.toObject();
            const QString file = frame["file"].toString();
            // Each row is named after its frame file, so a failure names the frame.
            QTest::newRow(qPrintable(file))
                << file << QByteArray::fromHex(frame["grey64x64_hex"].toString().toLatin1())
                << QByteArray::fromHex(frame["rgba16x16_hex"].toString().toLatin1())
                << frame["luminance1x1"].toInt(-1) << frame["dominant_letter"].toString();
        }
    }
};

QTEST_GUILESS_MAIN(TestReferenceFrames)
#include "test_reference_frames.moc"
