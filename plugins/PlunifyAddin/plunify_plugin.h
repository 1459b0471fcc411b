#pragma once

#include "plunifyaddin_global.h"

#include <extensionsystem/iplugin.h>

namespace CoreGui {
class DeferredConfigPage;
}

namespace Plugins {

class PlunifyExtensions;
class Plunify_Parsers;

// The plug-in object of "Plunify Addin": checks that the firmware, Quartus
// and Xilinx plug-ins are active, registers its help, puts the settings page
// "Plunify Integration", the step and template provider and the "Plunify"
// mode (the service's web site) into the object pool, and registers the
// factories of the Plunify steps and flow templates. The Plunify manager
// comes into being on first use.
class PLUNIFYADDIN_EXPORT Plunify_Plugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "plunifyaddin.json")

public:
    explicit Plunify_Plugin(QObject* parent = nullptr);
    ~Plunify_Plugin() override;

    bool initialize(QString* errorString) override;
    bool initializeDependencies(QString* errorString) override;
    void finalize() override;

    // The service's web page, the start page of the "Plunify" mode.
    QString serviceUrl() const;
    static QString helpCollection();
    // The mode's name, "Plunify".
    static QString modeName();

    // Listed at once, built when the settings window first shows it.
    CoreGui::DeferredConfigPage* settingsPage() const;
    PlunifyExtensions* extensions() const;
    // The job download ("Download Plunify Job").
    Plunify_Parsers* jobDownload() const;
    // The "Plunify" mode, or null where the program has no web viewer or no window.
    QWidget* mode() const;

private:
    void createMode();
    void registerFactories();

    struct Data;
    Data* d;
};

} // namespace Plugins
