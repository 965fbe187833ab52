// Qt's Russian translation of its standard dialogs, as the program installs it at start.
#include "platform/qt_translation.h"

#include <QtTest>

class TestQtTranslation : public QObject {
    Q_OBJECT

private slots:
    void standard_dialogs_speak_russian() {
        QVERIFY(platform::install_qt_translation(*QCoreApplication::instance(),
                                                 QLocale(QLocale::Russian)));
        // The file dialog's caption and its "not found" message, and a standard button.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Открыть"));
        QCOMPARE(
            QCoreApplication::translate(
                "QFileDialog",
                "%1\nFile not found.\nPlease verify the correct file name was given."),
            QStringLiteral("%1\nФайл не найден.\nПроверьте правильность указанного имени файла."));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
        // The main form's own texts are Russian already and stay as they are.
        QCOMPARE(QCoreApplication::translate("MainWindow", "Сравнить два видео"),
                 QStringLiteral("Сравнить два видео"));
    }
};

QTEST_GUILESS_MAIN(TestQtTranslation)
#include "test_qt_translation.moc"
