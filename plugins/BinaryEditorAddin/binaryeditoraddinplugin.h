#pragma once

#include "binaryeditoraddin_global.h"

#include <corvexagui/deferredconfigpage.h>
#include <extensionsystem/iplugin.h>

#include <QPointer>

#include <memory>

namespace Editing {

class ConfigPageBinaryEditor;
class BinaryEditorProvider;
class BinaryEditorSettings;

// The plug-in object of "Binary Editor Addin": publishes the binary editor
// provider, its shared settings and the editor factory for project files.
class BINARYEDITORADDIN_EXPORT BinaryEditorAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "binaryeditoraddin.json")

public:
    BinaryEditorAddinPlugin();
    ~BinaryEditorAddinPlugin() override;

    bool initialize(QString* errorString) override;

    BinaryEditorProvider* provider() const { return m_provider.get(); }
    // The settings page, built when the settings window first shows it.
    CoreGui::DeferredConfigPage* page() const { return m_page; }
    BinaryEditorSettings* settings() const { return m_settings; }

private:
    std::unique_ptr<BinaryEditorProvider> m_provider;
    QPointer<CoreGui::DeferredConfigPage> m_page;
    BinaryEditorSettings* m_settings = nullptr;
};

} // namespace Editing
