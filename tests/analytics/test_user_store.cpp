// The per-user file byte for byte, its damaged forms, and the registry stand-in.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include "constants.h"
#include "json_text.h"
#include "support/core/environment.h"
#include "user_services/user_store.h"

using nlohmann::ordered_json;
using namespace test_support;

namespace {

QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write_all(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What stands at `path` itself, links not followed.
QString entry_kind(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "none";
    if (S_ISLNK(info.st_mode))
        return "link to " + QFileInfo(path).symLinkTarget();
    if (S_ISFIFO(info.st_mode))
        return "fifo";
    if (S_ISCHR(info.st_mode))
        return "character device";
    return S_ISREG(info.st_mode) ? "file" : "other";
}

} // namespace

class TestUserStore : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<ScopedEnv> app_data_;

private slots:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        app_data_ = std::make_unique<ScopedEnv>("APPDATA", home_->path().toUtf8());
        QCOMPARE(APP_FILE(), home_->path() + "/BrantlowSoftware/config");
    }
    void cleanup() {
        app_data_.reset();
        home_.reset();
    }

    void reading_needs_no_folder_and_creates_none() {
        QCOMPARE(get_appdata_value("user_id"), std::nullopt);
        QVERIFY(!QFileInfo::exists(APP_FOLDER()));
    }

    void reading_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected"); // JSON line of the value; empty for no value
        QTest::addColumn<bool>("throws");
        QTest::newRow("empty object") << QByteArray("{}") << QString() << false;
        QTest::newRow("empty file") << QByteArray() << QString() << false;
        QTest::newRow("not JSON") << QByteArray("user_id=abc") << QString() << false;
        QTest::newRow("text after the value") << QByteArray("{} {}") << QString() << false;
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF{\"user_id\": \"abc\"}") << QString() << false;
        QTest::newRow("null member") << QByteArray("{\"user_id\": null}") << QString() << false;
        QTest::newRow("member")
            << QByteArray("{\r\n  \"client_id\": \"x\",\r\n  \"user_id\": \"abc\"\r\n}")
            << QString("\"abc\"") << false;
        QTest::newRow("empty text is a value")
            << QByteArray("{\"user_id\": \"\"}") << QString("\"\"") << false;
        QTest::newRow("top level is a list") << QByteArray("[\"user_id\"]") << QString() << true;
        QTest::newRow("not UTF-8") << QByteArray("{\"user_id\": \"\xff\"}") << QString() << true;
    }
    void reading() {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QFETCH(bool, throws);
        write_all(APP_FILE(), content);
        if (throws) {
            QVERIFY_THROWS_EXCEPTION(UserStoreError, get_appdata_value("user_id"));
            return;
        }
        const std::optional<ordered_json> value = get_appdata_value("user_id");
        QCOMPARE(value ? QString::fromStdString(value->dump()) : QString(), expected);
    }

    void the_file_is_written_byte_for_byte() {
        write_appdata_value("user_id", "MTI3LjAuMC4x");
        QCOMPARE(read_all(APP_FILE()), QByteArray("{\r\n  \"user_id\": \"MTI3LjAuMC4x\"\r\n}"));
        write_appdata_value("client_id", "Y2xpZW50");
        write_appdata_value("user_id", "Пользователь");
        QCOMPARE(read_all(APP_FILE()), QByteArray("{\r\n  \"user_id\": \"Пользователь\",\r\n"
                                                  "  \"client_id\": \"Y2xpZW50\"\r\n}"));
        QCOMPARE(get_appdata_value("user_id"), std::optional<ordered_json>("Пользователь"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(APP_FOLDER()).entryList(QDir::Files), QStringList{"config"});
    }

    // Content that holds no JSON at all is no one's: the write replaces it, so the next start
    // finds the value it wrote.
    void content_without_json_is_replaced_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("blank") << QByteArray("  \r\n");
        QTest::newRow("garbage") << QByteArray("garbage");
        QTest::newRow("cut short") << QByteArray("{\"user_id\": \"abc\", \"client_id\": \"Y2xp");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"user_id\": \"abc\"}");
    }
    void content_without_json_is_replaced() {
        QFETCH(QByteArray, content);
        write_all(APP_FILE(), content);
        write_appdata_value("client_id", "Yw==");
        QCOMPARE(read_all(APP_FILE()), QByteArray("{\r\n  \"client_id\": \"Yw==\"\r\n}"));
        QCOMPARE(get_appdata_value("user_id"), std::nullopt);
    }

    // JSON that is not an object, and text that is not UTF-8, are refused, not replaced.
    void a_file_the_store_cannot_read_is_left_as_it_is_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not UTF-8") << QByteArray("{\"user_id\": \"\xfe\"}");
        QTest::newRow("list") << QByteArray("[1, 2]");
    }
    void a_file_the_store_cannot_read_is_left_as_it_is() {
        QFETCH(QByteArray, content);
        write_all(APP_FILE(), content);
        QVERIFY_THROWS_EXCEPTION(UserStoreError, write_appdata_value("user_id", "new"));
        QCOMPARE(read_all(APP_FILE()), content);
    }

    // What a hostile or broken environment may put where the file belongs. A regular file that
    // holds no JSON reads as holding nothing and a write replaces it; JSON past the reader's
    // bounds reads as holding nothing and is kept; anything else is never opened nor replaced:
    // no wait on a pipe, no device read without end.
    void hostile_entries_data() {
        QTest::addColumn<QString>("kind");       // file, fifo, device node, folder, link to ...
        QTest::addColumn<QByteArray>("content"); // of the file, or of the file linked to
        QTest::addColumn<bool>("readable");      // reads "u"
        QTest::addColumn<QString>("write");      // "merged", "replaced" or "refused"
        const auto nested = [](int levels) {     // the object is one level, "deep" the others
            return "{\"user_id\": \"u\", \"deep\": " + QByteArray(levels - 1, '[') +
                   QByteArray(levels - 1, ']') + "}";
        };
        QTest::newRow("nesting at the bound")
            << "file" << nested(JSON_NESTING_LIMIT) << true << "merged";
        // JSON the reader does not read is still someone's: a write leaves it as it is.
        QTest::newRow("nesting past the bound")
            << "file" << nested(JSON_NESTING_LIMIT + 1) << false << "refused";
        QTest::newRow("nesting past the bound, a megabyte deep")
            << "file" << nested(APP_FILE_SIZE_LIMIT / 2 - 20) << false << "refused";
        QTest::newRow("nesting past the bound, cut short")
            << "file" << nested(JSON_NESTING_LIMIT + 1).chopped(1) << false << "replaced";
        QTest::newRow("20000 open lists as the user id")
            << "file"
            << "{\"user_id\": " + QByteArray(20000, '[') << false << "replaced";
        const QByteArray head = "{\"user_id\": \"u\", \"pad\": \"";
        // Read whole; but its rewrite would pass the bound, so it is not written.
        QTest::newRow("at the size bound")
            << "file" << head + QByteArray(APP_FILE_SIZE_LIMIT - head.size() - 2, 'x') + "\"}"
            << true << "refused";
        // Not read at all, so it may be JSON, and it is left as it is.
        QTest::newRow("past the size bound")
            << "file" << head + QByteArray(APP_FILE_SIZE_LIMIT, 'x') + "\"}" << false << "refused";
        QTest::newRow("text after a NUL")
            << "file" << QByteArrayLiteral("{\"x\": 1}\0{\"user_id\": \"after-nul\"}") << false
            << "replaced";
        // The pipe holds a valid file: were it opened and read, "u" would come out of it.
        QTest::newRow("fifo") << "fifo" << QByteArray("{\"user_id\": \"u\"}") << false << "refused";
        QTest::newRow("link to a fifo")
            << "link to a fifo" << QByteArray("{\"user_id\": \"u\"}") << false << "refused";
        QTest::newRow("device node") << "device node" << QByteArray() << false << "refused";
        QTest::newRow("link to a device")
            << "link to /dev/zero" << QByteArray() << false << "refused";
        QTest::newRow("folder") << "folder" << QByteArray() << false << "refused";
        QTest::newRow("link to a folder")
            << "link to a folder" << QByteArray() << false << "refused";
        QTest::newRow("link to a regular file")
            << "link to a file" << QByteArray("{\"user_id\": \"u\"}") << true << "merged";
        QTest::newRow("link to a file without JSON")
            << "link to a file" << QByteArray("garbage") << false << "replaced";
    }
    void hostile_entries() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(bool, readable);
        QFETCH(QString, write);
        const QString path = APP_FILE();
        const QByteArray native = QFile::encodeName(path);
        QVERIFY(QDir().mkpath(APP_FOLDER()));
        const QString target = home_->filePath("elsewhere/config");
        // Held open for reading and writing, so opening it never waits, and filled with
        // `content`; what is still in it at the end was read by nobody.
        int pipe_fd = -1;
        const auto cleanup = qScopeGuard([&] {
            if (pipe_fd >= 0)
                ::close(pipe_fd);
        });
        const auto make_fifo = [&](const QString& where) {
            QCOMPARE(::mkfifo(QFile::encodeName(where).constData(), 0600), 0);
            pipe_fd = ::open(QFile::encodeName(where).constData(), O_RDWR | O_NONBLOCK);
            QVERIFY(pipe_fd >= 0);
            QCOMPARE(::write(pipe_fd, content.constData(), content.size()),
                     static_cast<ssize_t>(content.size()));
        };
        if (kind == "file") {
            write_all(path, content);
        } else if (kind == "fifo") {
            make_fifo(path);
        } else if (kind == "link to a fifo") {
            QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
            make_fifo(target);
            QVERIFY(QFile::link(target, path));
        } else if (kind == "device node") {
            // The same device as /dev/null; making one needs the right to, which not every
            // machine grants.
            if (::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP("this machine does not allow making a device node");
        } else if (kind == "link to /dev/zero") {
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path + "/inside"));
        } else if (kind == "link to a folder") {
            QVERIFY(QDir().mkpath(target));
            QVERIFY(QFile::link(target, path));
        } else {
            write_all(target, content);
            QVERIFY(QFile::link(target, path));
        }
        if (QTest::currentTestFailed())
            return;
        const QString kind_before = entry_kind(path);

        QCOMPARE(get_appdata_value("user_id"),
                 readable ? std::optional<ordered_json>("u") : std::nullopt);
        if (write == "refused") {
            QVERIFY_THROWS_EXCEPTION(UserStoreError, write_appdata_value("client_id", "c"));
        } else {
            write_appdata_value("client_id", "c");
            QCOMPARE(get_appdata_value("client_id"), std::optional<ordered_json>("c"));
            QCOMPARE(get_appdata_value("user_id"),
                     write == "merged" ? std::optional<ordered_json>("u") : std::nullopt);
        }
        // The entry is what it was, a link still a link; refused content is unchanged.
        QCOMPARE(entry_kind(path), kind_before);
        if (kind == "file" && write == "refused")
            QCOMPARE(read_all(path), content);
        if (kind == "file" && write == "replaced")
            QCOMPARE(read_all(path), QByteArray("{\r\n  \"client_id\": \"c\"\r\n}"));
        if (kind == "link to a file")
            QCOMPARE(read_all(target),
                     write == "merged"
                         ? QByteArray("{\r\n  \"user_id\": \"u\",\r\n  \"client_id\": \"c\"\r\n}")
                         : QByteArray("{\r\n  \"client_id\": \"c\"\r\n}"));
        if (pipe_fd >= 0) {
            QByteArray left(content.size() + 1, '\0');
            const ssize_t got = ::read(pipe_fd, left.data(), left.size());
            QCOMPARE(left.left(std::max<ssize_t>(got, 0)), content);
        }
        if (kind == "folder")
            QVERIFY(QFileInfo(path + "/inside").isDir());
    }

    void a_folder_that_cannot_be_made_is_an_error() {
        const QString blocker = home_->filePath("blocker");
        write_all(blocker, "a file where a folder should be");
        ScopedEnv app_data("APPDATA", blocker.toUtf8());
        QVERIFY_THROWS_EXCEPTION(UserStoreError, write_appdata_value("user_id", "x"));
        QCOMPARE(read_all(blocker), QByteArray("a file where a folder should be"));
    }

    void registry_values() {
        QCOMPARE(get_registry_value(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "user_id"),
                 std::nullopt);
        QCOMPARE(registry_value_exists(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "user_id"), false);

        write_in_registry(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "user_id", "Значение");
        QCOMPARE(get_registry_value(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "user_id"),
                 std::optional<QString>("Значение"));
        QCOMPARE(registry_value_exists(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "user_id"), true);
        // A missing value in an existing key, another key, another root.
        QCOMPARE(get_registry_value(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "client_id"),
                 std::nullopt);
        QCOMPARE(registry_value_exists(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "client_id"), false);
        QCOMPARE(get_registry_value(REGISTY_CURRENT_USER, "Software\\Other", "user_id"),
                 std::nullopt);
        QCOMPARE(get_registry_value(REGISTY_LOCAL_MACHINE, REGISTY_KEY_PATH, "user_id"),
                 std::nullopt);
    }

    // The stand-in file as a person or another program may write it: unquoted, with commas.
    void a_registry_value_is_read_whole_data() {
        QTest::addColumn<QByteArray>("written"); // the value as it stands in the INI file
        QTest::addColumn<QString>("read");
        QTest::newRow("one comma") << QByteArray("MTI3,LjAuMC4x") << "MTI3,LjAuMC4x";
        QTest::newRow("two commas") << QByteArray("a,b,c") << "a,b,c";
        QTest::newRow("blanks around a comma are lost") << QByteArray("a , b") << "a,b";
        QTest::newRow("quoted") << QByteArray("\"a, b\"") << "a, b";
    }
    void a_registry_value_is_read_whole() {
        QFETCH(QByteArray, written);
        QFETCH(QString, read);
        write_in_registry(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "user_id", "PLACEHOLDER");
        const QString ini = platform::registry_stand_in_file(platform::RegistryRoot::current_user);
        QByteArray content = read_all(ini);
        QVERIFY(content.contains("=PLACEHOLDER"));
        write_all(ini, content.replace("PLACEHOLDER", written));
        QCOMPARE(get_registry_value(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "user_id"),
                 std::optional<QString>(read));
    }

    void a_refused_registry_read() {
        // The stand-in's file cannot be read when a folder stands in its place.
        QVERIFY(
            QDir().mkpath(platform::registry_stand_in_file(platform::RegistryRoot::current_user)));
        QCOMPARE(get_registry_value(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "user_id"),
                 std::nullopt);
        QVERIFY_THROWS_EXCEPTION(RegistryError, registry_value_exists(REGISTY_CURRENT_USER,
                                                                      REGISTY_KEY_PATH, "user_id"));
        QVERIFY_THROWS_EXCEPTION(
            RegistryError,
            write_in_registry(REGISTY_CURRENT_USER, REGISTY_KEY_PATH, "user_id", "x"));
    }
};

QTEST_GUILESS_MAIN(TestUserStore)
#include "test_user_store.moc"
