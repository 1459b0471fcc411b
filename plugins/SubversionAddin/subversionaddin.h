#pragma once

#include "subversionaddin_global.h"

#include <corvexagui/deferredconfigpage.h>
#include <extensionsystem/iplugin.h>

namespace Plugins {

class ConfigPageSubversion;
class SubversionVcs;
class Subversion_Parsers;

// The plug-in object of "Subversion Integration": puts the settings page, the
// back-end and the checkout parser object into the object pool.
class SUBVERSIONADDIN_EXPORT SubversionAddin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "subversionaddin.json")

public:
    SubversionAddin();

    bool initialize(QString* errorString) override;

    CoreGui::DeferredConfigPage* settingsPage() const { return m_page; }
    SubversionVcs* backEnd() const { return m_vcs; }
    Subversion_Parsers* parsers() const { return m_parsers; }

private:
    // Owned by the process once published; never deleted here.
    CoreGui::DeferredConfigPage* m_page = nullptr;
    SubversionVcs* m_vcs = nullptr;
    Subversion_Parsers* m_parsers = nullptr;
};

} // namespace Plugins
