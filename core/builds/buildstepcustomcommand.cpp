#include "buildstepcustomcommand.h"

#include "buildstepproperty.h"
#include "builtinstep.h"
#include "macroexpander.h"
#include "tervalonprocess.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>

#include <QDir>

namespace TervalonCore {

using Core::Interfaces::ITask;

Core::FactoryItem<QObject, BuildStepCustomCommand> BuildStepCustomCommand::factory;

BuildStepCustomCommand::BuildStepCustomCommand(QObject* parent)
    : BuildStep(parent)
{
    setObjectName(staticStepName());
    m_task = BuiltInStep::createTask(this, true);
    connect(m_task, &Core::Task::startTaskRequest, this, &BuildStepCustomCommand::handleStartTaskRequest);
    connect(propertyManager(), &BuildStepPropertyManager::propertyValueChanged, this,
            &BuildStepCustomCommand::handlePropertyValueChanged);
    BuiltInStep::setContinueOnFailDefaults(this);
}

BuildStepCustomCommand::~BuildStepCustomCommand()
{
    delete m_process;
}

QString BuildStepCustomCommand::staticStepName() { return tr("Custom Build Step"); }
QIcon BuildStepCustomCommand::staticStepIcon() { return QIcon(); }
Core::CorvexaCategory BuildStepCustomCommand::staticStepCategory() { return Core::CorvexaCategory(QString()); }

Core::InstanceFactoryInfo BuildStepCustomCommand::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
                                     QStringLiteral("trv.def.FactoryTag.BuildStep.CustomCommand"));
}

Core::InstanceFactoryInfo BuildStepCustomCommand::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepCustomCommand::stepDescription() const
{
    return tr("A build step which allows custom external program command to be executed.");
}

ITask* BuildStepCustomCommand::stepTask() const { return m_task; }

void BuildStepCustomCommand::initialize(ITask* task)
{
    BuildStep::initialize(task);
    BuiltInStep::loadDefinitions(this, QStringLiteral("BuildStepCustomCommand"), task);
}

void BuildStepCustomCommand::handlePropertyValueChanged(BuildStepProperty* property)
{
    if (!property
        || (property->propertyName() != QLatin1String("Command")
            && property->propertyName() != QLatin1String("Additional Arguments")))
        return;
    const BuildStepProperty* command = propertyManager()->containsProperty(QStringLiteral("Command"));
    const BuildStepProperty* arguments = propertyManager()->containsProperty(QStringLiteral("Additional Arguments"));
    if (command && arguments)
        setDisplayName(QStringLiteral("%1 %2").arg(command->valueString(), arguments->valueString()));
    else
        setDisplayName(stepName());
}

QStringList BuildStepCustomCommand::getDependentFiles() const
{
    BuildConfiguration* configuration = parentBuildConfiguration();
    const BuildStepProperty* arguments = propertyManager()->containsProperty(QStringLiteral("Additional Arguments"));
    Interfaces::IDesign* bound = configuration ? configuration->design() : nullptr;
    DesignFile* topLevel = bound ? bound->findDesignTopLevel() : nullptr;
    if (!arguments || !topLevel)
        return QStringList();
    const MacroExpander* expander = configuration->macroExpanderObject();
    const QString text = arguments->valueString();
    if (expander->findMacroInExpression(text, QStringLiteral("topLevelBaseName"), Qt::CaseInsensitive)
        || expander->findMacroInExpression(text, QStringLiteral("topLevelFileName"), Qt::CaseInsensitive))
        return {topLevel->actualFilePath()};
    return QStringList();
}

QString BuildStepCustomCommand::program() const
{
    return BuiltInStep::expandedValue(this, QStringLiteral("Command"));
}

QStringList BuildStepCustomCommand::arguments() const
{
    return BuiltInStep::splitArguments(BuiltInStep::expandedValue(this, QStringLiteral("Additional Arguments")));
}

QString BuildStepCustomCommand::workingDirectory() const
{
    const QString folder = BuiltInStep::expandedValue(this, QStringLiteral("Working Directory"));
    if (!folder.trimmed().isEmpty())
        return QDir::cleanPath(folder);
    BuildConfiguration* configuration = parentBuildConfiguration();
    return configuration ? configuration->getTargetPath() : QString();
}

void BuildStepCustomCommand::handleStartTaskRequest()
{
    m_task->startTask();
    if (!BuiltInStep::checkDesignAndConfiguration(this, m_task))
        return;
    const QString command = program();
    if (!m_process) {
        m_process = new TervalonProcess(tr("Running Custom Command"), true, true, nullptr);
        connect(m_task, &Core::Task::stopTaskRequest, m_process.data(), &TervalonProcess::stopProcess);
        connect(m_task, &Core::Task::stopTaskRequest, this, [this]() { setBuildTerminated(true); });
        m_process->setTaskType(ITask::TaskType(0));
    }
    m_process->setParentTask(m_task);
    m_process->process()->setWorkingDirectory(workingDirectory());
    if (!m_process->startProcess(command, arguments(), QIODevice::ReadWrite, 30000)) {
        m_process->removeParentTask();
        BuiltInStep::fail(m_task,
                          QStringLiteral("Failed to launch custom command, the expected backend application could not "
                                         "be found at: ")
                              + command);
        return;
    }
    // Sleeps on the event loop until the program has ended.
    m_process->waitForDone(-1);
    const bool failed = m_process->result() == ITask::TaskFailed;
    m_process->removeParentTask();
    if (failed)
        BuiltInStep::fail(m_task, QStringLiteral("Custom command failed: ") + command);
    else
        m_task->completeTask(ITask::TaskResultDependantOnLog);
}

} // namespace TervalonCore
