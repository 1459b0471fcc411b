#pragma once

#include <extensionsystem/iplugin.h>

namespace Plugins {

// The plug-in object of "Mentor Graphics HDL Author Plugin".
class HdlAuthorReaderPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "hdlauthorreader.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Plugins
