#include "welcomeaddinplugin.h"

namespace Plugins {

bool WelcomeAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Plugins
