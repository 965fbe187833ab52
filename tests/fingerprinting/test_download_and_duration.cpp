// The yt-dlp download (argument order, addresses kept whole, the folder test) and the duration
// read from FFmpeg's information text.
#include "fingerprinting/downloader.h"
#include "fingerprinting/duration_probe.h"
#include "fingerprinting/exceptions.h"
#include "fingerprinting/system_errors.h"
#include "support/core/environment.h"
#include "support/core/media.h"
#include "support/core/programs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace fingerprinting;

namespace {

// A yt-dlp on the search path that logs its arguments and, unless told to fail, writes
// "video_file.mp4" where "-o" points.
class FakeYtDlp {
public:
    // The fake's folder comes first on PATH, so Download finds this script. /usr/bin and /bin stay
    // so that printf and sed still resolve.
    explicit FakeYtDlp(bool writes_file)
        : path_env_("PATH", (bin_.path() + ":/usr/bin:/bin").toUtf8()) {
        // The script appends a "--- run ---" marker and each argument on its own line to the log.
        // It writes one line to stdout and one to stderr. When told to, it writes a file at the
        // "-o" argument with %(ext)s replaced by mp4.
        program_ = test_support::write_script(
            bin_.path(), "yt-dlp",
            QStringLiteral("printf '%s\\n' '--- run ---' \"$@\" >> '%1'\n"
                           "echo 'yt-dlp says hello'; echo 'yt-dlp complains' >&2\n"
                           "prev=; for a in \"$@\"; do\n"
                           "  if [ \"$prev\" = -o ] && [ %2 = 1 ]; then\n"
                           "    f=$(echo \"$a\" | sed 's/%(ext)s/mp4/'); echo data > \"$f\"; fi\n"
                           "  prev=$a; done\n")
                .arg(log(), writes_file ? "1" : "0"));
    }
    QString program() const { return program_; }
    // The log lives inside the fake's folder, so it disappears with it.
    QString log() const { return bin_.filePath("runs.log"); }

private:
    // bin_ must be declared before path_env_, because the constructor's initializer reads
    // bin_.path() and members are built in declaration order.
    QTemporaryDir bin_;
    test_support::ScopedEnv path_env_;
    QString program_;
};

} // namespace

class TestDownloadAndDuration : public QObject {
    Q_OBJECT

private slots:
    void yt_dlp_gets_the_address_whole_after_its_options() {
        QFETCH(bool, worst);
        QFETCH(QString, url);
        QFETCH(QStringList, options);
        FakeYtDlp yt_dlp(true);
        QTemporaryDir out;
        const QString dir = out.path() + "/";
        const Download download(url, dir, worst);
        // The path recorded is the program found on PATH, that is, the fake.
        QCOMPARE(download.yt_dlp_path, yt_dlp.program());
        // The options come first, then the output template, then "--", then the address as a
        // single argument. "--" stops yt-dlp from reading an address such as "--exec=rm -rf ~" as
        // an option.
        const QStringList expected =
            options + QStringList{"-o", dir + "video_file.%(ext)s", "--", url};
        // Exactly one run is logged, with the arguments unsplit.
        QCOMPARE(test_support::logged_runs(yt_dlp.log()), QList<QStringList>{expected});
        QVERIFY(QFile::exists(dir + "video_file.mp4"));
    }

    void yt_dlp_gets_the_address_whole_after_its_options_data() {
        QTest::addColumn<bool>("worst");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("worst") << true << "https://example.org/watch?v=1"
                               << QStringList{"-f", "worst"};
        QTest::newRow("any format") << false << "https://example.org/watch?v=1" << QStringList{};
        // Blanks, quotes and ampersands arrive as one argument, so no shell splits the address.
        QTest::newRow("blanks, quotes, ampersands")
            << true << "https://example.org/a b?\"x\"&y='z'" << QStringList{"-f", "worst"};
        QTest::newRow("looks like an option")
            << true << "--exec=rm -rf ~" << QStringList{"-f", "worst"};
    }

    void the_folder_must_exist_and_end_with_a_separator() {
        FakeYtDlp yt_dlp(true);
        QTemporaryDir out;
        try {
            // The folder lacks a trailing separator, so Download rejects it. The missing log shows
            // yt-dlp never ran.
            Download("https://example.org/v", out.path(), true);
            QFAIL("no error");
        } catch (const DownloadOutPutDirDoesNotExist& e) {
            QCOMPARE(e.message(),
                     "No directory found at '" + out.path() +
                         "' for storing the downloaded video. Can not download the video.");
        }
        QVERIFY(!QFile::exists(yt_dlp.log()));
    }

    void an_empty_folder_afterwards_is_a_failed_download_with_both_streams() {
        FakeYtDlp yt_dlp(false);
        QTemporaryDir out;
        try {
            // The fake writes nothing and the folder stays empty, so DownloadFailed carries
            // stdout, a blank line, then stderr.
            Download("https://example.org/v", out.path() + "/");
            QFAIL("no error");
        } catch (const DownloadFailed& e) {
            QCOMPARE(e.message(), "'" + yt_dlp.program() +
                                      "' failed to download the video at 'https://example.org/v'.\n"
                                      "yt-dlp says hello\n\nyt-dlp complains\n");
        }
    }

    // The fake writes nothing, yet no exception is thrown: any file already in the folder counts
    // as a finished download. The test passes simply by not throwing.
    void a_folder_that_held_a_file_counts_as_done() {
        FakeYtDlp yt_dlp(false);
        QTemporaryDir out;
        QFile old(out.filePath("old.mp4"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        Download("https://example.org/v", out.path() + "/");
    }

    void without_yt_dlp_the_download_fails() {
        QTemporaryDir empty;
        // With PATH holding only an empty folder, no yt-dlp can be found.
        test_support::ScopedEnv path("PATH", empty.path().toUtf8());
        QTemporaryDir out;
        QVERIFY_THROWS_EXCEPTION(DownloadFailed,
                                 Download("https://example.org/v", out.path() + "/"));
    }

    void the_duration_is_read_from_the_information_text() {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        const std::optional<double> found = duration_in_text(text);
        // In the data rows, a negative value means no duration is expected.
        if (seconds < 0) {
            QVERIFY(!found.has_value());
        } else {
            QVERIFY(found.has_value());
            QCOMPARE(*found, seconds);
        }
    }

    void the_duration_is_read_from_the_information_text_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        // 1 * 3600 + 2 * 60 + 3.45 = 3723.45 seconds.
        QTest::newRow("usual") << "  Duration: 01:02:03.45, start: 0.000000, bitrate: 5 kb/s"
                               << 3723.45;
        QTest::newRow("three hour digits") << "Duration: 123:00:00.00, start: 0" << 123 * 3600.0;
        // Hours of four digits are not matched, so no duration is found.
        QTest::newRow("four hour digits") << "Duration: 1234:00:00.00, start: 0" << -1.0;
        QTest::newRow("not available") << "Duration: N/A, bitrate: N/A" << -1.0;
        // Only the first Duration line is used.
        QTest::newRow("first of two") << "Duration: 00:00:02.00,\nDuration: 00:00:09.00," << 2.0;
    }

    void ffmpeg_tells_the_duration_of_a_real_clip() {
        QTemporaryDir dir;
        const QString clip = dir.filePath("three seconds.mp4");
        // The clip lasts 3 seconds, and the reading must be within 0.1 s of that.
        QVERIFY(test_support::make_lavfi_clip(clip, "color=c=red:s=64x48:r=25", 3));
        QVERIFY(qAbs(video_duration(clip, test_support::system_ffmpeg()) - 3.0) < 0.1);
        // FFmpeg echoes the title as the file holds it, here in Latin-1.
        const QString tagged = dir.filePath("tagged.avi");
        QVERIFY(test_support::make_clip_with_title_bytes(tagged, "color=c=red:s=64x48:r=25", 2,
                                                         "caf\351"));
        QVERIFY(qAbs(video_duration(tagged, test_support::system_ffmpeg()) - 2.0) < 0.1);
        // A file named .mp4 that holds only text gives FFmpeg no duration, so DurationNotFound is
        // thrown.
        QFile text(dir.filePath("notes.mp4"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a video");
        text.close();
        QVERIFY_THROWS_EXCEPTION(DurationNotFound,
                                 video_duration(text.fileName(), test_support::system_ffmpeg()));
    }
};

QTEST_GUILESS_MAIN(TestDownloadAndDuration)
#include "test_download_and_duration.moc"
