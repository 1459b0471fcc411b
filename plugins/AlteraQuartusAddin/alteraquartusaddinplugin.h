#pragma once

#include "alteraquartusaddin_global.h"
#include <extensionsystem/iplugin.h>

namespace Plugins {

// The plug-in object of "Altera Quartus Plugin".
class AlteraQuartusAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "alteraquartusaddin.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Plugins
