#include "buildsteptrace.h"

#include "buildstepbitgen.h"
#include "buildsteppar.h"

namespace Plugins {

namespace {

const QStringList kTraceFamilies { QStringLiteral("virtex5"), QStringLiteral("virtex4"),
    QStringLiteral("spartan3"), QStringLiteral("spartan3a"), QStringLiteral("spartan3e"),
    QStringLiteral("spartan6"), QStringLiteral("virtex6"), QStringLiteral("virtex7"),
    QStringLiteral("coolrunner"), QStringLiteral("xc9500"), QStringLiteral("zynq"),
    QStringLiteral("kintex"), QStringLiteral("artix") };

} // namespace

IseStepDescriptor BuildStepTrace::staticDescriptor()
{
    IseStepDescriptor descriptor = IseStepDescriptor::iseFlow(tr("Analyze Timing"),
        tr("A build step which allows you to evoke the Xilinx TRACE tool."),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Trace"), QStringLiteral("TRACE"));
    descriptor.stoppable = true;
    descriptor.before = &BuildStepBitgen::staticStepName;
    descriptor.after = &BuildStepPar::staticStepName;
    descriptor.families = kTraceFamilies;
    descriptor.outputs = QStringList { QStringLiteral(".ncd") };
    descriptor.processLabel = QStringLiteral("TRACE");
    descriptor.program = QStringLiteral("trce");
    descriptor.launchName = QStringLiteral("trace");
    descriptor.argumentRules.enums = false;
    descriptor.argumentRules.strings = false;
    descriptor.trailingArguments = [](const IseStepFrame& frame) {
        return QStringList { frame.topLevelName() + QStringLiteral(".ncd") };
    };
    return descriptor;
}

} // namespace Plugins
