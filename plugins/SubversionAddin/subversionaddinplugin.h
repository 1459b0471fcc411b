#pragma once

#include <extensionsystem/iplugin.h>

namespace Plugins {

// The plug-in object of "Subversion Plugin".
class SubversionAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "subversionaddin.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Plugins
