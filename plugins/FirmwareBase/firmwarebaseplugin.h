#pragma once

#include "firmwarebase_global.h"
#include <extensionsystem/iplugin.h>

namespace FirmwareBase {

// The plug-in object of "Firmware Base Plugin".
class FirmwareBasePlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "firmwarebase.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace FirmwareBase
