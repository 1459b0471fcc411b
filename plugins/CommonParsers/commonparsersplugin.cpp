#include "commonparsersplugin.h"

namespace Plugins {

bool CommonParsersPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Plugins
