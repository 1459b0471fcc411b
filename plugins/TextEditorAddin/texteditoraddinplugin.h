#pragma once

#include <extensionsystem/iplugin.h>

namespace Editing {

// The plug-in object of "Text Editor Plugin".
class TextEditorAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "texteditoraddin.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Editing
