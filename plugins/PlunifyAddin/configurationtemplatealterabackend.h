#pragma once

#include "plunifyaddin_global.h"

#include <AlteraQuartusAddin/alterabuildconfigurationtemplate.h>

#include <corvexacore/factoryitem.h>

namespace Plugins {

// The build configuration template "Plunify Altera Quartus Flow": everything of the
// vendor flow "Altera Quartus Flow" (installation, device, top level,
// configuration identity), with the vendor's Plunify operation step as the
// one step of its default state.
class PLUNIFYADDIN_EXPORT ConfigurationTemplateAlteraBackend : public AlteraBuildConfigurationTemplate
{
    Q_OBJECT

public:
    // The vendor template takes a tool version, not a name: the version of
    // the active installation is used, and the object is named after the template.
    explicit ConfigurationTemplateAlteraBackend(const QString& name = QString(), QObject* parent = nullptr);
    ~ConfigurationTemplateAlteraBackend() override;

    static Core::FactoryItem<QObject, ConfigurationTemplateAlteraBackend> factory;
    static QString buildConfigurationName();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    void restoreDefaultState() override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;

private:
    struct Data;
    Data* d;
};

} // namespace Plugins
