#include "xilinxaddinplugin.h"

namespace Plugins {

bool XilinxAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Plugins
