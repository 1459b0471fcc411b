/*
 * A plug-in that registers nothing and always reports success.
 */
#include "documentationaddinplugin.h"

namespace Plugins {

bool DocumentationAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Plugins
