#pragma once

#include <extensionsystem/iplugin.h>

namespace Editing {

// The plug-in object of "Binary Editor Plugin".
class BinaryEditorAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "binaryeditoraddin.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Editing
