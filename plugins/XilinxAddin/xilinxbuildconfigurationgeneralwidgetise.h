#pragma once

#include "xilinxbuildconfigurationgeneralwidget.h"

namespace Ui {
class XilinxBuildConfigurationGeneralWidgetIse;
}

namespace Plugins {

// The general settings of a "Xilinx ISE Flow" configuration: its ISE
// installation ("ISE In Path" among them) and its target part.
class XILINXADDIN_EXPORT XilinxBuildConfigurationGeneralWidgetIse
    : public XilinxBuildConfigurationGeneralWidget
{
    Q_OBJECT

public:
    explicit XilinxBuildConfigurationGeneralWidgetIse(
        TervalonCore::BuildConfiguration* configuration, QWidget* parent = nullptr);
    ~XilinxBuildConfigurationGeneralWidgetIse() override;

private:
    Ui::XilinxBuildConfigurationGeneralWidgetIse* ui;
};

} // namespace Plugins
