#pragma once

#include "plunifyaddin_global.h"

#include <XilinxAddin/xilinxbuildconfigurationtemplatevivado.h>

#include <corvexacore/factoryitem.h>

namespace Plugins {

// The build configuration template "Plunify Xilinx Vivado Flow": everything of the
// vendor flow "Xilinx Vivado Flow" (installation, device, top level,
// configuration identity), with the vendor's Plunify operation step as the
// one step of its default state.
class PLUNIFYADDIN_EXPORT ConfigurationTemplateXilinxVivadoBackend : public XilinxBuildConfigurationTemplateVivado
{
    Q_OBJECT

public:
    // The vendor template takes a tool version, not a name: the version of
    // the active installation is used, and the object is named after the template.
    explicit ConfigurationTemplateXilinxVivadoBackend(const QString& name = QString(), QObject* parent = nullptr);
    ~ConfigurationTemplateXilinxVivadoBackend() override;

    static Core::FactoryItem<QObject, ConfigurationTemplateXilinxVivadoBackend> factory;
    static QString buildConfigurationName();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    void restoreDefaultState() override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;

private:
    struct Data;
    Data* d;
};

} // namespace Plugins
