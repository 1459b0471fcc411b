/*
 * Supplies the Vivado form and scope to the shared settings widget, which does the rest.
 */
#include "xilinxbuildconfigurationgeneralwidgetvivado.h"
#include "ui_xilinxbuildconfigurationgeneralwidgetvivado.h"

namespace Plugins {

XilinxBuildConfigurationGeneralWidgetVivado::XilinxBuildConfigurationGeneralWidgetVivado(
    TervalonCore::BuildConfiguration* configuration, QWidget* parent)
    : XilinxBuildConfigurationGeneralWidget(configuration, XilinxManager::ScopeVivado,
        "void Plugins::XilinxBuildConfigurationGeneralWidgetVivado::refreshCurrentPart()", parent)
    , ui(new Ui::XilinxBuildConfigurationGeneralWidgetVivado)
{
    // setupUi() creates the combo box and holder that setUpForm() takes, so it must come first.
    ui->setupUi(this);
    setUpForm(ui->cmbEnvironment, ui->widgetDeviceSelectionHolder);
}

XilinxBuildConfigurationGeneralWidgetVivado::~XilinxBuildConfigurationGeneralWidgetVivado()
{
    // The form object has no Qt parent to free it.
    delete ui;
}

} // namespace Plugins
