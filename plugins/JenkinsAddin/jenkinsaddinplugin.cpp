#include "jenkinsaddinplugin.h"

namespace Plugins {

bool JenkinsAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Plugins
