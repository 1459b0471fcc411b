#pragma once

#include <extensionsystem/iplugin.h>

namespace OstrelAddin {

// The plug-in object of "Ostrel Harl Plugin": publishes the configuration
// package archive type, the FCF actions on design files and the Brask design
// properties, and opens the FCF generator from the Tools menu.
class OstrelAddin_Core : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "ostreladdin.json")

public:
    OstrelAddin_Core();
    ~OstrelAddin_Core() override;

    bool initialize(QString* errorString) override;
    bool initializeDependencies(QString* errorString) override;
    void finalize() override;

private slots:
    void showFcfGenerator();

private:
    struct Data;
    Data* d;
};

} // namespace OstrelAddin
