#pragma once

#include "tclscripting_global.h"

class QCoreApplication;

// Installs the notifier through which the Qt event loop serves Tcl's timers and
// file events. Call it once the application object exists and before the first
// interpreter is created; a call while Tcl is exiting installs nothing.
TCLSCRIPTING_EXPORT void Qtk_InitNotifier(QCoreApplication* app);
