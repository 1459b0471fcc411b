#include "buildsteppar.h"

#include "buildstepmap.h"
#include "buildsteptrace.h"

#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

namespace Plugins {

using TervalonCore::BuildStepProperty;

namespace {

const QStringList kParFamilies { QStringLiteral("virtex4"), QStringLiteral("virtex5"),
    QStringLiteral("virtex6"), QStringLiteral("virtex7"), QStringLiteral("spartan3"),
    QStringLiteral("spartan6"), QStringLiteral("kintex"), QStringLiteral("artix"),
    QStringLiteral("zynq") };
const QStringList kCostTableFamilies { QStringLiteral("spartan3"), QStringLiteral("spartan3a"),
    QStringLiteral("spartan3e"), QStringLiteral("virtex4") };

void parFollowArchitecture(IseBuildStep& step, const BuildStepProperty* architecture)
{
    BuildStepProperty* cost_table
        = step.propertyManager()->containsProperty(QStringLiteral("Starting Placer Cost Table"));
    if (!architecture || architecture->matchesDefault()) {
        step.disableProperty(cost_table, IseStepFrame::kArchitectureUnsetNote);
    } else if (cost_table) {
        const QString value = architecture->valueString();
        if (IseStepFrame::containsAny(value, kCostTableFamilies))
            step.enableProperty(cost_table, QString());
        else
            step.disableProperty(cost_table,
                QStringLiteral("Not available for architecture type \"%1\". to explore cost "
                               "tables, use the MAP option -t (Starting Placer Cost Table) "
                               "instead for this architecture.")
                    .arg(value));
    }
}

QStringList parFiles(const IseStepFrame& frame)
{
    const QString top = frame.topLevelName();
    return { QStringLiteral("-w"), top + QStringLiteral("_map.ncd"), top + QStringLiteral(".ncd"),
        top + QStringLiteral(".pcf") };
}

} // namespace

IseStepDescriptor BuildStepPar::staticDescriptor()
{
    IseStepDescriptor descriptor = IseStepDescriptor::iseFlow(tr("Place and Route"),
        tr("A build step which allows you to evoke the Xilinx Place and Route tool."),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Par"), QStringLiteral("PAR"));
    descriptor.before = &BuildStepTrace::staticStepName;
    descriptor.after = &BuildStepMap::staticStepName;
    descriptor.families = kParFamilies;
    descriptor.outputs = QStringList { QStringLiteral("_map.ncd"), QStringLiteral(".pcf"), QStringLiteral(".ncd") };
    descriptor.processLabel = QStringLiteral("PAR");
    descriptor.program = QStringLiteral("par");
    descriptor.launchName = QStringLiteral("PAR");
    descriptor.trailingArguments = parFiles;
    descriptor.implementationOutputs = QStringList { QStringLiteral("*.pcf") };
    descriptor.followArchitecture = parFollowArchitecture;
    return descriptor;
}

} // namespace Plugins
