// The fingerprint package's file helpers: the trailing-separator rule, the listing order, and
// fresh temporary roots.
#include "fingerprinting/system_errors.h"
#include "fingerprinting/utils.h"
#include "platform/app_paths.h"
#include "support/core/environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace fingerprinting;

// Each test works in its own QTemporaryDir, so no case sees files left by another.
class TestFileHelpers : public QObject {
    Q_OBJECT

private slots:
    void a_trailing_separator_asks_for_a_folder() {
        QFETCH(QString, relative);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        // The folder and the empty file are made first, so a false result comes from the kind of
        // entry named and not from a missing path.
        QDir(dir.path()).mkdir("folder");
        QFile file(dir.filePath("file.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The join uses "/", so the "folder/" row asks for "<dir>/folder/" with its trailing
        // separator intact.
        QCOMPARE(does_path_exists(dir.path() + "/" + relative), expected);
    }

    void a_trailing_separator_asks_for_a_folder_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("expected");
        QTest::newRow("folder with slash") << "folder/" << true;
#ifdef Q_OS_WIN
        QTest::newRow("folder with backslash") << "folder\\" << true;
#endif
        // A bare name does not match a folder: without a trailing separator only a regular file
        // counts, so this row is false even though the folder exists.
        QTest::newRow("folder without separator") << "folder" << false;
        QTest::newRow("regular file") << "file.mp4" << true;
        // A separator after a file's name asks for a folder, so the file does not satisfy it.
        QTest::newRow("file with separator") << "file.mp4/" << false;
        QTest::newRow("nothing there") << "missing.mp4" << false;
    }

    void listing_holds_every_entry_in_character_order() {
        QTemporaryDir dir;
        // Names are created out of order; the expected list puts "Upper" before "lower" (uppercase
        // codes come first) and counts the "sub" folder as an entry.
        for (const char* name : {"video_frame_0000010.jpeg", "video_frame_0000009.jpeg",
                                 "video_frame_0000011.jpeg", "lower", "Upper"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QDir(dir.path()).mkdir("sub");
        QStringList expected;
        // The seven-digit zero padding makes character order equal number order: 0000009 sorts
        // before 0000010.
        for (const char* name : {"Upper", "lower", "sub", "video_frame_0000009.jpeg",
                                 "video_frame_0000010.jpeg", "video_frame_0000011.jpeg"}) {
            expected << platform::join_path(dir.path(), name);
        }
        QCOMPARE(get_list_of_all_files_in_dir(dir.path()), expected);
    }

    void listing_a_missing_folder_fails() {
        QVERIFY_THROWS_EXCEPTION(FileNotFoundError,
                                 get_list_of_all_files_in_dir("/nonexistent/frames"));
    }

    void every_temporary_root_is_new_and_holds_an_empty_storage_folder() {
        test_support::PrivateTempFolder temp;
        const auto [path_a, root_a] = create_and_return_temporary_directory();
        const auto [path_b, root_b] = create_and_return_temporary_directory();
        QVERIFY(root_a != root_b);
        for (const auto& [path, root] : {std::pair{path_a, root_a}, std::pair{path_b, root_b}}) {
            // Each root sits directly inside the folder that PrivateTempFolder provides, and the
            // returned path is that root's "temp_storage_dir".
            QCOMPARE(QFileInfo(root).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
            QCOMPARE(path, platform::join_path(root, "temp_storage_dir"));
            QVERIFY(QFileInfo(path).isDir());
            QVERIFY(QDir(path).isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestFileHelpers)
#include "test_file_helpers.moc"
