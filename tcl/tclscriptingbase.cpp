#include "tclscriptingbase.h"

#include <tcl.h>

namespace TclScripting {

QString tclPatchLevel()
{
    int major = 0, minor = 0, patch = 0, type = 0;
    Tcl_GetVersion(&major, &minor, &patch, &type);
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

} // namespace TclScripting
