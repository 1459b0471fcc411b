#pragma once

#include <extensionsystem/iplugin.h>

namespace Plugins {

// The plug-in object of "Jenkins Plugin".
class JenkinsAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "jenkinsaddin.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Plugins
