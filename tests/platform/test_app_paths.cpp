// Helper programs are found beside the executable, not in the working folder.
#include "platform/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Runs the program lookup from an empty temporary working folder. A path resolved against the
// working folder would point into that folder and fail the comparison. The working folder is
// restored before any check, so a failed check still leaves the next test where it started.
class TestAppPaths : public QObject {
    Q_OBJECT
private slots:
    void ffmpeg_is_beside_the_program_whatever_the_working_folder() {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString before = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        const QString path = platform::ffmpeg_program_path();
        QDir::setCurrent(before);
        // The folder part must be the executable's own folder plus "extensions", and the file must
        // be executable there, so a bare program name with no folder fails.
        QCOMPARE(QFileInfo(path).absolutePath(), QCoreApplication::applicationDirPath() + "/extensions");
        QVERIFY2(QFileInfo(path).isExecutable(), qPrintable(path));
    }
};

QTEST_GUILESS_MAIN(TestAppPaths)
#include "test_app_paths.moc"
