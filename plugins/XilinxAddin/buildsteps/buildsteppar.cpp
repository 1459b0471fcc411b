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
    : BuildStep(parent)
    , m_frame(this, false, true)
{
    setObjectName(staticStepName());
    connect(
        m_frame.task(), &Core::Task::startTaskRequest, this, &BuildStepPar::handleStartTaskRequest);
}

BuildStepPar::~BuildStepPar() = default;

QString BuildStepPar::staticStepName()
{
    return tr("Place and Route");
}
QIcon BuildStepPar::staticStepIcon()
{
    return QIcon(QStringLiteral(":/icons/ise_icon_16x16.png"));
}
Core::CorvexaCategory BuildStepPar::staticStepCategory()
{
    return Core::CorvexaCategory(QStringLiteral("Xilinx ISE Flow"));
}

Core::InstanceFactoryInfo BuildStepPar::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Par"));
}

Core::InstanceFactoryInfo BuildStepPar::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepPar::stepDescription() const
{
    return tr("A build step which allows you to evoke the Xilinx Place and Route tool.");
}

Core::Interfaces::ITask* BuildStepPar::stepTask() const
{
    return m_frame.task();
}
TervalonCore::BuildStepConfigWidget* BuildStepPar::stepConfigWidget()
{
    return BuildStep::stepConfigWidget();
}

void BuildStepPar::initialize(Core::Interfaces::ITask* task)
{
    BuildStep::initialize(task);
    m_frame.initialize(task, QStringLiteral("PAR"));
}

void BuildStepPar::handleStartTaskRequest()
{
    if (m_frame.acceptStart())
        run();
}

namespace {

const QStringList kParFamilies { QStringLiteral("virtex4"), QStringLiteral("virtex5"),
    QStringLiteral("virtex6"), QStringLiteral("virtex7"), QStringLiteral("spartan3"),
    QStringLiteral("spartan6"), QStringLiteral("kintex"), QStringLiteral("artix"),
    QStringLiteral("zynq") };
const QStringList kCostTableFamilies { QStringLiteral("spartan3"), QStringLiteral("spartan3a"),
    QStringLiteral("spartan3e"), QStringLiteral("virtex4") };

} // namespace

QString BuildStepPar::preferredBeforeStepName() const
{
    return BuildStepTrace::staticStepName();
}
QString BuildStepPar::preferredAfterStepName() const
{
    return BuildStepMap::staticStepName();
}

void BuildStepPar::initializeDependencies()
{
    BuildStep::initializeDependencies();
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    if (!parent)
        return;
    m_frame.dependenciesReady = false;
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
    m_frame.dependenciesReady = true;
}

void BuildStepPar::handleStepPropertyChanged(BuildStep* step, BuildStepProperty*)
{
    m_frame.stepPropertyChanged(step);
}

void BuildStepPar::handleConfigurationPropertyChanged(BuildStepProperty* property)
{
    m_frame.configurationPropertyChanged(property, kParFamilies);
}

QMap<QString, int> BuildStepPar::refresh()
{
    return m_frame.checkArchitecture(BuildStep::refresh(), kParFamilies);
}

QStringList BuildStepPar::getDependentFiles() const
{
    return m_frame.existingTargetFiles(
        { QStringLiteral("_map.ncd"), QStringLiteral(".pcf"), QStringLiteral(".ncd") });
}

QStringList BuildStepPar::arguments() const
{
    const QString top = m_frame.topLevelName();
    return m_frame.propertyArguments(IseStepFrame::ArgumentRules())
        + QStringList { QStringLiteral("-intstyle"), QStringLiteral("xflow"), QStringLiteral("-w"),
              top + QStringLiteral("_map.ncd"), top + QStringLiteral(".ncd"),
              top + QStringLiteral(".pcf") };
}

void BuildStepPar::run()
{
    if (!m_frame.beginRun() || !m_frame.requireTopLevel())
        return;
    const QStringList command = arguments();
    addCustomNodeMapping(QStringLiteral("*.pcf"), QStringLiteral("Implementation"));
    m_frame.runSingleTool(QStringLiteral("PAR"), QStringLiteral("par"), command,
        QStringLiteral("Failed to launch PAR in the specified ISE environment, expected at: "));
}

} // namespace Plugins
