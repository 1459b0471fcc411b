#include "buildsteptrace.h"

#include "buildstepbitgen.h"
#include "buildsteppar.h"

#include <corvexacore/task.h>

namespace Plugins {

using TervalonCore::Interfaces::BuildStep;

Core::FactoryItem<QObject, BuildStepTrace> BuildStepTrace::factory;

BuildStepTrace::BuildStepTrace(QObject* parent)
    : IseBuildStep(staticDescriptor(), parent)
{
}

QString BuildStepTrace::staticStepName()
{
    return tr("Analyze Timing");
}

namespace {

const QStringList kTraceFamilies { QStringLiteral("virtex5"), QStringLiteral("virtex4"),
    QStringLiteral("spartan3"), QStringLiteral("spartan3a"), QStringLiteral("spartan3e"),
    QStringLiteral("spartan6"), QStringLiteral("virtex6"), QStringLiteral("virtex7"),
    QStringLiteral("coolrunner"), QStringLiteral("xc9500"), QStringLiteral("zynq"),
    QStringLiteral("kintex"), QStringLiteral("artix") };

} // namespace

void BuildStepTrace::initializeDependencies()
{
    BuildStep::initializeDependencies();
    frame().dependenciesReady = true;
}

QStringList BuildStepTrace::arguments() const
{
    IseStepFrame::ArgumentRules rules;
    rules.enums = false;
    rules.strings = false;
    return frame().propertyArguments(rules)
        + QStringList { QStringLiteral("-intstyle"), QStringLiteral("xflow"),
              frame().topLevelName() + QStringLiteral(".ncd") };
}

void BuildStepTrace::run()
{
    if (!frame().beginRun() || !frame().requireTopLevel())
        return;
    frame().runSingleTool(QStringLiteral("TRACE"), QStringLiteral("trce"), arguments(),
        QStringLiteral("Failed to launch trace in the specified ISE environment, expected at: "));
}

IseStepDescriptor BuildStepTrace::staticDescriptor()
{
    IseStepDescriptor descriptor = IseStepDescriptor::iseFlow(staticStepName(),
        tr("A build step which allows you to evoke the Xilinx TRACE tool."),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Trace"), QStringLiteral("TRACE"));
    descriptor.stoppable = true;
    descriptor.preferredBefore = BuildStepBitgen::staticStepName();
    descriptor.preferredAfter = BuildStepPar::staticStepName();
    descriptor.families = kTraceFamilies;
    descriptor.outputs = QStringList { QStringLiteral(".ncd") };
    return descriptor;
}

} // namespace Plugins
