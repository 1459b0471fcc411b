#include "buildstepplunifyoperationxilinxise.h"

#include "plunifystepframe.h"

#include <corvexacore/task.h>

namespace Plugins {

Core::FactoryItem<QObject, BuildStepPlunifyOperationXilinxIse> BuildStepPlunifyOperationXilinxIse::factory;

BuildStepPlunifyOperationXilinxIse::BuildStepPlunifyOperationXilinxIse(QObject* parent)
    : BuildStep(parent)
{
    setObjectName(staticStepName());
    m_frame = new PlunifyStepFrame(this, PlunifyStepFrame::Ise);
    connect(m_frame->task(), &Core::Task::startTaskRequest, this, &BuildStepPlunifyOperationXilinxIse::handleStartTaskRequest);
}

BuildStepPlunifyOperationXilinxIse::~BuildStepPlunifyOperationXilinxIse()
{
    delete m_frame;
}

QString BuildStepPlunifyOperationXilinxIse::staticStepName() { return tr("Plunify Operation (Xilinx ISE)"); }

QIcon BuildStepPlunifyOperationXilinxIse::staticStepIcon() { return QIcon(QStringLiteral(":/icons/plunify_logo_32x32.png")); }

Core::CorvexaCategory BuildStepPlunifyOperationXilinxIse::staticStepCategory()
{
    return Core::CorvexaCategory(QStringList{QStringLiteral("Plunify")});
}

Core::InstanceFactoryInfo BuildStepPlunifyOperationXilinxIse::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("trv.def.FactoryTag.BuildStep.Plunify.Xilinx"));
}

Core::InstanceFactoryInfo BuildStepPlunifyOperationXilinxIse::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepPlunifyOperationXilinxIse::stepDescription() const
{
    return tr("A build step which allows you to upload your design to the Plunify Cloud service.");
}

QString BuildStepPlunifyOperationXilinxIse::stepHelpID() const
{
    return QStringLiteral("qthelp://plunifyaddin/Plunify Addin Documentation/page_plunify_operations_build_step.html");
}

Core::Interfaces::ITask* BuildStepPlunifyOperationXilinxIse::stepTask() const { return m_frame->task(); }

void BuildStepPlunifyOperationXilinxIse::initialize(Core::Interfaces::ITask* task)
{
    BuildStep::initialize(task);
    m_frame->initialize(task);
}

void BuildStepPlunifyOperationXilinxIse::initializeDependencies()
{
    BuildStep::initializeDependencies();
    m_frame->initializeDependencies();
}

QMap<QString, int> BuildStepPlunifyOperationXilinxIse::refresh() { return m_frame->refresh(BuildStep::refresh()); }

void BuildStepPlunifyOperationXilinxIse::setDesign(TervalonCore::Interfaces::IDesign* design) { BuildStep::setDesign(design); }

QStringList BuildStepPlunifyOperationXilinxIse::getDependentFiles() const { return m_frame->dependentFiles(); }

TervalonCore::BuildStepConfigWidget* BuildStepPlunifyOperationXilinxIse::stepConfigWidget() { return BuildStep::stepConfigWidget(); }

void BuildStepPlunifyOperationXilinxIse::handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
                                      TervalonCore::BuildStepProperty*)
{
    m_frame->stepPropertyChanged(step);
}

void BuildStepPlunifyOperationXilinxIse::handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty*) {}

void BuildStepPlunifyOperationXilinxIse::handleStartTaskRequest() { m_frame->run(); }

void BuildStepPlunifyOperationXilinxIse::logProgressOutput(const QString& line) { m_frame->captureJobId(line); }

} // namespace Plugins
