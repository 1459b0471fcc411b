#pragma once

#include <extensionsystem/iplugin.h>

namespace Plugins {

// The plug-in object of "Ostrel Harl Plugin".
class OstrelAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "ostreladdin.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Plugins
