// Registration of the compiled bundle of icons and pictures under ":/resources/".
#pragma once

namespace resources_rc {

// Registers the bundle with Qt's resource system. Safe to call more than once: Qt keeps a
// bundle registered once, however often it is offered. Every form calls this before it builds.
void qInitResources();

// Unregisters the bundle again; the program itself never does, the pictures stay to the end.
void qCleanupResources();

} // namespace resources_rc
