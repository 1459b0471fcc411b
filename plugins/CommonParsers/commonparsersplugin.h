#pragma once

#include <extensionsystem/iplugin.h>

namespace Plugins {

// The plug-in object of "Standard Design Parsers Plugin".
class CommonParsersPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "commonparsers.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Plugins
