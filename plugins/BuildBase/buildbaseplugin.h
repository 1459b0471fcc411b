#pragma once

#include "buildbase_global.h"
#include <corvexagui/deferredconfigpage.h>
#include <extensionsystem/iplugin.h>

namespace BuildBase {

class BuildSystemExtensions;
class BuildSystemDefaultDesignTabProvider;
class ConfigPageCustomBuildConfigurations;

// The plug-in object of "Build System Plugin": puts the "Builds" tab
// provider, the "Design.Build" command and the templates settings page into
// the object pool. They stay there for the life of the process.
class BuildBasePlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "buildbase.json")

public:
    bool initialize(QString* errorString) override;
    bool initializeDependencies(QString* errorString) override;

private:
    CoreGui::DeferredConfigPage* m_page = nullptr;
    BuildSystemExtensions* m_extensions = nullptr;
    BuildSystemDefaultDesignTabProvider* m_tabProvider = nullptr;
};

} // namespace BuildBase
