#include "buildstepmap.h"

#include "buildsteppar.h"
#include "buildsteptranslate.h"

#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

namespace Plugins {

using TervalonCore::BuildStepProperty;

namespace {

QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

const QStringList kSupported = words(
    "virtex5 virtex4 spartan3 spartan3a spartan3e spartan6 virtex6 virtex7 kintex zynq artix");
const QStringList kFullGlobal = words("virtex5 spartan6 virtex6 virtex7 kintex artix");
const QStringList kReducedGlobal = words("virtex4");
const QStringList kFullPower = words("spartan6 virtex6 virtex7 kintex artix");
const QStringList kRedundantRegisters
    = words("virtex5 virtex4 spartan6 virtex6 virtex7 kintex artix");
const QStringList kNoCoverMode = words("spartan6 virtex6 virtex7 kintex artix");
const QString kTiming = QStringLiteral("Timing-Driven Packing and Placement");


void mapFollowArchitecture(IseBuildStep& step, const BuildStepProperty* architecture)
{
    const auto find = [&step](const QString& name) {
        return step.propertyManager()->containsProperty(name, false, QString());
    };
    BuildStepProperty* cover_mode = find(QStringLiteral("Optimization Strategy (Cover Mode)"));
    BuildStepProperty* redundant = find(QStringLiteral("Remove Redundant Registers"));
    BuildStepProperty* global = find(QStringLiteral("Global Optimization"));
    BuildStepProperty* threads = find(QStringLiteral("Multi-Threading"));
    BuildStepProperty* power = find(QStringLiteral("Power Optimization"));
    BuildStepProperty* duplication = find(QStringLiteral("Register Duplication"));
    BuildStepProperty* cost_table = find(QStringLiteral("Placer Cost Table"));
    BuildStepProperty* timing = find(kTiming);
    BuildStepProperty* extra_cost_table = find(QStringLiteral("Extra Placer Cost Table"));
    if (!architecture || architecture->matchesDefault()) {
        for (BuildStepProperty* property : { cover_mode, redundant, global, threads, power,
                 duplication, cost_table, extra_cost_table })
            step.disableProperty(property, IseStepFrame::kArchitectureUnsetNote);
        return;
    }
    const QString value = architecture->valueString();
    const QString not_available
        = QStringLiteral("Not available for architecture type \"%1\".").arg(value);
    const auto quoted
        = [](const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
    if (!timing) {
        for (BuildStepProperty* property : { duplication, cost_table })
            step.disableProperty(property,
                quoted(kTiming) + QStringLiteral(" required in order to use ")
                    + quoted(property ? property->propertyName() : QString()) + QLatin1Char('.'));
    } else if (timing->valueString() == QLatin1String("On")) {
        step.enableProperty(duplication, QString());
        step.enableProperty(cost_table, QString());
    } else {
        for (BuildStepProperty* property : { duplication, cost_table })
            step.disableProperty(property,
                quoted(kTiming) + QStringLiteral(" must be enabled in order to use ")
                    + quoted(property ? property->propertyName() : QString()) + QLatin1Char('.'));
    }
    const auto setTiming = [timing](const QString& state) {
        if (!timing)
            return;
        timing->setValueString(state);
        timing->setDefaultValueString(state);
    };
    if (global) {
        if (IseStepFrame::containsAny(value, kFullGlobal)) {
            global->setEnumPossibleValuesDisplayed(words("Off Speed Area Power"));
            global->setEnumPossibleValuesCommandLine(words("off speed area power"));
            step.enableProperty(global, QString());
            step.enableProperty(threads, QString());
            step.disableProperty(timing,
                quoted(kTiming) + QStringLiteral(" is always enabled for architecture type ")
                    + quoted(value) + QLatin1Char('.'));
            setTiming(QStringLiteral("On"));
        } else if (IseStepFrame::containsAny(value, kReducedGlobal)) {
            global->setEnumPossibleValuesDisplayed(words("Off Power"));
            global->setEnumPossibleValuesCommandLine(words("off power"));
            step.enableProperty(global, QString());
            step.disableProperty(threads, not_available);
            step.enableProperty(timing, QString());
            setTiming(QStringLiteral("Off"));
        } else {
            step.disableProperty(global, not_available);
            step.disableProperty(threads, not_available);
            step.enableProperty(timing, QString());
            setTiming(QStringLiteral("Off"));
        }
    }
    // The value lists of "Power Optimization" follow the family; the option
    // itself and the extra cost tables are offered where full power
    // optimization is.
    if (power) {
        const bool full = IseStepFrame::containsAny(value, kFullPower);
        power->setEnumPossibleValuesDisplayed(full
                ? QStringList { QStringLiteral("On"), QStringLiteral("Off"), QStringLiteral("High"),
                    QStringLiteral("Extra Effort") }
                : words("On Off"));
        power->setEnumPossibleValuesCommandLine(full ? words("on off high xe") : words("on off"));
        for (BuildStepProperty* property : { power, extra_cost_table }) {
            if (full)
                step.enableProperty(property, QString());
            else
                step.disableProperty(property, not_available);
        }
    }
    if (redundant) {
        if (IseStepFrame::containsAny(value, kRedundantRegisters))
            step.enableProperty(redundant, QString());
        else
            step.disableProperty(redundant, not_available);
    }
    if (cover_mode) {
        if (IseStepFrame::containsAny(value, kNoCoverMode))
            step.disableProperty(cover_mode, not_available);
        else
            step.enableProperty(cover_mode, QString());
    }
}

bool mapSkipsOption(const BuildStepProperty* property, QStringList*)
{
    return property->type() == BuildStepProperty::TypeEnum
        && property->propertyName() == QLatin1String("Extra Effort Level")
        && property->valueString() == QLatin1String("None");
}

QStringList mapFiles(const IseStepFrame& frame)
{
    const QString top = frame.topLevelName();
    const QString part = frame.configuration()
        ? frame.configuration()->getPropertyValueString(QStringLiteral("targetXilinxPart"))
        : QString();
    return { QStringLiteral("-w"), QStringLiteral("-p"), part, QStringLiteral("-o"),
        top + QStringLiteral("_map.ncd"), top + QStringLiteral(".ngd"),
        top + QStringLiteral(".pcf") };
}

} // namespace

IseStepDescriptor BuildStepMap::staticDescriptor()
{
    IseStepDescriptor descriptor = IseStepDescriptor::iseFlow(tr("Map"),
        tr("A build step which allows you to evoke the Xilinx MAP tool."),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Map"), QStringLiteral("MAP"));
    descriptor.before = &BuildStepPar::staticStepName;
    descriptor.after = &BuildStepTranslate::staticStepName;
    descriptor.families = kSupported;
    descriptor.outputs
        = QStringList { QStringLiteral(".ngd"), QStringLiteral(".pcf"), QStringLiteral("_map.ncd") };
    descriptor.processLabel = QStringLiteral("MAP");
    descriptor.program = QStringLiteral("map");
    descriptor.launchName = QStringLiteral("MAP");
    descriptor.argumentRules.special = mapSkipsOption;
    descriptor.trailingArguments = mapFiles;
    descriptor.implementationOutputs = QStringList { QStringLiteral("*.pcf") };
    descriptor.followArchitecture = mapFollowArchitecture;
    return descriptor;
}

} // namespace Plugins
