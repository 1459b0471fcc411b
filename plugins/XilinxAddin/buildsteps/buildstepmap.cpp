#include "buildstepmap.h"

#include "buildsteppar.h"
#include "buildsteptranslate.h"

#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

#include <corvexacore/task.h>

namespace Plugins {

using TervalonCore::BuildStepProperty;
using TervalonCore::Interfaces::BuildStep;

Core::FactoryItem<QObject, BuildStepMap> BuildStepMap::factory;

BuildStepMap::BuildStepMap(QObject* parent)
    : IseBuildStep(staticDescriptor(), parent)
{
}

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

} // namespace

QString BuildStepMap::staticStepName()
{
    return tr("Map");
}

IseStepDescriptor BuildStepMap::staticDescriptor()
{
    IseStepDescriptor descriptor = IseStepDescriptor::iseFlow(staticStepName(),
        tr("A build step which allows you to evoke the Xilinx MAP tool."),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Map"), QStringLiteral("MAP"));
    descriptor.preferredBefore = BuildStepPar::staticStepName();
    descriptor.preferredAfter = BuildStepTranslate::staticStepName();
    descriptor.families = kSupported;
    descriptor.outputs
        = QStringList { QStringLiteral(".ngd"), QStringLiteral(".pcf"), QStringLiteral("_map.ncd") };
    return descriptor;
}

void BuildStepMap::initializeDependencies()
{
    BuildStep::initializeDependencies();
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    if (!parent)
        return;
    frame().dependenciesReady = false;
    const BuildStepProperty* architecture = parent->findConfigurationWideProperty(
        QStringLiteral("targetXilinxArchitecture"), false, QString());
    const auto find = [this](const QString& name) {
        return propertyManager()->containsProperty(name, false, QString());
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
            disableProperty(property, IseStepFrame::kArchitectureUnsetNote);
        frame().dependenciesReady = true;
        return;
    }
    const QString value = architecture->valueString();
    const QString not_available
        = QStringLiteral("Not available for architecture type \"%1\".").arg(value);
    const auto quoted
        = [](const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
    if (!timing) {
        for (BuildStepProperty* property : { duplication, cost_table })
            disableProperty(property,
                quoted(kTiming) + QStringLiteral(" required in order to use ")
                    + quoted(property ? property->propertyName() : QString()) + QLatin1Char('.'));
    } else if (timing->valueString() == QLatin1String("On")) {
        enableProperty(duplication, QString());
        enableProperty(cost_table, QString());
    } else {
        for (BuildStepProperty* property : { duplication, cost_table })
            disableProperty(property,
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
            enableProperty(global, QString());
            enableProperty(threads, QString());
            disableProperty(timing,
                quoted(kTiming) + QStringLiteral(" is always enabled for architecture type ")
                    + quoted(value) + QLatin1Char('.'));
            setTiming(QStringLiteral("On"));
        } else if (IseStepFrame::containsAny(value, kReducedGlobal)) {
            global->setEnumPossibleValuesDisplayed(words("Off Power"));
            global->setEnumPossibleValuesCommandLine(words("off power"));
            enableProperty(global, QString());
            disableProperty(threads, not_available);
            enableProperty(timing, QString());
            setTiming(QStringLiteral("Off"));
        } else {
            disableProperty(global, not_available);
            disableProperty(threads, not_available);
            enableProperty(timing, QString());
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
                enableProperty(property, QString());
            else
                disableProperty(property, not_available);
        }
    }
    if (redundant) {
        if (IseStepFrame::containsAny(value, kRedundantRegisters))
            enableProperty(redundant, QString());
        else
            disableProperty(redundant, not_available);
    }
    if (cover_mode) {
        if (IseStepFrame::containsAny(value, kNoCoverMode))
            disableProperty(cover_mode, not_available);
        else
            enableProperty(cover_mode, QString());
    }
    frame().dependenciesReady = true;
}

QStringList BuildStepMap::arguments() const
{
    IseStepFrame::ArgumentRules rules;
    rules.special = [](const BuildStepProperty* property, QStringList*) {
        return property->type() == BuildStepProperty::TypeEnum
            && property->propertyName() == QLatin1String("Extra Effort Level")
            && property->valueString() == QLatin1String("None");
    };
    const QString top = frame().topLevelName();
    const QString part = parentBuildConfiguration()
        ? parentBuildConfiguration()->getPropertyValueString(QStringLiteral("targetXilinxPart"))
        : QString();
    return frame().propertyArguments(rules)
        + QStringList { QStringLiteral("-intstyle"), QStringLiteral("xflow"), QStringLiteral("-w"),
              QStringLiteral("-p"), part, QStringLiteral("-o"), top + QStringLiteral("_map.ncd"),
              top + QStringLiteral(".ngd"), top + QStringLiteral(".pcf") };
}

void BuildStepMap::run()
{
    if (!frame().beginRun() || !frame().requireTopLevel())
        return;
    const QStringList command = arguments();
    addCustomNodeMapping(QStringLiteral("*.pcf"), QStringLiteral("Implementation"));
    frame().runSingleTool(QStringLiteral("MAP"), QStringLiteral("map"), command,
        QStringLiteral("Failed to launch MAP in the specified ISE environment, expected at: "));
}

} // namespace Plugins
