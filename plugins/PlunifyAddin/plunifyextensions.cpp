#include "plunifyextensions.h"

#include "buildstepplunifyoperationaltera.h"
#include "buildstepplunifyoperationxilinxise.h"
#include "buildstepplunifyoperationxilinxvivado.h"
#include "configurationtemplatealterabackend.h"
#include "configurationtemplatexilinxisebackend.h"
#include "configurationtemplatexilinxvivadobackend.h"

#include <QIcon>

namespace Plugins {

using TervalonCore::Interfaces::BuildStep;

struct PlunifyExtensions::Data
{
};

PlunifyExtensions::PlunifyExtensions(QObject* parent)
    : QObject(parent)
    , d(new Data)
{
    setObjectName(QStringLiteral("PlunifyExtensions"));
}

PlunifyExtensions::~PlunifyExtensions()
{
    delete d;
}

QStringList PlunifyExtensions::providedBuildConfigurations(const TervalonCore::DesignIdParameters& parameters) const
{
    const QString type = parameters.designTypeName;
    if (!type.isEmpty() && type != QLatin1String("Firmware Design"))
        return QStringList();
    return {ConfigurationTemplateAlteraBackend::buildConfigurationName(),
            ConfigurationTemplateXilinxIseBackend::buildConfigurationName(),
            ConfigurationTemplateXilinxVivadoBackend::buildConfigurationName()};
}

TervalonCore::BuildConfiguration* PlunifyExtensions::buildConfiguration(const QString& name) const
{
    TervalonCore::BuildConfiguration* configuration = nullptr;
    if (name == ConfigurationTemplateAlteraBackend::buildConfigurationName())
        configuration = new ConfigurationTemplateAlteraBackend;
    else if (name == ConfigurationTemplateXilinxIseBackend::buildConfigurationName())
        configuration = new ConfigurationTemplateXilinxIseBackend;
    else if (name == ConfigurationTemplateXilinxVivadoBackend::buildConfigurationName())
        configuration = new ConfigurationTemplateXilinxVivadoBackend;
    if (configuration)
        configuration->restoreDefaultState();
    return configuration;
}

BuildStep* PlunifyExtensions::buildStep(const QString& name) const
{
    if (name == BuildStepPlunifyOperationAltera::staticStepName())
        return new BuildStepPlunifyOperationAltera;
    if (name == BuildStepPlunifyOperationXilinxIse::staticStepName())
        return new BuildStepPlunifyOperationXilinxIse;
    if (name == BuildStepPlunifyOperationXilinxVivado::staticStepName())
        return new BuildStepPlunifyOperationXilinxVivado;
    return nullptr;
}

QStringList PlunifyExtensions::providedBuildSteps(BuildStep::StepTypeFlags types,
                                                  const QString& configuration_id) const
{
    if (!types.testFlag(BuildStep::StepBuild))
        return QStringList();
    if (configuration_id == QLatin1String("Altera Quartus Flow"))
        return {BuildStepPlunifyOperationAltera::staticStepName()};
    if (configuration_id == QLatin1String("Xilinx ISE Flow"))
        return {BuildStepPlunifyOperationXilinxIse::staticStepName()};
    if (configuration_id == QLatin1String("Xilinx Vivado Flow"))
        return {BuildStepPlunifyOperationXilinxVivado::staticStepName()};
    if (configuration_id.isEmpty())
        return {BuildStepPlunifyOperationAltera::staticStepName(), BuildStepPlunifyOperationXilinxIse::staticStepName()};
    return QStringList();
}

QIcon PlunifyExtensions::buildStepIcon(const QString& name) const
{
    if (name == BuildStepPlunifyOperationAltera::staticStepName())
        return BuildStepPlunifyOperationAltera::staticStepIcon();
    if (name == BuildStepPlunifyOperationXilinxIse::staticStepName())
        return BuildStepPlunifyOperationXilinxIse::staticStepIcon();
    if (name == BuildStepPlunifyOperationXilinxVivado::staticStepName())
        return BuildStepPlunifyOperationXilinxVivado::staticStepIcon();
    return QIcon();
}

Core::CorvexaCategory PlunifyExtensions::buildStepCategory(const QString& name) const
{
    if (name == BuildStepPlunifyOperationAltera::staticStepName())
        return BuildStepPlunifyOperationAltera::staticStepCategory();
    if (name == BuildStepPlunifyOperationXilinxIse::staticStepName())
        return BuildStepPlunifyOperationXilinxIse::staticStepCategory();
    if (name == BuildStepPlunifyOperationXilinxVivado::staticStepName())
        return BuildStepPlunifyOperationXilinxVivado::staticStepCategory();
    return Core::CorvexaCategory(QString());
}

} // namespace Plugins
