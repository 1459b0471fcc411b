#include "buildstepplunifyoperation.h"

#include <corvexacore/task.h>

namespace Plugins {

BuildStepPlunifyOperation::BuildStepPlunifyOperation(PlunifyStepFrame::Tool tool, QObject* parent)
    : DescribedBuildStep(staticDescriptor(tool), parent)
{
    m_frame = new PlunifyStepFrame(this, tool);
    connect(m_frame->task(), &Core::Task::startTaskRequest, this, &BuildStepPlunifyOperation::handleStartTaskRequest);
}

BuildStepPlunifyOperation::~BuildStepPlunifyOperation()
{
    delete m_frame;
}

// The names and factory tags are stored in build configurations.
TervalonCore::BuildStepDescriptor BuildStepPlunifyOperation::staticDescriptor(PlunifyStepFrame::Tool tool)
{
    TervalonCore::BuildStepDescriptor descriptor;
    switch (tool) {
    case PlunifyStepFrame::Quartus:
        descriptor.name = tr("Plunify Operation (Altera)");
        descriptor.factoryTag = QStringLiteral("trv.def.FactoryTag.BuildStep.Plunify.Altera");
        break;
    case PlunifyStepFrame::Ise:
        descriptor.name = tr("Plunify Operation (Xilinx ISE)");
        descriptor.factoryTag = QStringLiteral("trv.def.FactoryTag.BuildStep.Plunify.Xilinx");
        break;
    case PlunifyStepFrame::Vivado:
        descriptor.name = tr("Plunify Operation (Xilinx Vivado)");
        descriptor.factoryTag = QStringLiteral("trv.def.FactoryTag.BuildStep.Plunify.Xilinx.Vivado");
        break;
    }
    descriptor.description = tr("A build step which allows you to upload your design to the Plunify Cloud service.");
    descriptor.iconPath = QStringLiteral(":/icons/plunify_logo_32x32.png");
    descriptor.category = QStringLiteral("Plunify");
    descriptor.helpId
        = QStringLiteral("qthelp://plunifyaddin/Plunify Addin Documentation/page_plunify_operations_build_step.html");
    return descriptor;
}

Core::Interfaces::ITask* BuildStepPlunifyOperation::stepTask() const { return m_frame->task(); }

void BuildStepPlunifyOperation::initialize(Core::Interfaces::ITask* task)
{
    BuildStep::initialize(task);
    m_frame->initialize(task);
}

void BuildStepPlunifyOperation::initializeDependencies()
{
    BuildStep::initializeDependencies();
    m_frame->initializeDependencies();
}

QMap<QString, int> BuildStepPlunifyOperation::refresh() { return m_frame->refresh(BuildStep::refresh()); }

QStringList BuildStepPlunifyOperation::getDependentFiles() const { return m_frame->dependentFiles(); }

void BuildStepPlunifyOperation::handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
                                                          TervalonCore::BuildStepProperty*)
{
    m_frame->stepPropertyChanged(step);
}

void BuildStepPlunifyOperation::handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty*) {}

void BuildStepPlunifyOperation::handleStartTaskRequest() { m_frame->run(); }

void BuildStepPlunifyOperation::logProgressOutput(const QString& line) { m_frame->captureJobId(line); }

} // namespace Plugins
