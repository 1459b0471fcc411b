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
    : BuildStep(parent)
    , m_frame(this, false, true)
{
    setObjectName(staticStepName());
    connect(
        m_frame.task(), &Core::Task::startTaskRequest, this, &BuildStepMap::handleStartTaskRequest);
}

BuildStepMap::~BuildStepMap() = default;

QString BuildStepMap::staticStepName()
{
    return tr("Map");
}
QIcon BuildStepMap::staticStepIcon()
{
    return QIcon(QStringLiteral(":/icons/ise_icon_16x16.png"));
}
Core::CorvexaCategory BuildStepMap::staticStepCategory()
{
    return Core::CorvexaCategory(QStringLiteral("Xilinx ISE Flow"));
}

Core::InstanceFactoryInfo BuildStepMap::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Map"));
}

Core::InstanceFactoryInfo BuildStepMap::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepMap::stepDescription() const
{
    return tr("A build step which allows you to evoke the Xilinx MAP tool.");
}

Core::Interfaces::ITask* BuildStepMap::stepTask() const
{
    return m_frame.task();
}
TervalonCore::BuildStepConfigWidget* BuildStepMap::stepConfigWidget()
{
    return BuildStep::stepConfigWidget();
}

void BuildStepMap::initialize(Core::Interfaces::ITask* task)
{
    BuildStep::initialize(task);
    m_frame.initialize(task, QStringLiteral("MAP"));
}

void BuildStepMap::handleStartTaskRequest()
{
    if (m_frame.acceptStart())
        run();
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

QString BuildStepMap::preferredBeforeStepName() const
{
    return BuildStepPar::staticStepName();
}
QString BuildStepMap::preferredAfterStepName() const
{
    return BuildStepTranslate::staticStepName();
}

void BuildStepMap::initializeDependencies()
{
    BuildStep::initializeDependencies();
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    if (!parent)
        return;
    m_frame.dependenciesReady = false;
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
        m_frame.dependenciesReady = true;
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
    m_frame.dependenciesReady = true;
}

void BuildStepMap::handleStepPropertyChanged(BuildStep* step, BuildStepProperty*)
{
    m_frame.stepPropertyChanged(step);
}

void BuildStepMap::handleConfigurationPropertyChanged(BuildStepProperty* property)
{
    m_frame.configurationPropertyChanged(property, kSupported);
}

QMap<QString, int> BuildStepMap::refresh()
{
    return m_frame.checkArchitecture(BuildStep::refresh(), kSupported);
}

QStringList BuildStepMap::getDependentFiles() const
{
    return m_frame.existingTargetFiles(
        { QStringLiteral(".ngd"), QStringLiteral(".pcf"), QStringLiteral("_map.ncd") });
}

QStringList BuildStepMap::arguments() const
{
    IseStepFrame::ArgumentRules rules;
    rules.special = [](const BuildStepProperty* property, QStringList*) {
        return property->type() == BuildStepProperty::TypeEnum
            && property->propertyName() == QLatin1String("Extra Effort Level")
            && property->valueString() == QLatin1String("None");
    };
    const QString top = m_frame.topLevelName();
    const QString part = parentBuildConfiguration()
        ? parentBuildConfiguration()->getPropertyValueString(QStringLiteral("targetXilinxPart"))
        : QString();
    return m_frame.propertyArguments(rules)
        + QStringList { QStringLiteral("-intstyle"), QStringLiteral("xflow"), QStringLiteral("-w"),
              QStringLiteral("-p"), part, QStringLiteral("-o"), top + QStringLiteral("_map.ncd"),
              top + QStringLiteral(".ngd"), top + QStringLiteral(".pcf") };
}

void BuildStepMap::run()
{
    if (!m_frame.beginRun() || !m_frame.requireTopLevel())
        return;
    const QStringList command = arguments();
    addCustomNodeMapping(QStringLiteral("*.pcf"), QStringLiteral("Implementation"));
    m_frame.runSingleTool(QStringLiteral("MAP"), QStringLiteral("map"), command,
        QStringLiteral("Failed to launch MAP in the specified ISE environment, expected at: "));
}

} // namespace Plugins
