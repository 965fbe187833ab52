// The peak-memory reading the memory bounds of the other tests stand on: it tells a figure, and
// the figure follows what the process touches, or those bounds would pass on any figure.
#include "support/core/memory.h"

#include <QTest>

#include <cstring>
#include <memory>

class TestMemory : public QObject {
    Q_OBJECT
private slots:
    void the_peak_follows_what_is_touched() {
        constexpr qint64 block = 128 * 1024 * 1024;
        QVERIFY(test_support::reset_peak_resident_bytes());
        const std::optional<qint64> before = test_support::peak_resident_bytes();
        QVERIFY2(before, test_support::PEAK_UNKNOWN);
        {
            const auto bytes = std::make_unique<char[]>(block);
            std::memset(bytes.get(), 1, block);
            // Read back, so the writes cannot be left out.
            QCOMPARE(bytes[block - 1], char(1));
        }
        const std::optional<qint64> touched = test_support::peak_resident_bytes();
        QVERIFY2(touched, test_support::PEAK_UNKNOWN);
        // Within what the process had resident and gave back meanwhile.
        QVERIFY2(*touched - *before >= block - block / 8,
                 qPrintable(QStringLiteral("%1 -> %2").arg(*before).arg(*touched)));
#if !defined(__SANITIZE_ADDRESS__) // which keeps freed memory resident, in quarantine
        // The block is given back: set back, the peak is what is resident now.
        QVERIFY(test_support::reset_peak_resident_bytes());
        const std::optional<qint64> after = test_support::peak_resident_bytes();
        QVERIFY2(after, test_support::PEAK_UNKNOWN);
        QVERIFY2(*after < *touched - block / 2,
                 qPrintable(QStringLiteral("%1 -> %2").arg(*touched).arg(*after)));
#endif
    }
};

QTEST_GUILESS_MAIN(TestMemory)
#include "test_memory.moc"
