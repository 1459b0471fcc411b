#include "buildsteptrace.h"

#include "buildstepbitgen.h"
#include "buildsteppar.h"

#include <corvexacore/task.h>

namespace Plugins {

using TervalonCore::Interfaces::BuildStep;

Core::FactoryItem<QObject, BuildStepTrace> BuildStepTrace::factory;

BuildStepTrace::BuildStepTrace(QObject* parent)
    : BuildStep(parent)
    , m_frame(this, true, true)
{
    setObjectName(staticStepName());
    connect(m_frame.task(), &Core::Task::startTaskRequest, this,
        &BuildStepTrace::handleStartTaskRequest);
}

BuildStepTrace::~BuildStepTrace() = default;

QString BuildStepTrace::staticStepName()
{
    return tr("Analyze Timing");
}
QIcon BuildStepTrace::staticStepIcon()
{
    return QIcon(QStringLiteral(":/icons/ise_icon_16x16.png"));
}
Core::CorvexaCategory BuildStepTrace::staticStepCategory()
{
    return Core::CorvexaCategory(QStringLiteral("Xilinx ISE Flow"));
}

Core::InstanceFactoryInfo BuildStepTrace::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Trace"));
}

Core::InstanceFactoryInfo BuildStepTrace::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepTrace::stepDescription() const
{
    return tr("A build step which allows you to evoke the Xilinx TRACE tool.");
}

Core::Interfaces::ITask* BuildStepTrace::stepTask() const
{
    return m_frame.task();
}
TervalonCore::BuildStepConfigWidget* BuildStepTrace::stepConfigWidget()
{
    return BuildStep::stepConfigWidget();
}

void BuildStepTrace::initialize(Core::Interfaces::ITask* task)
{
    BuildStep::initialize(task);
    m_frame.initialize(task, QStringLiteral("TRACE"));
}

void BuildStepTrace::handleStartTaskRequest()
{
    if (m_frame.acceptStart())
        run();
}

namespace {

const QStringList kTraceFamilies { QStringLiteral("virtex5"), QStringLiteral("virtex4"),
    QStringLiteral("spartan3"), QStringLiteral("spartan3a"), QStringLiteral("spartan3e"),
    QStringLiteral("spartan6"), QStringLiteral("virtex6"), QStringLiteral("virtex7"),
    QStringLiteral("coolrunner"), QStringLiteral("xc9500"), QStringLiteral("zynq"),
    QStringLiteral("kintex"), QStringLiteral("artix") };

} // namespace

QString BuildStepTrace::preferredBeforeStepName() const
{
    return BuildStepBitgen::staticStepName();
}
QString BuildStepTrace::preferredAfterStepName() const
{
    return BuildStepPar::staticStepName();
}

void BuildStepTrace::setDesign(TervalonCore::Interfaces::IDesign* design)
{
    BuildStep::setDesign(design);
}

void BuildStepTrace::initializeDependencies()
{
    BuildStep::initializeDependencies();
    m_frame.dependenciesReady = true;
}

void BuildStepTrace::handleStepPropertyChanged(BuildStep* step, TervalonCore::BuildStepProperty*)
{
    m_frame.stepPropertyChanged(step);
}

void BuildStepTrace::handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property)
{
    m_frame.configurationPropertyChanged(property, kTraceFamilies);
}

QMap<QString, int> BuildStepTrace::refresh()
{
    return m_frame.checkArchitecture(BuildStep::refresh(), kTraceFamilies);
}

QStringList BuildStepTrace::getDependentFiles() const
{
    return m_frame.existingTargetFiles({ QStringLiteral(".ncd") });
}

QStringList BuildStepTrace::arguments() const
{
    IseStepFrame::ArgumentRules rules;
    rules.enums = false;
    rules.strings = false;
    return m_frame.propertyArguments(rules)
        + QStringList { QStringLiteral("-intstyle"), QStringLiteral("xflow"),
              m_frame.topLevelName() + QStringLiteral(".ncd") };
}

void BuildStepTrace::run()
{
    if (!m_frame.beginRun() || !m_frame.requireTopLevel())
        return;
    m_frame.runSingleTool(QStringLiteral("TRACE"), QStringLiteral("trce"), arguments(),
        QStringLiteral("Failed to launch trace in the specified ISE environment, expected at: "));
}

} // namespace Plugins
