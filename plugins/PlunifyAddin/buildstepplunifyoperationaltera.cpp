#include "buildstepplunifyoperationaltera.h"

#include "plunifystepframe.h"

#include <corvexacore/task.h>

namespace Plugins {

Core::FactoryItem<QObject, BuildStepPlunifyOperationAltera> BuildStepPlunifyOperationAltera::factory;

BuildStepPlunifyOperationAltera::BuildStepPlunifyOperationAltera(QObject* parent)
    : BuildStep(parent)
{
    setObjectName(staticStepName());
    m_frame = new PlunifyStepFrame(this, PlunifyStepFrame::Quartus);
    connect(m_frame->task(), &Core::Task::startTaskRequest, this, &BuildStepPlunifyOperationAltera::handleStartTaskRequest);
}

BuildStepPlunifyOperationAltera::~BuildStepPlunifyOperationAltera()
{
    delete m_frame;
}

QString BuildStepPlunifyOperationAltera::staticStepName() { return tr("Plunify Operation (Altera)"); }

QIcon BuildStepPlunifyOperationAltera::staticStepIcon() { return QIcon(QStringLiteral(":/icons/plunify_logo_32x32.png")); }

Core::CorvexaCategory BuildStepPlunifyOperationAltera::staticStepCategory()
{
    return Core::CorvexaCategory(QStringList{QStringLiteral("Plunify")});
}

Core::InstanceFactoryInfo BuildStepPlunifyOperationAltera::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("trv.def.FactoryTag.BuildStep.Plunify.Altera"));
}

Core::InstanceFactoryInfo BuildStepPlunifyOperationAltera::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepPlunifyOperationAltera::stepDescription() const
{
    return tr("A build step which allows you to upload your design to the Plunify Cloud service.");
}

QString BuildStepPlunifyOperationAltera::stepHelpID() const
{
    return QStringLiteral("qthelp://plunifyaddin/Plunify Addin Documentation/page_plunify_operations_build_step.html");
}

Core::Interfaces::ITask* BuildStepPlunifyOperationAltera::stepTask() const { return m_frame->task(); }

void BuildStepPlunifyOperationAltera::initialize(Core::Interfaces::ITask* task)
{
    BuildStep::initialize(task);
    m_frame->initialize(task);
}

void BuildStepPlunifyOperationAltera::initializeDependencies()
{
    BuildStep::initializeDependencies();
    m_frame->initializeDependencies();
}

QMap<QString, int> BuildStepPlunifyOperationAltera::refresh() { return m_frame->refresh(BuildStep::refresh()); }

void BuildStepPlunifyOperationAltera::setDesign(TervalonCore::Interfaces::IDesign* design) { BuildStep::setDesign(design); }

QStringList BuildStepPlunifyOperationAltera::getDependentFiles() const { return m_frame->dependentFiles(); }

TervalonCore::BuildStepConfigWidget* BuildStepPlunifyOperationAltera::stepConfigWidget() { return BuildStep::stepConfigWidget(); }

void BuildStepPlunifyOperationAltera::handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
                                      TervalonCore::BuildStepProperty*)
{
    m_frame->stepPropertyChanged(step);
}

void BuildStepPlunifyOperationAltera::handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty*) {}

void BuildStepPlunifyOperationAltera::handleStartTaskRequest() { m_frame->run(); }

void BuildStepPlunifyOperationAltera::logProgressOutput(const QString& line) { m_frame->captureJobId(line); }

} // namespace Plugins
