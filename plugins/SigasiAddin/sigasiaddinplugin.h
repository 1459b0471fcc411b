#pragma once

#include <extensionsystem/iplugin.h>

namespace Plugins {

// The plug-in object of "Sigasi Plugin".
class SigasiAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "sigasiaddin.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Plugins
