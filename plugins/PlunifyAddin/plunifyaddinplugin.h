#pragma once

#include <extensionsystem/iplugin.h>

namespace Plugins {

// The plug-in object of "Plunify Plugin".
class PlunifyAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "plunifyaddin.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Plugins
