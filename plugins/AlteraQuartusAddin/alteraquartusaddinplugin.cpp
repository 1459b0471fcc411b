#include "alteraquartusaddinplugin.h"

namespace Plugins {

bool AlteraQuartusAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Plugins
