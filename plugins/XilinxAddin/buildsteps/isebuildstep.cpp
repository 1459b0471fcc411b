#include "isebuildstep.h"

#include <corvexacore/task.h>

namespace Plugins {

IseStepDescriptor IseStepDescriptor::iseFlow(const QString& name, const QString& description,
    const QString& factory_tag, const QString& tool_name)
{
    IseStepDescriptor descriptor;
    descriptor.name = name;
    descriptor.description = description;
    descriptor.iconPath = QStringLiteral(":/icons/ise_icon_16x16.png");
    descriptor.category = QStringLiteral("Xilinx ISE Flow");
    descriptor.factoryTag = factory_tag;
    descriptor.toolName = tool_name;
    return descriptor;
}

IseBuildStep::IseBuildStep(const IseStepDescriptor& descriptor, QObject* parent)
    : DescribedBuildStep(descriptor, parent)
    , m_toolName(descriptor.toolName)
    , m_families(descriptor.families)
    , m_outputs(descriptor.outputs)
    , m_frame(this, descriptor.stoppable, descriptor.buildMember)
{
    connect(
        m_frame.task(), &Core::Task::startTaskRequest, this, &IseBuildStep::handleStartTaskRequest);
}

IseBuildStep::~IseBuildStep() = default;

void IseBuildStep::initialize(Core::Interfaces::ITask* task)
{
    BuildStep::initialize(task);
    m_frame.initialize(task, m_toolName);
}

QMap<QString, int> IseBuildStep::refresh()
{
    if (m_families.isEmpty())
        return BuildStep::refresh();
    return m_frame.checkArchitecture(BuildStep::refresh(), m_families);
}

QStringList IseBuildStep::getDependentFiles() const
{
    return m_outputs.isEmpty() ? QStringList() : m_frame.existingTargetFiles(m_outputs);
}

Core::Interfaces::ITask* IseBuildStep::stepTask() const
{
    return m_frame.task();
}

void IseBuildStep::handleStepPropertyChanged(
    TervalonCore::Interfaces::BuildStep* step, TervalonCore::BuildStepProperty*)
{
    m_frame.stepPropertyChanged(step);
}

// Steps without families follow no configuration property here.
void IseBuildStep::handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property)
{
    if (!m_families.isEmpty())
        m_frame.configurationPropertyChanged(property, m_families);
}

void IseBuildStep::handleStartTaskRequest()
{
    if (m_frame.acceptStart())
        run();
}

} // namespace Plugins
