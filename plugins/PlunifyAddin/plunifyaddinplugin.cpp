/*
 * Initializes by reporting success at once; no object is created or registered here.
 */
#include "plunifyaddinplugin.h"

namespace Plugins {

bool PlunifyAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Plugins
