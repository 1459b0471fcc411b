#pragma once

#include <extensionsystem/iplugin.h>

namespace Plugins {
namespace Welcome {

class WelcomeMode;

// The plug-in object of "Welcome Addin": its only service is the Welcome
// mode, which it publishes in the object pool and never removes.
class WelcomeAddin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "welcomeaddin.json")

public:
    WelcomeAddin();
    ~WelcomeAddin() override;

    bool initialize(QString* errorString) override;
    bool initializeDependencies(QString* errorString) override;
    void finalize() override;

    WelcomeMode* mode() const { return m_mode; }

private:
    WelcomeMode* m_mode = nullptr;
};

} // namespace Welcome
} // namespace Plugins
