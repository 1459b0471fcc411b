#include "configurationtemplatexilinxvivadobackend.h"

#include "buildstepplunifyoperationxilinxvivado.h"

#include <builds/buildsteplist.h>

namespace Plugins {

Core::FactoryItem<QObject, ConfigurationTemplateXilinxVivadoBackend> ConfigurationTemplateXilinxVivadoBackend::factory;

struct ConfigurationTemplateXilinxVivadoBackend::Data
{
};

ConfigurationTemplateXilinxVivadoBackend::ConfigurationTemplateXilinxVivadoBackend(const QString& name, QObject* parent)
    : XilinxBuildConfigurationTemplateVivado(QString(), parent)
    , d(new Data)
{
    Q_UNUSED(name)
    setObjectName(buildConfigurationName());
    setDefaultDescription(tr("Template configuration for the Xilinx Vivado Plunify design flow."));
    setConfigurationDescription(QString());
}

ConfigurationTemplateXilinxVivadoBackend::~ConfigurationTemplateXilinxVivadoBackend()
{
    delete d;
}

QString ConfigurationTemplateXilinxVivadoBackend::buildConfigurationName()
{
    return QStringLiteral("Plunify Xilinx Vivado Flow");
}

Core::InstanceFactoryInfo ConfigurationTemplateXilinxVivadoBackend::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("trv.def.FactoryTag.BuildConfiguration.Plunify.Xilinx.Vivado"));
}

Core::InstanceFactoryInfo ConfigurationTemplateXilinxVivadoBackend::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

void ConfigurationTemplateXilinxVivadoBackend::restoreDefaultState()
{
    clear();
    if (TervalonCore::BuildStepList* list = buildStepList(TervalonCore::Interfaces::BuildStep::StepBuild))
        list->insertStep(0, new BuildStepPlunifyOperationXilinxVivado, false);
    setRunState(StateNeverRun, false);
}

} // namespace Plugins
