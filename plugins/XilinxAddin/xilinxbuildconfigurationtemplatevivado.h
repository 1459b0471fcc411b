#pragma once

#include "xilinxbuildconfigurationtemplate.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// The build configuration template "Xilinx Vivado Flow": one Vivado step
// between cleaning and the processing of generated files, and the binding of
// the configuration to one of the Vivado installations (at creation, on
// load, on a switch and before each run).
class XILINXADDIN_EXPORT XilinxBuildConfigurationTemplateVivado
    : public XilinxBuildConfigurationTemplate
{
    Q_OBJECT

public:
    // An empty version takes the active Vivado installation's version.
    explicit XilinxBuildConfigurationTemplateVivado(
        const QString& version = QString(), QObject* parent = nullptr);
    ~XilinxBuildConfigurationTemplateVivado() override;

    static Core::FactoryItem<QObject, XilinxBuildConfigurationTemplateVivado> factory;
    static QString buildConfigurationName();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    void restoreDefaultState() override;
    bool canShowResults(QString* text, QIcon* icon) const override;
    bool showResults() override;

protected:
    XilinxBuildConfigurationGeneralWidget* createGeneralSettingsWidget() override;
};

} // namespace Plugins
