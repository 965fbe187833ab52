// The colour picker's own resource bundle: the close icon ":/img/exit.ico", apart from the
// program's main bundle under ":/resources/".
#pragma once

#include <QList>

namespace img {

// Registers the bundle with Qt's resource system. Qt keeps a bundle registered once however
// often it is offered, so calling this again is harmless. The program calls it at start-up,
// before the application object exists.
void qInitResources();

// Unregisters the bundle; nothing in the program calls it.
void qCleanupResources();

// The running Qt's version as numbers ("6.4.2" gives 6, 4, 2).
QList<int> qt_version();

// The resource format a Qt of `version` reads: 1 below 5.8.0, else 2. Compared number by number,
// a proper prefix counting as smaller (5.10.0 lies above 5.8.0).
int rcc_version(const QList<int>& version);

} // namespace img
