#pragma once

#include "xilinxbuildconfigurationgeneralwidget.h"

namespace Ui {
class XilinxBuildConfigurationGeneralWidgetVivado;
}

namespace Plugins {

// The general settings of a "Xilinx Vivado Flow" configuration: its Vivado
// installation and its target part. Opening it on a configured installation
// makes that one the active Vivado installation.
class XILINXADDIN_EXPORT XilinxBuildConfigurationGeneralWidgetVivado
    : public XilinxBuildConfigurationGeneralWidget
{
    Q_OBJECT

public:
    explicit XilinxBuildConfigurationGeneralWidgetVivado(
        TervalonCore::BuildConfiguration* configuration, QWidget* parent = nullptr);
    ~XilinxBuildConfigurationGeneralWidgetVivado() override;

private:
    Ui::XilinxBuildConfigurationGeneralWidgetVivado* ui;
};

} // namespace Plugins
