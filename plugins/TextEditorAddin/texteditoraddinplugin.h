#pragma once

#include "texteditoraddin_global.h"

#include <corvexagui/deferredconfigpage.h>
#include <extensionsystem/iplugin.h>

#include <QPointer>

#include <memory>

namespace Editing {

class ConfigPageTextEditor;
class TextEditorProvider;
class QSciCodeEditorSettings;

// The plug-in object of "Text Editor Addin": publishes the text editor
// provider, its shared settings and the editor factory for project files.
class TEXTEDITORADDIN_EXPORT TextEditorAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "texteditoraddin.json")

public:
    TextEditorAddinPlugin();
    ~TextEditorAddinPlugin() override;

    bool initialize(QString* errorString) override;

    TextEditorProvider* provider() const { return m_provider.get(); }
    // The settings page, built when the settings window first shows it.
    CoreGui::DeferredConfigPage* page() const { return m_page; }
    QSciCodeEditorSettings* settings() const { return m_settings; }

private:
    std::unique_ptr<TextEditorProvider> m_provider;
    QPointer<CoreGui::DeferredConfigPage> m_page;
    QSciCodeEditorSettings* m_settings = nullptr;
};

} // namespace Editing
