#include "buildstepbitgen.h"

#include "buildsteptrace.h"

#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

#include <corvexacore/task.h>

namespace Plugins {

using TervalonCore::BuildStepProperty;
using TervalonCore::Interfaces::BuildStep;

Core::FactoryItem<QObject, BuildStepBitgen> BuildStepBitgen::factory;

BuildStepBitgen::BuildStepBitgen(QObject* parent)
    : IseBuildStep(staticDescriptor(), parent)
{
}

QString BuildStepBitgen::staticStepName()
{
    return tr("Generate Programming File");
}

namespace {

const QStringList kBitgenFamilies { QStringLiteral("virtex4"), QStringLiteral("virtex5"),
    QStringLiteral("virtex6"), QStringLiteral("virtex7"), QStringLiteral("spartan3"),
    QStringLiteral("spartan6"), QStringLiteral("zynq"), QStringLiteral("kintex"),
    QStringLiteral("artix") };

} // namespace

void BuildStepBitgen::initializeDependencies()
{
    BuildStep::initializeDependencies();
    frame().dependenciesReady = true;
}

QStringList BuildStepBitgen::arguments() const
{
    IseStepFrame::ArgumentRules rules;
    rules.keepEmptyPieces = true;
    // A switch "g Option:" is bitgen's "-g Option:Value".
    rules.special = [](const BuildStepProperty* property, QStringList* arguments) {
        const QString switch_name = property->switchName();
        if (!switch_name.startsWith(QLatin1String("g ")))
            return false;
        const QString option = switch_name.mid(2);
        const QString value = property->valueString();
        switch (property->type()) {
        case BuildStepProperty::TypeEnum:
            *arguments << QStringLiteral("-g")
                       << option + property->mapDisplayedEnumToCommandLineEnum(value);
            break;
        case BuildStepProperty::TypeBool:
            *arguments << QStringLiteral("-g")
                       << option
                    + (property->boolValue() ? QStringLiteral("Yes") : QStringLiteral("No"));
            break;
        case BuildStepProperty::TypeString:
            if (!value.isEmpty())
                *arguments << QStringLiteral("-g") << option + value;
            break;
        case BuildStepProperty::TypeInteger:
            *arguments << QStringLiteral("-g") << option + value;
            break;
        default:
            break;
        }
        return true;
    };
    const QString top = frame().topLevelName();
    return frame().propertyArguments(rules)
        + QStringList { QStringLiteral("-intstyle"), QStringLiteral("xflow"), QStringLiteral("-w"),
              top + QStringLiteral(".ncd"), top + QStringLiteral(".bit"),
              top + QStringLiteral(".pcf") };
}

void BuildStepBitgen::run()
{
    if (!frame().beginRun() || !frame().requireTopLevel())
        return;
    frame().runSingleTool(QStringLiteral("Bitgen"), QStringLiteral("bitgen"), arguments(),
        QStringLiteral("Failed to launch Bitgen in the specified ISE environment, expected at: "));
}

IseStepDescriptor BuildStepBitgen::staticDescriptor()
{
    IseStepDescriptor descriptor = IseStepDescriptor::iseFlow(staticStepName(),
        tr("A build step which allows you to evoke the Xilinx Bitgen tool."),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Bitgen"), QStringLiteral("BITGEN"));
    descriptor.preferredAfter = BuildStepTrace::staticStepName();
    descriptor.families = kBitgenFamilies;
    descriptor.outputs = QStringList { QStringLiteral(".ncd"), QStringLiteral(".pcf"), QStringLiteral(".bit") };
    return descriptor;
}

} // namespace Plugins
