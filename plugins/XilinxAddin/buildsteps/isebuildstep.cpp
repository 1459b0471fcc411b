/*
 * Drives a Xilinx tool step from its descriptor, leaving the work on the task, the properties and
 * the process to the step's IseStepFrame. A start request passes through acceptStart() to run(),
 * which checks the design, builds the command line and hands it to the frame. Property changes and
 * refreshes take another path: they end in initializeDependencies(), which lets the descriptor's
 * followArchitecture adjust the options. Empty descriptor fields switch the matching behaviour
 * off.
 */
#include "isebuildstep.h"

#include <builds/buildconfiguration.h>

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

// Works on a copy, so the descriptor it is called on keeps its function pointers and its names
// unchanged. A null pointer leaves the corresponding preference as it was.
IseStepDescriptor IseStepDescriptor::withNeighbours() const
{
    IseStepDescriptor resolved = *this;
    if (before)
        resolved.preferredBefore = before();
    if (after)
        resolved.preferredAfter = after();
    return resolved;
}

// The base is built first because the frame's constructor already asks this step for its name and
// its property manager.
IseBuildStep::IseBuildStep(const IseStepDescriptor& descriptor, QObject* parent)
    : DescribedBuildStep(descriptor.withNeighbours(), parent)
    , m_ise(descriptor)
    , m_frame(this, descriptor.stoppable, descriptor.buildMember)
{
    connect(
        m_frame.task(), &Core::Task::startTaskRequest, this, &IseBuildStep::handleStartTaskRequest);
}

IseBuildStep::~IseBuildStep() = default;

void IseBuildStep::initialize(Core::Interfaces::ITask* task)
{
    BuildStep::initialize(task);
    m_frame.initialize(task, m_ise.toolName);
}

// The reactions to the step's own properties wait while the architecture
// rules change them.
void IseBuildStep::initializeDependencies()
{
    BuildStep::initializeDependencies();
    if (!m_ise.followArchitecture) {
        m_frame.dependenciesReady = true;
        return;
    }
    // Without a parent there is no architecture to follow, so the rules are not applied and
    // dependenciesReady keeps its value.
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    if (!parent)
        return;
    m_frame.dependenciesReady = false;
    m_ise.followArchitecture(*this,
        parent->findConfigurationWideProperty(
            QStringLiteral("targetXilinxArchitecture"), false, QString()));
    m_frame.dependenciesReady = true;
}

QMap<QString, int> IseBuildStep::refresh()
{
    // With families given, the messages of the base refresh are passed on to the frame, which adds
    // an error for an unsupported architecture or reapplies the option rules for a supported one.
    if (m_ise.families.isEmpty())
        return BuildStep::refresh();
    return m_frame.checkArchitecture(BuildStep::refresh(), m_ise.families);
}

void IseBuildStep::setDesign(TervalonCore::Interfaces::IDesign* design)
{
    BuildStep::setDesign(design);
    // Clearing the design with null reads nothing.
    if (m_ise.readsDesign && design)
        refreshDesignInformation();
}

QStringList IseBuildStep::getDependentFiles() const
{
    return m_ise.outputs.isEmpty() ? QStringList() : m_frame.existingTargetFiles(m_ise.outputs);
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
    if (!m_ise.families.isEmpty())
        m_frame.configurationPropertyChanged(property, m_ise.families);
}

void IseBuildStep::run()
{
    // Both checks complete the task as failed themselves, so returning is enough. beginRun() has
    // to come first, as it starts the task that requireTopLevel() may fail.
    if (!m_frame.beginRun() || !m_frame.requireTopLevel())
        return;
    // The order is fixed: options from properties, then "-intstyle xflow", then whatever
    // trailingArguments supplies, such as file names.
    QStringList command = m_frame.propertyArguments(m_ise.argumentRules);
    command << QStringLiteral("-intstyle") << QStringLiteral("xflow");
    if (m_ise.trailingArguments)
        command << m_ise.trailingArguments(m_frame);
    for (const QString& pattern : m_ise.implementationOutputs)
        addCustomNodeMapping(pattern, QStringLiteral("Implementation"));
    m_frame.runSingleTool(m_ise.processLabel, m_ise.program, command,
        QStringLiteral("Failed to launch %1 in the specified ISE environment, expected at: ")
            .arg(m_ise.launchName));
}

void IseBuildStep::handleStartTaskRequest()
{
    // The check stands before run() because run() would start the task anew while a program is
    // still under way.
    if (m_frame.acceptStart())
        run();
}

} // namespace Plugins
