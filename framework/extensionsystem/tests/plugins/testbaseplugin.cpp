/*
 * Takes all behaviour from TestPlugin; its JSON file describes it.
 */
#include "testplugin.h"

class TestBasePlugin : public TestPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "testbaseplugin.json")
};

#include "testbaseplugin.moc"
