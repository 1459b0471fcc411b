#pragma once

#include <extensionsystem/iplugin.h>

namespace Plugins {

class SigasiParser;

// The plug-in object of "Sigasi Addin": publishes the Sigasi parser, whose
// commands keep a Sigasi project in a firmware design's working folder.
class SigasiAddin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "sigasiaddin.json")

public:
    SigasiAddin();
    ~SigasiAddin() override;

    bool initialize(QString* errorString) override;
    // False, with the reason, without the firmware plug-in.
    bool initializeDependencies(QString* errorString) override;
    void finalize() override;

private:
    SigasiParser* m_parser = nullptr;
};

} // namespace Plugins
