#pragma once

#include "firmwarebase_global.h"

#include <extensionsystem/iplugin.h>

namespace FirmwareBase {

// The plug-in object of "Firmware Base Plugin", the name by which the vendor
// plug-ins depend on it: registers the design type "Firmware Design" and its
// factory, the "Firmware Designs" settings page, the view extensions and the
// property provider of core search paths, marks "HDL Design" as a core
// structure, offers the "Firmware Repository" side widget in the Designs
// mode and starts the firmware design manager. The objects it registers stay
// in the object pool; only the settings page goes with the plug-in object.
class FIRMWAREBASE_EXPORT FirmwarePlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "firmwarebase.json")

public:
    FirmwarePlugin();
    ~FirmwarePlugin() override;

    // Always true; a missing "HDL Design" structure is reported, not fatal.
    bool initialize(QString* errorString) override;
    bool initializeDependencies(QString* errorString) override;
    void finalize() override;

    // The text that reports a missing "HDL Design" structure.
    static QString missingStructureMessage();
    // The local setting that offers the side widget ("Checked" shows it at
    // start-up, "Unchecked" offers it, anything else leaves it out).
    static QString sideWidgetSettingsKey();
    // The plug-in's help collection, built into the library.
    static QString helpCollection();

public slots:
    // Points the "Firmware Repository" side widget at the repository.
    void handleNewFileSystemWidget(QWidget* widget, const QString& label);

private:
    // Looks at the registered structures once the registry has read the
    // session's structure files, not before.
    void checkCoreStructure(QString* errorString);
    void offerSideWidget();
    void registerHelp();

    struct Data;
    Data* d;
};

} // namespace FirmwareBase
