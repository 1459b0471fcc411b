#pragma once

#include "tclscripting_global.h"

#include <QString>

namespace TclScripting {

// The patch level of the Tcl library the scripting runs on.
TCLSCRIPTING_EXPORT QString tclPatchLevel();

} // namespace TclScripting
