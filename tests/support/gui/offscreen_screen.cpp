// The offscreen platform's configuration file, with one screen of a chosen size.
#include "support/gui/offscreen_screen.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace test_support {

std::unique_ptr<QTemporaryDir> use_offscreen_screen(QSize size) {
    // Only the exact value offscreen counts; a value already carrying options is left alone and
    // gives no folder.
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") {
        return nullptr;
    }
    auto folder = std::make_unique<QTemporaryDir>();
    const QString path = folder->filePath(QStringLiteral("offscreen.json"));
    const QJsonObject screen{{"name", "screen"},
                             {"x", 0},
                             {"y", 0},
                             {"width", size.width()},
                             {"height", size.height()},
                             {"logicalDpi", 96},
                             {"logicalBaseDpi", 96},
                             {"dpr", 1}};
    QFile file(path);
    // When the folder or the file cannot be made, nothing is returned and the platform variable
    // stays as it was.
    if (!folder->isValid() || !file.open(QIODevice::WriteOnly)) {
        return nullptr;
    }
    file.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson());
    file.close();
    // Adding configfile to the platform value makes the offscreen platform read this one-screen
    // file instead of using its default screen.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    return folder;
}

} // namespace test_support
