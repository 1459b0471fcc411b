#include "configpagecustombuildconfigurations.h"

#include "buildmanagementwidget.h"
#include "buildmanagerlink.h"
#include "ui_configpagecustombuildconfigurations.h"

#include <logging/logger.h>

#include <QHBoxLayout>

namespace BuildBase {

ConfigPageCustomBuildConfigurations::ConfigPageCustomBuildConfigurations(QWidget* parent)
    : QWidget(parent)
    , m_widget(new BuildManagementWidget(BuildManagementWidget::CustomConfigurationsMode))
{
    Ui::ConfigPageCustomBuildConfigurations form;
    form.setupUi(this);
}

ConfigPageCustomBuildConfigurations::~ConfigPageCustomBuildConfigurations()
{
    delete m_widget;
}

QIcon ConfigPageCustomBuildConfigurations::configPageIcon() const
{
    return QIcon();
}

Core::CorvexaCategory ConfigPageCustomBuildConfigurations::configPageCategory() const
{
    return Core::CorvexaCategory(tr("Builds"));
}

QString ConfigPageCustomBuildConfigurations::configPageTitle() const
{
    return tr("Your Configuration Templates");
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
