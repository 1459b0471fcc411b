#include "buildsteppar.h"

#include "buildstepmap.h"
#include "buildsteptrace.h"

#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

#include <corvexacore/task.h>

namespace Plugins {

using TervalonCore::BuildStepProperty;
using TervalonCore::Interfaces::BuildStep;

Core::FactoryItem<QObject, BuildStepPar> BuildStepPar::factory;

BuildStepPar::BuildStepPar(QObject* parent)
    : IseBuildStep(staticDescriptor(), parent)
{
}

QString BuildStepPar::staticStepName()
{
    return tr("Place and Route");
}

namespace {

const QStringList kParFamilies { QStringLiteral("virtex4"), QStringLiteral("virtex5"),
    QStringLiteral("virtex6"), QStringLiteral("virtex7"), QStringLiteral("spartan3"),
    QStringLiteral("spartan6"), QStringLiteral("kintex"), QStringLiteral("artix"),
    QStringLiteral("zynq") };
const QStringList kCostTableFamilies { QStringLiteral("spartan3"), QStringLiteral("spartan3a"),
    QStringLiteral("spartan3e"), QStringLiteral("virtex4") };

} // namespace

void BuildStepPar::initializeDependencies()
{
    BuildStep::initializeDependencies();
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    if (!parent)
        return;
    frame().dependenciesReady = false;
    const BuildStepProperty* architecture = parent->findConfigurationWideProperty(
        QStringLiteral("targetXilinxArchitecture"), false, QString());
    BuildStepProperty* cost_table
        = propertyManager()->containsProperty(QStringLiteral("Starting Placer Cost Table"));
    if (!architecture || architecture->matchesDefault()) {
        disableProperty(cost_table, IseStepFrame::kArchitectureUnsetNote);
    } else if (cost_table) {
        const QString value = architecture->valueString();
        if (IseStepFrame::containsAny(value, kCostTableFamilies))
            enableProperty(cost_table, QString());
        else
            disableProperty(cost_table,
                QStringLiteral("Not available for architecture type \"%1\". to explore cost "
                               "tables, use the MAP option -t (Starting Placer Cost Table) "
                               "instead for this architecture.")
                    .arg(value));
    }
    frame().dependenciesReady = true;
}

QStringList BuildStepPar::arguments() const
{
    const QString top = frame().topLevelName();
    return frame().propertyArguments(IseStepFrame::ArgumentRules())
        + QStringList { QStringLiteral("-intstyle"), QStringLiteral("xflow"), QStringLiteral("-w"),
              top + QStringLiteral("_map.ncd"), top + QStringLiteral(".ncd"),
              top + QStringLiteral(".pcf") };
}

void BuildStepPar::run()
{
    if (!frame().beginRun() || !frame().requireTopLevel())
        return;
    const QStringList command = arguments();
    addCustomNodeMapping(QStringLiteral("*.pcf"), QStringLiteral("Implementation"));
    frame().runSingleTool(QStringLiteral("PAR"), QStringLiteral("par"), command,
        QStringLiteral("Failed to launch PAR in the specified ISE environment, expected at: "));
}

IseStepDescriptor BuildStepPar::staticDescriptor()
{
    IseStepDescriptor descriptor = IseStepDescriptor::iseFlow(staticStepName(),
        tr("A build step which allows you to evoke the Xilinx Place and Route tool."),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Par"), QStringLiteral("PAR"));
    descriptor.preferredBefore = BuildStepTrace::staticStepName();
    descriptor.preferredAfter = BuildStepMap::staticStepName();
    descriptor.families = kParFamilies;
    descriptor.outputs = QStringList { QStringLiteral("_map.ncd"), QStringLiteral(".pcf"), QStringLiteral(".ncd") };
    return descriptor;
}

} // namespace Plugins
