#include "configpagecustombuildconfigurations.h"

#include "buildmanagementwidget.h"
#include "buildmanagerlink.h"
#include "ui_configpagecustombuildconfigurations.h"

#include <logging/logger.h>

#include <QHBoxLayout>

namespace BuildBase {

ConfigPageCustomBuildConfigurations::ConfigPageCustomBuildConfigurations(QWidget* parent)
    : ConfigPage(description(), parent)
    , m_widget(new BuildManagementWidget(BuildManagementWidget::CustomConfigurationsMode))
{
    Ui::ConfigPageCustomBuildConfigurations form;
    form.setupUi(this);
}

ConfigPageCustomBuildConfigurations::~ConfigPageCustomBuildConfigurations()
{
    delete m_widget;
}

CoreGui::DeferredConfigPage::Description ConfigPageCustomBuildConfigurations::description()
{
    CoreGui::DeferredConfigPage::Description page;
    page.title = tr("Your Configuration Templates");
    page.category = Core::CorvexaCategory(tr("Builds"));
    return page;
}

void ConfigPageCustomBuildConfigurations::configPageApply()
{
    writeSettings();
}

void ConfigPageCustomBuildConfigurations::configPageInitialize()
{
    delete layout();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_widget);
    m_widget->show();
    readSettings();
}

void ConfigPageCustomBuildConfigurations::readSettings() {}

bool ConfigPageCustomBuildConfigurations::writeSettings()
{
    QString error;
    if (BuildManagerLink::saveCustomConfigurations(&error))
        return true;
    if (Logging::Logger* logger = Logging::Logger::instance())
        logger->logPriorityMessage(QString(), Logging::Logger::Error,
                                   tr("Failed to save your configuration templates: ") + error);
    return false;
}

} // namespace BuildBase
