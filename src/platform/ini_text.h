// Text values of INI files read through QSettings.
#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// The text of a value that QSettings read from an INI file, whole: QSettings splits a value
// written without quotes at its commas into a list, whose text would be empty. The parts are
// joined with commas again; the blanks QSettings trimmed around them stay lost.
QString ini_text(const QVariant& value);

} // namespace platform
