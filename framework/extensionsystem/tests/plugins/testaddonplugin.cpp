/*
 * Plug-in module that adds just its own metadata to TestPlugin.
 */
#include "testplugin.h"

class TestAddonPlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "testaddonplugin.json")
};

#include "testaddonplugin.moc"
