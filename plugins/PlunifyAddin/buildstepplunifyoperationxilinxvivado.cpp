#include "buildstepplunifyoperationxilinxvivado.h"

#include "plunifystepframe.h"

#include <corvexacore/task.h>

namespace Plugins {

Core::FactoryItem<QObject, BuildStepPlunifyOperationXilinxVivado> BuildStepPlunifyOperationXilinxVivado::factory;

BuildStepPlunifyOperationXilinxVivado::BuildStepPlunifyOperationXilinxVivado(QObject* parent)
    : BuildStep(parent)
{
    setObjectName(staticStepName());
    m_frame = new PlunifyStepFrame(this, PlunifyStepFrame::Vivado);
    connect(m_frame->task(), &Core::Task::startTaskRequest, this, &BuildStepPlunifyOperationXilinxVivado::handleStartTaskRequest);
}

BuildStepPlunifyOperationXilinxVivado::~BuildStepPlunifyOperationXilinxVivado()
{
    delete m_frame;
}

QString BuildStepPlunifyOperationXilinxVivado::staticStepName() { return tr("Plunify Operation (Xilinx Vivado)"); }

QIcon BuildStepPlunifyOperationXilinxVivado::staticStepIcon() { return QIcon(QStringLiteral(":/icons/plunify_logo_32x32.png")); }

Core::CorvexaCategory BuildStepPlunifyOperationXilinxVivado::staticStepCategory()
{
    return Core::CorvexaCategory(QStringList{QStringLiteral("Plunify")});
}

Core::InstanceFactoryInfo BuildStepPlunifyOperationXilinxVivado::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("trv.def.FactoryTag.BuildStep.Plunify.Xilinx.Vivado"));
}

Core::InstanceFactoryInfo BuildStepPlunifyOperationXilinxVivado::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepPlunifyOperationXilinxVivado::stepDescription() const
{
    return tr("A build step which allows you to upload your design to the Plunify Cloud service.");
}

QString BuildStepPlunifyOperationXilinxVivado::stepHelpID() const
{
    return QStringLiteral("qthelp://plunifyaddin/Plunify Addin Documentation/page_plunify_operations_build_step.html");
}

Core::Interfaces::ITask* BuildStepPlunifyOperationXilinxVivado::stepTask() const { return m_frame->task(); }

void BuildStepPlunifyOperationXilinxVivado::initialize(Core::Interfaces::ITask* task)
{
    BuildStep::initialize(task);
    m_frame->initialize(task);
}

void BuildStepPlunifyOperationXilinxVivado::initializeDependencies()
{
    BuildStep::initializeDependencies();
    m_frame->initializeDependencies();
}

QMap<QString, int> BuildStepPlunifyOperationXilinxVivado::refresh() { return m_frame->refresh(BuildStep::refresh()); }

void BuildStepPlunifyOperationXilinxVivado::setDesign(TervalonCore::Interfaces::IDesign* design) { BuildStep::setDesign(design); }

QStringList BuildStepPlunifyOperationXilinxVivado::getDependentFiles() const { return m_frame->dependentFiles(); }

TervalonCore::BuildStepConfigWidget* BuildStepPlunifyOperationXilinxVivado::stepConfigWidget() { return BuildStep::stepConfigWidget(); }

void BuildStepPlunifyOperationXilinxVivado::handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
                                      TervalonCore::BuildStepProperty*)
{
    m_frame->stepPropertyChanged(step);
}

void BuildStepPlunifyOperationXilinxVivado::handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty*) {}

void BuildStepPlunifyOperationXilinxVivado::handleStartTaskRequest() { m_frame->run(); }

void BuildStepPlunifyOperationXilinxVivado::logProgressOutput(const QString& line) { m_frame->captureJobId(line); }

} // namespace Plugins
