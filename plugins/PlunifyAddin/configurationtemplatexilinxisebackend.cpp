#include "configurationtemplatexilinxisebackend.h"

#include "buildstepplunifyoperationxilinxise.h"

#include <builds/buildsteplist.h>

namespace Plugins {

Core::FactoryItem<QObject, ConfigurationTemplateXilinxIseBackend> ConfigurationTemplateXilinxIseBackend::factory;

struct ConfigurationTemplateXilinxIseBackend::Data
{
};

ConfigurationTemplateXilinxIseBackend::ConfigurationTemplateXilinxIseBackend(const QString& name, QObject* parent)
    : XilinxBuildConfigurationTemplateIse(QString(), parent)
    , d(new Data)
{
    Q_UNUSED(name)
    setObjectName(buildConfigurationName());
    setDefaultDescription(tr("Template configuration for the Xilinx ISE Plunify design flow."));
    setConfigurationDescription(QString());
}

ConfigurationTemplateXilinxIseBackend::~ConfigurationTemplateXilinxIseBackend()
{
    delete d;
}

QString ConfigurationTemplateXilinxIseBackend::buildConfigurationName()
{
    return QStringLiteral("Plunify Xilinx ISE Flow");
}

Core::InstanceFactoryInfo ConfigurationTemplateXilinxIseBackend::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("trv.def.FactoryTag.BuildConfiguration.Plunify.Xilinx"));
}

Core::InstanceFactoryInfo ConfigurationTemplateXilinxIseBackend::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

void ConfigurationTemplateXilinxIseBackend::restoreDefaultState()
{
    clear();
    if (TervalonCore::BuildStepList* list = buildStepList(TervalonCore::Interfaces::BuildStep::StepBuild))
        list->insertStep(0, new BuildStepPlunifyOperationXilinxIse, false);
    setRunState(StateNeverRun, false);
}

} // namespace Plugins
