#pragma once

#include <extensionsystem/iplugin.h>

// Test plug-ins record their calls in the application's dynamic property
// "pluginCalls" as "<name>:<operation>", and fail their initialisation when
// the property "failingPlugin" names them.
class TestPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT

public:
    bool initialize(QString* errorString) override;
    bool initializeDependencies(QString* errorString) override;
    void finalize() override;

private:
    void record(const char* operation) const;
};
