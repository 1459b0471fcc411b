#pragma once

#include <extensionsystem/iplugin.h>

namespace Latex {

// The plug-in object of "Latex Document Plugin".
class LatexAddinPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "latexaddin.json")

public:
    bool initialize(QString* errorString) override;
};

} // namespace Latex
