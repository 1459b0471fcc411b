/*
 * Starts the plug-in without any set-up of its own, always successfully.
 */
#include "sigasiaddinplugin.h"

namespace Plugins {

bool SigasiAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Plugins
