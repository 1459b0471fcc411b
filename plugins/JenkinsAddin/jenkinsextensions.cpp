#include "jenkinsextensions.h"

#include "buildstepjunitreporter.h"

namespace Plugins {
namespace Jenkins {

using TervalonCore::Interfaces::BuildStep;

JenkinsExtensions::JenkinsExtensions(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Jenkins Extensions"));
}

QList<Core::PropertySpecification> JenkinsExtensions::availableProperties() const
{
    Core::PropertySpecification urls;
    urls.setPropertyName(QStringLiteral("Jenkins Urls"));
    urls.setDescription(tr("Specifies the full path to the design's ID on the Jenkins server. The %{%1} macro can be "
                           "replaced with the name of a specific Jenkins Profile in order to look up the server's "
                           "host address from that profile. Note that you can associate multiple Jenkins builds with "
                           "a design by seperating multiple URLs with the \"%2\" character.")
                            .arg(QStringLiteral("Default"), QStringLiteral(";")));
    urls.setType(QMetaType::QString);
    urls.setDefaultValue(QStringLiteral("%{%1}/job/DESIGN_ID").arg(QStringLiteral("Default")));
    urls.setClassName(QStringLiteral("TervalonCore::Design"));
    return {urls};
}

QStringList JenkinsExtensions::providedBuildSteps(BuildStep::StepTypeFlags types, const QString&) const
{
    if (types & BuildStep::StepFinalization)
        return {BuildStepJUnitReporter::staticStepName()};
    return QStringList();
}

BuildStep* JenkinsExtensions::buildStep(const QString& name) const
{
    return name == BuildStepJUnitReporter::staticStepName() ? new BuildStepJUnitReporter : nullptr;
}

QIcon JenkinsExtensions::buildStepIcon(const QString& name) const
{
    return name == BuildStepJUnitReporter::staticStepName() ? BuildStepJUnitReporter::staticStepIcon() : QIcon();
}

Core::CorvexaCategory JenkinsExtensions::buildStepCategory(const QString& name) const
{
    return name == BuildStepJUnitReporter::staticStepName() ? BuildStepJUnitReporter::staticStepCategory()
                                                            : Core::CorvexaCategory(QString());
}

} // namespace Jenkins
} // namespace Plugins
