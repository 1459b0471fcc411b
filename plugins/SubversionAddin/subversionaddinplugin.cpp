#include "subversionaddinplugin.h"

namespace Plugins {

bool SubversionAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Plugins
