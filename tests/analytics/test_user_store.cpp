// The per-user file byte for byte, its damaged forms, and the registry stand-in.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "constants.h"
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

    void an_empty_file_is_replaced() {
        write_all(APP_FILE(), "  \r\n");
        write_appdata_value("client_id", "Yw==");
        QCOMPARE(read_all(APP_FILE()), QByteArray("{\r\n  \"client_id\": \"Yw==\"\r\n}"));
    }

    // A file that holds something other than a JSON object may still hold the identifiers; a
    // write must not drop them.
    void a_damaged_file_is_left_as_it_is_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"user_id\": \"abc\", \"client_id\": \"Y2xp");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"user_id\": \"abc\"}");
        QTest::newRow("not UTF-8") << QByteArray("{\"user_id\": \"\xfe\"}");
        QTest::newRow("list") << QByteArray("[1, 2]");
    }
    void a_damaged_file_is_left_as_it_is() {
        QFETCH(QByteArray, content);
        write_all(APP_FILE(), content);
        QVERIFY_THROWS_EXCEPTION(UserStoreError, write_appdata_value("user_id", "new"));
        QCOMPARE(read_all(APP_FILE()), content);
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
