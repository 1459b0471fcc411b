#pragma once

#include "xilinxaddin_global.h"
#include <extensionsystem/iplugin.h>

namespace Plugins {

// The plug-in object of "Xilinx Plugin".
class XilinxAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "xilinxaddin.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Plugins
