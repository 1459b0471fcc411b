#pragma once

#include <extensionsystem/iplugin.h>

namespace Latex {

// The plug-in object of "Latex Addin": registers the design type "Latex
// Document" with its factory, marks the structure of the same name as a core
// structure, and publishes the build templates with the type's icon and the
// property provider. The published objects stay in the object pool.
class LatexAddin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "latexaddin.json")

public:
    LatexAddin();
    ~LatexAddin() override;

    // Always true; a missing "Latex Document" structure is reported, not fatal.
    bool initialize(QString* errorString) override;
    bool initializeDependencies(QString* errorString) override;
    void finalize() override;

    // The text that reports a missing "Latex Document" structure.
    static QString missingStructureMessage();

private:
    // Looks at the registered structures once the registry has read the
    // session's structure files, not before.
    void checkCoreStructure(QString* errorString);

    struct Data;
    Data* d;
};

} // namespace Latex
