#pragma once

#include "alteraquartusaddin_global.h"

#include <extensionsystem/iplugin.h>

namespace CoreGui {
class DeferredConfigPage;
}

namespace Plugins {

class Altera_Quartus_Parser;
class AlteraExtensions;

// The plug-in object of "Altera Quartus Addin": checks that the firmware
// plug-in is active, puts the Quartus design parser, the settings page and
// the flow's extensions into the object pool (the page is built when the
// settings window first shows it) and registers the factories of
// the "Altera Quartus Flow" template and the "Quartus Compile" step. The
// Quartus manager comes into being on first use.
class ALTERAQUARTUSADDIN_EXPORT Altera_Quartus_Addin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "alteraquartusaddin.json")

public:
    explicit Altera_Quartus_Addin(QObject* parent = nullptr);
    ~Altera_Quartus_Addin() override;

    bool initialize(QString* errorString) override;
    bool initializeDependencies(QString* errorString) override;
    void finalize() override;

    Altera_Quartus_Parser* parser() const;
    CoreGui::DeferredConfigPage* settingsPage() const;
    AlteraExtensions* extensions() const;

private:
    struct Data;
    Data* d;
};

} // namespace Plugins
