/*
 * Describes the bitgen step to the shared ISE step code: its place in the flow, its device
 * families and its command line. The descriptor carries two hooks, one turning "g " properties
 * into option pairs and one supplying the file names at the end of the command.
 */
#include "buildstepbitgen.h"

#include "buildsteptrace.h"

#include <builds/buildstepproperty.h>

namespace Plugins {

using TervalonCore::BuildStepProperty;

namespace {

const QStringList kBitgenFamilies { QStringLiteral("virtex4"), QStringLiteral("virtex5"),
    QStringLiteral("virtex6"), QStringLiteral("virtex7"), QStringLiteral("spartan3"),
    QStringLiteral("spartan6"), QStringLiteral("zynq"), QStringLiteral("kintex"),
    QStringLiteral("artix") };

// A switch "g Option:" is bitgen's "-g Option:Value".
bool bitgenOption(const BuildStepProperty* property, QStringList* arguments)
{
    // A switch without the "g " prefix returns false, leaving the property unhandled here.
    // Otherwise the result is true even if nothing was appended, as for an empty string or a type
    // not listed below.
    const QString switch_name = property->switchName();
    if (!switch_name.startsWith(QLatin1String("g ")))
        return false;
    // Drops "g " and keeps the colon, so the value can be appended directly: "g Compress:" with a
    // true boolean becomes "-g" and "Compress:Yes".
    const QString option = switch_name.mid(2);
    const QString value = property->valueString();
    switch (property->type()) {
    case BuildStepProperty::TypeEnum:
        *arguments << QStringLiteral("-g")
                   << option + property->mapDisplayedEnumToCommandLineEnum(value);
        break;
    case BuildStepProperty::TypeBool:
        *arguments << QStringLiteral("-g")
                   << option + (property->boolValue() ? QStringLiteral("Yes") : QStringLiteral("No"));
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
}

QStringList bitgenFiles(const IseStepFrame& frame)
{
    // Bitgen takes its files by position: routed design, output, constraints. For a top level
    // "top" this gives -w top.ncd top.bit top.pcf, where -w lets bitgen overwrite an existing
    // .bit.
    const QString top = frame.topLevelName();
    return { QStringLiteral("-w"), top + QStringLiteral(".ncd"), top + QStringLiteral(".bit"),
        top + QStringLiteral(".pcf") };
}

} // namespace

IseStepDescriptor BuildStepBitgen::staticDescriptor()
{
    IseStepDescriptor descriptor = IseStepDescriptor::iseFlow(tr("Generate Programming File"),
        tr("A build step which allows you to evoke the Xilinx Bitgen tool."),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Bitgen"), QStringLiteral("BITGEN"));
    descriptor.after = &BuildStepTrace::staticStepName;
    descriptor.families = kBitgenFamilies;
    descriptor.outputs = QStringList { QStringLiteral(".ncd"), QStringLiteral(".pcf"), QStringLiteral(".bit") };
    descriptor.processLabel = QStringLiteral("Bitgen");
    descriptor.program = QStringLiteral("bitgen");
    descriptor.launchName = QStringLiteral("Bitgen");
    descriptor.argumentRules.keepEmptyPieces = true;
    descriptor.argumentRules.special = bitgenOption;
    descriptor.trailingArguments = bitgenFiles;
    return descriptor;
}

} // namespace Plugins
