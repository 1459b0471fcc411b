#pragma once

#include <extensionsystem/iplugin.h>

namespace Plugins {

// The plug-in object of "Welcome Plugin".
class WelcomeAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "welcomeaddin.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Plugins
