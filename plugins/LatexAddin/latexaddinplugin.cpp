/*
 * Does no work at startup: initialization always succeeds and leaves errorString untouched.
 */
#include "latexaddinplugin.h"

namespace Latex {

bool LatexAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Latex
