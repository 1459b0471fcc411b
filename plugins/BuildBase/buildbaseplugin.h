#pragma once

#include "buildbase_global.h"
#include <extensionsystem/iplugin.h>

namespace BuildBase {

// The plug-in object of "Build System Plugin".
class BuildBasePlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "buildbase.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace BuildBase
