#pragma once

#include <corvexagui/deferredconfigpage.h>
#include <extensionsystem/iplugin.h>

namespace Plugins {

class DocumentationConfigPage;
class DocumentationTabProvider;

// The plug-in object of "Documentation Addin": publishes the provider of the
// "Documentation" design tab and the "Documentation" settings page.
class DocumentationAddin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "documentationaddin.json")

public:
    DocumentationAddin();

    bool initialize(QString* errorString) override;

    DocumentationTabProvider* tabProvider() const { return m_tabProvider; }
    CoreGui::DeferredConfigPage* configPage() const { return m_configPage; }

private:
    // Published in the object pool for the rest of the process; never deleted here.
    DocumentationTabProvider* m_tabProvider = nullptr;
    CoreGui::DeferredConfigPage* m_configPage = nullptr;
};

} // namespace Plugins
