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
    : BuildStep(parent)
    , m_frame(this, false, true)
{
    setObjectName(staticStepName());
    connect(m_frame.task(), &Core::Task::startTaskRequest, this,
        &BuildStepBitgen::handleStartTaskRequest);
}

BuildStepBitgen::~BuildStepBitgen() = default;

QString BuildStepBitgen::staticStepName()
{
    return tr("Generate Programming File");
}
QIcon BuildStepBitgen::staticStepIcon()
{
    return QIcon(QStringLiteral(":/icons/ise_icon_16x16.png"));
}
Core::CorvexaCategory BuildStepBitgen::staticStepCategory()
{
    return Core::CorvexaCategory(QStringLiteral("Xilinx ISE Flow"));
}

Core::InstanceFactoryInfo BuildStepBitgen::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Bitgen"));
}

Core::InstanceFactoryInfo BuildStepBitgen::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepBitgen::stepDescription() const
{
    return tr("A build step which allows you to evoke the Xilinx Bitgen tool.");
}

Core::Interfaces::ITask* BuildStepBitgen::stepTask() const
{
    return m_frame.task();
}
TervalonCore::BuildStepConfigWidget* BuildStepBitgen::stepConfigWidget()
{
    return BuildStep::stepConfigWidget();
}

void BuildStepBitgen::initialize(Core::Interfaces::ITask* task)
{
    BuildStep::initialize(task);
    m_frame.initialize(task, QStringLiteral("BITGEN"));
}

void BuildStepBitgen::handleStartTaskRequest()
{
    if (m_frame.acceptStart())
        run();
}

namespace {

const QStringList kBitgenFamilies { QStringLiteral("virtex4"), QStringLiteral("virtex5"),
    QStringLiteral("virtex6"), QStringLiteral("virtex7"), QStringLiteral("spartan3"),
    QStringLiteral("spartan6"), QStringLiteral("zynq"), QStringLiteral("kintex"),
    QStringLiteral("artix") };

} // namespace

QString BuildStepBitgen::preferredAfterStepName() const
{
    return BuildStepTrace::staticStepName();
}

void BuildStepBitgen::initializeDependencies()
{
    BuildStep::initializeDependencies();
    m_frame.dependenciesReady = true;
}

void BuildStepBitgen::handleStepPropertyChanged(BuildStep* step, BuildStepProperty*)
{
    m_frame.stepPropertyChanged(step);
}

void BuildStepBitgen::handleConfigurationPropertyChanged(BuildStepProperty* property)
{
    m_frame.configurationPropertyChanged(property, kBitgenFamilies);
}

QMap<QString, int> BuildStepBitgen::refresh()
{
    return m_frame.checkArchitecture(BuildStep::refresh(), kBitgenFamilies);
}

QStringList BuildStepBitgen::getDependentFiles() const
{
    return m_frame.existingTargetFiles(
        { QStringLiteral(".ncd"), QStringLiteral(".pcf"), QStringLiteral(".bit") });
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
    const QString top = m_frame.topLevelName();
    return m_frame.propertyArguments(rules)
        + QStringList { QStringLiteral("-intstyle"), QStringLiteral("xflow"), QStringLiteral("-w"),
              top + QStringLiteral(".ncd"), top + QStringLiteral(".bit"),
              top + QStringLiteral(".pcf") };
}

void BuildStepBitgen::run()
{
    if (!m_frame.beginRun() || !m_frame.requireTopLevel())
        return;
    m_frame.runSingleTool(QStringLiteral("Bitgen"), QStringLiteral("bitgen"), arguments(),
        QStringLiteral("Failed to launch Bitgen in the specified ISE environment, expected at: "));
}

} // namespace Plugins
