#pragma once

#include "plunifyaddin_global.h"

#include <XilinxAddin/xilinxbuildconfigurationtemplateise.h>

#include <corvexacore/factoryitem.h>

namespace Plugins {

// The build configuration template "Plunify Xilinx ISE Flow": everything of the
// vendor flow "Xilinx ISE Flow" (installation, device, top level,
// configuration identity), with the vendor's Plunify operation step as the
// one step of its default state.
class PLUNIFYADDIN_EXPORT ConfigurationTemplateXilinxIseBackend : public XilinxBuildConfigurationTemplateIse
{
    Q_OBJECT

public:
    // The vendor template takes a tool version, not a name: the version of
    // the active installation is used, and the object is named after the template.
    explicit ConfigurationTemplateXilinxIseBackend(const QString& name = QString(), QObject* parent = nullptr);
    ~ConfigurationTemplateXilinxIseBackend() override;

    static Core::FactoryItem<QObject, ConfigurationTemplateXilinxIseBackend> factory;
    static QString buildConfigurationName();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    void restoreDefaultState() override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;

private:
    struct Data;
    Data* d;
};

} // namespace Plugins
