// The Lanczos resampler and the frame reading behind both classifications, checked against
// values worked out by hand in its fixed-point arithmetic.
#include "fingerprinting/frame_image.h"
#include "fingerprinting/lanczos_resampler.h"
#include "fingerprinting/system_errors.h"
#include "support/core/media.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace fingerprinting;

namespace {

SampleImage grey(int width, int height, std::vector<std::uint8_t> samples) {
    return SampleImage{width, height, 1, std::move(samples)};
}

SampleImage uniform(int width, int height, int channels, std::uint8_t value) {
    return SampleImage{
        width, height, channels,
        std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * channels), value)};
}

} // namespace

class TestLanczosResampler : public QObject {
    Q_OBJECT

private slots:
    void the_kernel_has_three_lobes() {
        QCOMPARE(lanczos3(0.0), 1.0);
        QVERIFY(std::fabs(lanczos3(1.0)) < 1e-12);
        QVERIFY(std::fabs(lanczos3(2.0)) < 1e-12);
        QCOMPARE(lanczos3(3.0), 0.0);
        QCOMPARE(lanczos3(-4.5), 0.0);
        QVERIFY(lanczos3(1.5) < 0.0); // the negative lobe
        QCOMPARE(lanczos3(0.5), lanczos3(-0.5));
    }

    void a_uniform_image_stays_uniform() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, target);
        QFETCH(int, channels);
        const SampleImage out =
            lanczos_resize(uniform(width, height, channels, 173), target, target);
        QCOMPARE(out.width, target);
        QCOMPARE(out.channels, channels);
        for (std::uint8_t v : out.samples) {
            QCOMPARE(int(v), 173);
        }
    }

    void a_uniform_image_stays_uniform_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("channels");
        QTest::newRow("frame to colour square") << 64 << 64 << 16 << 3;
        QTest::newRow("frame to one pixel") << 64 << 64 << 1 << 1;
        QTest::newRow("odd size reduced") << 37 << 23 << 16 << 3;
        QTest::newRow("small image enlarged") << 7 << 5 << 16 << 1;
    }

    void many_image_sizes_in_a_row_stay_correct() {
        // Frames of every size pass through one thread: each resize must keep the tap tables
        // it uses valid while it runs, however many sizes came before.
        for (int i = 0; i < 40; ++i) {
            const int width = 17 + i;
            const int height = 90 - i;
            const SampleImage out = lanczos_resize(uniform(width, height, 3, 91), 16, 16);
            QCOMPARE(out.samples.size(), std::size_t{16 * 16 * 3});
            for (std::uint8_t v : out.samples) {
                QCOMPARE(int(v), 91);
            }
        }
    }

    void two_colours_reduce_to_their_weighted_mix() {
        // Two pixels to one: both sit 0.25 filter units from the centre, equal weights.
        QCOMPARE(int(lanczos_resize(grey(2, 1, {0, 255}), 1, 1).samples[0]), 128);
        // Three pixels to one, white at the left: weights w(1/3), w(0), w(1/3) with
        // w(1/3) = 3 sin(pi/3) sin(pi/9) / (pi/3)^2 = 0.81030, so 255 * 0.81030 / 2.62060 = 78.85.
        const double w = 3 * std::sin(std::numbers::pi / 3) * std::sin(std::numbers::pi / 9) /
                         std::pow(std::numbers::pi / 3, 2);
        QVERIFY(std::fabs(w - 0.81030) < 1e-5);
        QCOMPARE(int(lanczos_resize(grey(3, 1, {255, 0, 0}), 1, 1).samples[0]), 79);
        // A half-and-half frame (left half white) to a single pixel: symmetric, but not the
        // mean 127.5 rounded up. Rounded to 22 fraction bits, the 64 weights of a row add up to
        // 2^22 - 4, so a row gives (255 * (2^21 - 2) + 2^21) >> 22 = 127, and so does the column.
        std::vector<std::uint8_t> halves(64 * 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 32; ++x) {
                halves[static_cast<std::size_t>(y * 64 + x)] = 255;
            }
        }
        QCOMPARE(int(lanczos_resize(grey(64, 64, halves), 1, 1).samples[0]), 127);
    }

    void each_pass_rounds_and_clamps_to_8_bits() {
        // Six samples to two: scale 3, window 9, centres 1.5 and 4.5, all six taps each. For
        // the first output, w((x - 1) / 3) for x = 0..5 is 0.81030, 1, 0.81030, 0.38072, 0,
        // -0.14582 (sum 2.85550); normalised and times 2^22, rounded: 1190213, 1468853, 1190213,
        // 559217, 0, -214193. The second output has the same weights mirrored.
        // Four white samples then two black: (255 * 4408496 + 2^21) >> 22 = 268 overshoots and
        // is clamped to 255; (255 * 1535237 + 2^21) >> 22 = 93.
        const std::vector<std::uint8_t> edge{255, 255, 255, 255, 0, 0};
        QCOMPARE(lanczos_resize(grey(6, 1, edge), 2, 1).samples,
                 (std::vector<std::uint8_t>{255, 93}));
        // The same row above a black one, to 2 x 1: across first, then the two rows with equal
        // weights 2^21: (255 * 2^21 + 0 + 2^21) >> 22 = 128, and 47 beside it. Kept unclamped,
        // the 268 would give 134; taken down first (rows of 128), 135.
        std::vector<std::uint8_t> two_rows = edge;
        two_rows.resize(12, 0);
        QCOMPARE(lanczos_resize(grey(6, 2, two_rows), 2, 1).samples,
                 (std::vector<std::uint8_t>{128, 47}));
    }

    void the_same_size_copies_every_pixel() {
        std::vector<std::uint8_t> samples(16 * 16 * 3);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<std::uint8_t>((i * 37) % 256);
        }
        const SampleImage in{16, 16, 3, samples};
        QCOMPARE(lanczos_resize(in, 16, 16).samples, samples);
    }

    void overshoot_is_clamped() {
        // A sharp edge rings below 0 and above 255 under Lanczos: those samples must clamp to
        // 0 and 255, not wrap round to the other end.
        const SampleImage out = lanczos_resize(grey(8, 1, {0, 0, 0, 0, 255, 255, 255, 255}), 16, 1);
        for (int x = 0; x < 7; ++x) {
            QVERIFY2(out.samples[static_cast<std::size_t>(x)] < 20, qPrintable(QString::number(x)));
        }
        for (int x = 9; x < 16; ++x) {
            QVERIFY2(out.samples[static_cast<std::size_t>(x)] > 235,
                     qPrintable(QString::number(x)));
        }
        QCOMPARE(int(out.samples[6]), 0);   // the undershoot
        QCOMPARE(int(out.samples[9]), 255); // the overshoot
    }

    void empty_images_and_sizes_are_refused() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lanczos_resize(uniform(4, 4, 1, 0), 0, 1));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lanczos_resize(SampleImage{}, 1, 1));
    }

    void luminance_follows_itu_r_601_2() {
        QFETCH(QColor, colour);
        QFETCH(int, expected);
        SampleImage rgb{1,
                        1,
                        3,
                        {std::uint8_t(colour.red()), std::uint8_t(colour.green()),
                         std::uint8_t(colour.blue())}};
        QCOMPARE(int(to_luminance(rgb).samples[0]), expected);
    }

    void luminance_follows_itu_r_601_2_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("expected");
        QTest::newRow("red 76.245") << QColor(255, 0, 0) << 76;
        QTest::newRow("green 149.685") << QColor(0, 255, 0) << 150;
        QTest::newRow("blue 29.07") << QColor(0, 0, 255) << 29;
        // 28.5 in decimals, 28.4996 in 16-bit fixed point.
        QTest::newRow("blue 250, rounded down") << QColor(0, 0, 250) << 28;
        QTest::newRow("grey") << QColor(128, 128, 128) << 128;
        QTest::newRow("white") << QColor(255, 255, 255) << 255;
    }

    void images_are_read_in_their_own_colour_form() {
        QTemporaryDir dir;
        const QString colour = dir.filePath("colour.jpeg");
        test_support::write_frame_jpeg(colour, QColor(200, 30, 30));
        const SampleImage c = read_image_samples(colour);
        QCOMPARE(c.channels, 3);
        QCOMPARE(c.width, 64);

        const QString grey_path = dir.filePath("grey.png");
        QImage grey_image(5, 3, QImage::Format_Grayscale8);
        grey_image.fill(90);
        QVERIFY(grey_image.save(grey_path));
        const SampleImage g = read_image_samples(grey_path);
        QCOMPARE(g.channels, 1);
        QCOMPARE(int(g.at(4, 2, 0)), 90);

        QFile text(dir.filePath("not_an_image.jpeg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("plain text");
        text.close();
        QVERIFY_THROWS_EXCEPTION(ImageReadError, read_image_samples(text.fileName()));
        QVERIFY_THROWS_EXCEPTION(ImageReadError, read_image_samples(dir.filePath("missing.jpeg")));
    }
};

QTEST_GUILESS_MAIN(TestLanczosResampler)
#include "test_lanczos_resampler.moc"
