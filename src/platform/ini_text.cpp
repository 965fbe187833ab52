// INI values: a list that QSettings made of one value is that value's text.
#include "platform/ini_text.h"

#include <QStringList>

namespace platform {

QString ini_text(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace platform
