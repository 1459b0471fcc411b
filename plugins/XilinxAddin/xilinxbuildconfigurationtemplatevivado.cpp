#include "xilinxbuildconfigurationtemplatevivado.h"

#include "buildsteps/buildstepvivado.h"
#include "xilinxbuildconfigurationgeneralwidgetvivado.h"
#include "xilinxmanager.h"

#include <builds/buildstepcleandesign.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepprocessgeneratedfiles.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <logging/logger.h>

#include <QLayout>

namespace Plugins {

using Core::Interfaces::ITask;
using TervalonCore::BuildStepProperty;
using TervalonCore::RefreshMessages;
using TervalonCore::Interfaces::BuildStep;

Core::FactoryItem<QObject, XilinxBuildConfigurationTemplateVivado>
    XilinxBuildConfigurationTemplateVivado::factory;

XilinxBuildConfigurationTemplateVivado::XilinxBuildConfigurationTemplateVivado(
    const QString& version, QObject* parent)
    : XilinxBuildConfigurationTemplate(
        { Flow::Vivado, QStringLiteral("Vivado"), buildConfigurationName(),
            staticInstanceFactoryInfo().factoryTag(), QStringLiteral("Vivado"), false },
        version, parent)
{
}

XilinxBuildConfigurationTemplateVivado::~XilinxBuildConfigurationTemplateVivado() = default;

QString XilinxBuildConfigurationTemplateVivado::buildConfigurationName()
{
    return QStringLiteral("Xilinx Vivado Flow");
}

Core::InstanceFactoryInfo XilinxBuildConfigurationTemplateVivado::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
        QStringLiteral("trv.def.FactoryTag.BuildConfiguration.Xilinx.Vivado"));
}

void XilinxBuildConfigurationTemplateVivado::restoreDefaultState()
{
    clear();
    const QList<QPair<int, BuildStep*>> defaults {
        { BuildStep::StepPreperation, new TervalonCore::BuildStepCleanDesign },
        { BuildStep::StepBuild, new BuildStepVivado },
        { BuildStep::StepFinalization, new TervalonCore::BuildStepProcessGeneratedFiles }
    };
    for (const auto& entry : defaults) {
        if (TervalonCore::BuildStepList* list = buildStepList(entry.first))
            list->insertStep(0, entry.second, false);
        else
            delete entry.second;
    }
    setRunState(StateNeverRun, false);
}


bool XilinxBuildConfigurationTemplateVivado::canShowResults(QString*, QIcon*) const
{
    return false;
}

bool XilinxBuildConfigurationTemplateVivado::showResults()
{
    return false;
}

XilinxBuildConfigurationGeneralWidget* XilinxBuildConfigurationTemplateVivado::createGeneralSettingsWidget()
{
    return new XilinxBuildConfigurationGeneralWidgetVivado(this, nullptr);
}

} // namespace Plugins
