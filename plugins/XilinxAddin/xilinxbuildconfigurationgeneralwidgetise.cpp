/*
 * Supplies the ISE form and scope to the shared settings widget, which does the rest.
 */
#include "xilinxbuildconfigurationgeneralwidgetise.h"
#include "ui_xilinxbuildconfigurationgeneralwidgetise.h"

namespace Plugins {

XilinxBuildConfigurationGeneralWidgetIse::XilinxBuildConfigurationGeneralWidgetIse(
    TervalonCore::BuildConfiguration* configuration, QWidget* parent)
    : XilinxBuildConfigurationGeneralWidget(configuration, XilinxManager::ScopeIse,
        "void Plugins::XilinxBuildConfigurationGeneralWidgetIse::refreshCurrentPart()", parent)
    , ui(new Ui::XilinxBuildConfigurationGeneralWidgetIse)
{
    // setupUi() creates the combo box and holder that setUpForm() takes, so it must come first.
    ui->setupUi(this);
    setUpForm(ui->cmbEnvironment, ui->widgetDeviceSelectionHolder);
}

XilinxBuildConfigurationGeneralWidgetIse::~XilinxBuildConfigurationGeneralWidgetIse()
{
    // The form object has no Qt parent to free it.
    delete ui;
}

} // namespace Plugins
