#include "ostreladdinplugin.h"

namespace Plugins {

bool OstrelAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Plugins
