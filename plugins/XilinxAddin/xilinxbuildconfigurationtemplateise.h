#pragma once

#include "xilinxbuildconfigurationtemplate.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// The build configuration template "Xilinx ISE Flow": the default steps of an
// ISE build from core generation to the bit file, the binding of the
// configuration to one of the ISE installations (at creation, on load, on a
// switch and before each run), and the report viewer xreport as its results.
class XILINXADDIN_EXPORT XilinxBuildConfigurationTemplateIse
    : public XilinxBuildConfigurationTemplate
{
    Q_OBJECT

public:
    // An empty version takes the active ISE installation's version.
    explicit XilinxBuildConfigurationTemplateIse(
        const QString& version = QString(), QObject* parent = nullptr);
    ~XilinxBuildConfigurationTemplateIse() override;

    static Core::FactoryItem<QObject, XilinxBuildConfigurationTemplateIse> factory;
    static QString buildConfigurationName();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    void restoreDefaultState() override;
    bool canShowResults(QString* text, QIcon* icon) const override;
    bool showResults() override;

protected:
    XilinxBuildConfigurationGeneralWidget* createGeneralSettingsWidget() override;

private:
    struct Data;
    Data* d;
};

} // namespace Plugins
