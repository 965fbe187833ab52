// Registration of the colour picker's bundle and the format choice behind it.
#include "ui_managment/ui_functions/color_picker/img.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

// The bundle is compiled by rcc in format 2 only: every Qt this program links reads it. Its
// registration is called by name, since it sits in a static library.
static void init_bundle() {
    Q_INIT_RESOURCE(color_picker_img);
}
static void cleanup_bundle() {
    Q_CLEANUP_RESOURCE(color_picker_img);
}

namespace img {

void qInitResources() {
    init_bundle();
}

void qCleanupResources() {
    cleanup_bundle();
}

QList<int> qt_version() {
    QList<int> version;
    const QStringList parts = QString::fromLatin1(qVersion()).split(QLatin1Char('.'));
    for (const QString& part : parts) {
        version.append(part.toInt());
    }
    return version;
}

int rcc_version(const QList<int>& version) {
    static const QList<int> first_with_format_2{5, 8, 0};
    const bool older = std::lexicographical_compare(
        version.begin(), version.end(), first_with_format_2.begin(), first_with_format_2.end());
    return older ? 1 : 2;
}

} // namespace img
