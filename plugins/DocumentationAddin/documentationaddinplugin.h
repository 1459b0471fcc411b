#pragma once

#include <extensionsystem/iplugin.h>

namespace Plugins {

// The plug-in object of "Documentation Plugin".
class DocumentationAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "documentationaddin.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Plugins
