#pragma once

#include "xilinxaddin_global.h"

#include <extensionsystem/iplugin.h>

namespace CoreGui {
class DeferredConfigPage;
}

namespace Plugins {

// The plug-in object of "Xilinx Addin": puts the "Xilinx Integration"
// settings page into the object pool (built when the settings window first
// shows it). The Xilinx manager is not made here;
// its first caller creates it. The build flows, the parser and the build
// steps join the pool and the factory registry with their own plug-in parts.
class XILINXADDIN_EXPORT XilinxAddin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "xilinxaddin.json")

public:
    XilinxAddin();
    ~XilinxAddin() override;

    // Always true; nothing is appended to the error list.
    bool initialize(QString* errorString) override;
    // True when "Firmware Base Plugin" is active.
    bool initializeDependencies(QString* errorString) override;
    void finalize() override;

    QObject* objectBase() { return this; }
    const QObject* objectBase() const { return this; }

    // The settings page listed by initialize(), null before.
    CoreGui::DeferredConfigPage* configPage() const;

private:
    void registerFactories();

    struct Data;
    Data* d;
};

} // namespace Plugins
