// Stand-ins for the Windows families the windows name, chosen by what the forms must hold.
#include "ui_managment/ui_functions/font_substitutes.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace font_substitutes {

// Qt keeps a stand-in once however often it is named, so calling this again changes nothing.
void substitute_missing_fonts() {
    // "Segoe UI" (the picker forms' fields, labels and buttons, the splash's "Загрузка", the
    // circular progress's text) is Windows' own. Where it is missing, fontconfig's default,
    // DejaVu Sans, writes "000000" 57 px wide at the fields' 11 pt, where the hex field has
    // 51 px of room, so the field scrolls its first digit out of sight. Measured with
    // QFontMetrics at 11 pt and 96 dpi, against Segoe UI's own digits of about 0.57 em and line
    // of 1.33 em (8.3 px and 19.5 px):
    //
    //   family           digit   "000000"  line
    //   Roboto           8.4 px  51 px     19.8 px   (Cyrillic too; the fields get 55 px room)
    //   Open Sans        8.6 px  51 px     20.4 px
    //   Liberation Sans  8.3 px  50 px     16.8 px
    //   Lato             8.7 px  52 px     15.0 px
    //   Cantarell        9.2 px  55 px     18.0 px
    //   DejaVu Sans      9.5 px  57 px     17.5 px
    //
    // Roboto comes within half a pixel of both, and the set-up installs it for the forms that
    // name it anyway; Liberation Sans, which fits the digits but not the line, is the second
    // choice.
    QFont::insertSubstitutions(
        QStringLiteral("Segoe UI"),
        QStringList{QStringLiteral("Roboto"), QStringLiteral("Liberation Sans")});
    // "Arial" (the progress bar's text): Liberation Sans has Arial's widths by design, so
    // texts take the room they take on Windows.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    // "Roboto" (the blue buttons, the splash's title, the picker's Ok) needs none: the set-up
    // installs it (fonts-roboto).
}

} // namespace font_substitutes
