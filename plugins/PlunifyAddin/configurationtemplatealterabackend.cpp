#include "configurationtemplatealterabackend.h"

#include "buildstepplunifyoperationaltera.h"

#include <builds/buildsteplist.h>

namespace Plugins {

Core::FactoryItem<QObject, ConfigurationTemplateAlteraBackend> ConfigurationTemplateAlteraBackend::factory;

struct ConfigurationTemplateAlteraBackend::Data
{
};

ConfigurationTemplateAlteraBackend::ConfigurationTemplateAlteraBackend(const QString& name, QObject* parent)
    : AlteraBuildConfigurationTemplate(QString(), parent)
    , d(new Data)
{
    Q_UNUSED(name)
    setObjectName(buildConfigurationName());
    setDefaultDescription(tr("Template configuration for the Altera Plunify design flow."));
    setConfigurationDescription(QString());
}

ConfigurationTemplateAlteraBackend::~ConfigurationTemplateAlteraBackend()
{
    delete d;
}

QString ConfigurationTemplateAlteraBackend::buildConfigurationName()
{
    return QStringLiteral("Plunify Altera Quartus Flow");
}

Core::InstanceFactoryInfo ConfigurationTemplateAlteraBackend::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("trv.def.FactoryTag.BuildConfiguration.Plunify.Altera"));
}

Core::InstanceFactoryInfo ConfigurationTemplateAlteraBackend::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

void ConfigurationTemplateAlteraBackend::restoreDefaultState()
{
    clear();
    if (TervalonCore::BuildStepList* list = buildStepList(TervalonCore::Interfaces::BuildStep::StepBuild))
        list->insertStep(0, new BuildStepPlunifyOperationAltera, false);
    setRunState(StateNeverRun, false);
}

} // namespace Plugins
