/*
 * Supplies the plug-in's start-up hook, which does no work and reports success.
 */
#include "firmwarebaseplugin.h"

namespace FirmwareBase {

bool FirmwareBasePlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace FirmwareBase
