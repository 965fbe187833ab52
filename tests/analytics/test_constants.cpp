// The per-user paths, the update address and the deployment settings with their overrides.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "constants.h"
#include "deployment_settings.h"
#include "support/core/environment.h"

using test_support::ScopedEnv;

namespace {

// Every variable that can override a deployment setting. The settings test clears each one so that
// values already in the machine's environment cannot mask the values read from the file.
const char* const kVariables[] = {
    "VARIONNE_SERVER_HOST",    "VARIONNE_USER_ID_ENDPOINT", "VARIONNE_CLIENT_ID_ENDPOINT",
    "VARIONNE_EVENT_ENDPOINT", "VARIONNE_CA_FILE",          "VARIONNE_PAYLOAD_KEY"};

} // namespace

class TestConstants : public QObject {
    Q_OBJECT
private slots:
    void per_user_folder_and_file_data() {
        QTest::addColumn<QByteArray>("app_data");
        QTest::addColumn<QString>("folder");
        // The trailing-separator row shows that the folder is joined with exactly one slash
        // whether or not APPDATA ends in one.
        QTest::newRow("plain") << QByteArray("/home/someone/roaming")
                               << "/home/someone/roaming/BrantlowSoftware";
        QTest::newRow("trailing separator")
            << QByteArray("/home/someone/roaming/") << "/home/someone/roaming/BrantlowSoftware";
    }
    void per_user_folder_and_file() {
        QFETCH(QByteArray, app_data);
        QFETCH(QString, folder);
        ScopedEnv env("APPDATA", app_data);
        // Both paths are derived from APPDATA when called, so setting the variable is enough to
        // change them without reloading anything.
        QCOMPARE(APP_FOLDER(), folder);
        QCOMPARE(APP_FILE(), folder + "/config");
    }

    void without_appdata_the_config_folder_is_used() {
        // Given only a name, ScopedEnv clears the variable; the loop over kVariables below relies
        // on the same form.
        ScopedEnv env("APPDATA");
        const QString config =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // An empty location would turn the expected paths into relative ones, so the test rejects
        // it first.
        QVERIFY(!config.isEmpty());
        QCOMPARE(APP_FOLDER(), config + "/BrantlowSoftware");
        QCOMPARE(APP_FILE(), config + "/BrantlowSoftware/config");
    }

    void helper_programs_are_beside_the_program() {
        const QString bin = QCoreApplication::applicationDirPath();
        // Helper paths follow the running program's folder and are compared in native separators.
        QCOMPARE(UPDATER_PATH(), QDir::toNativeSeparators(bin + "/Updater"));
        QCOMPARE(FFMPEG_PATH(), QDir::toNativeSeparators(bin + "/extensions/ffmpeg"));
        QCOMPARE(REGISTY_KEY_PATH, QString("Software\\BrantlowSoftware"));
        QCOMPARE(APP_VERSION, QString("1.0.0"));
    }

    void settings_come_from_the_file_and_the_environment_overrides_them() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ini = dir.filePath("varionne.ini");
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The values are opaque text and only need to pass through unchanged; ca_file is relative
        // on purpose.
        file.write("[server]\nhost=maker.example:8443\nuser_id_endpoint=dXNlcg==\n"
                   "client_id_endpoint=Y2xpZW50\nevent_endpoint=ZXZlbnQ=\nca_file=certs/ca.pem\n"
                   "[security]\npayload_key=a2V5\n");
        file.close();

        // Each ScopedEnv stays alive in the vector until the test ends, so all six overrides stay
        // cleared while the file alone is read.
        std::vector<std::unique_ptr<ScopedEnv>> cleared;
        for (const char* name : kVariables)
            cleared.push_back(std::make_unique<ScopedEnv>(name));

        load_deployment_settings(ini);
        DeploymentSettings settings = deployment_settings();
        QCOMPARE(settings.server_host, QString("maker.example:8443"));
        QCOMPARE(settings.user_id_endpoint, QString("dXNlcg=="));
        QCOMPARE(settings.client_id_endpoint, QString("Y2xpZW50"));
        QCOMPARE(settings.event_endpoint, QString("ZXZlbnQ="));
        // A relative ca_file is resolved against the INI file's folder, not against the working
        // directory.
        QCOMPARE(settings.ca_file, dir.filePath("certs/ca.pem"));
        QCOMPARE(settings.payload_key, QString("a2V5"));
        // The update address is built from the host alone, with https and a fixed path.
        QCOMPARE(
            UPDATE_CHECK_URL(),
            QString("https://maker.example:8443/free_tools/Varionne/updates/update_info.json"));

        const QByteArray host("127.0.0.1:9"), empty;
        // Only the host and the key are overridden; event_endpoint below still comes from the
        // file, so overrides apply setting by setting.
        ScopedEnv host_env("VARIONNE_SERVER_HOST", host);
        ScopedEnv key_env("VARIONNE_PAYLOAD_KEY", empty);
        // Settings are read again on every load; deployment_settings returns what the last load
        // produced.
        load_deployment_settings(ini);
        settings = deployment_settings();
        QCOMPARE(settings.server_host, QString("127.0.0.1:9"));
        QCOMPARE(settings.payload_key, QString()); // set but empty still overrides the file
        QCOMPARE(settings.event_endpoint, QString("ZXZlbnQ="));

        // With no file, and with its variable still cleared, the endpoint comes back empty rather
        // than keeping the earlier value.
        load_deployment_settings(dir.filePath("missing.ini"));
        QCOMPARE(deployment_settings().user_id_endpoint, QString());
    }

    void the_shipped_template_holds_no_key() {
        // The source folder comes from the environment; the check fails, rather than skipping,
        // when it is unset.
        const QString source = qEnvironmentVariable("VARIONNE_SOURCE_DIR");
        QVERIFY(!source.isEmpty());
        QSettings shipped(source + "/deploy/varionne.ini.in", QSettings::IniFormat);
        // The template must name the key, but with an empty value.
        QVERIFY(shipped.contains("security/payload_key"));
        QCOMPARE(shipped.value("security/payload_key").toString(), QString());
    }
};

QTEST_GUILESS_MAIN(TestConstants)
#include "test_constants.moc"
