#include "buildstepcustomcommand.h"

#include "buildstepproperty.h"
#include "builtinstep.h"
#include <macros/macroexpander.h>
#include "steptoolrun.h"
#include "tervalonprocess.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>

#include <corvexacore/programend.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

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
    if (!arguments || !configuration)
        return QStringList();
    // The arguments are looked at first: finding the top level goes through
    // every file of the design, after each run of the step.
    const MacroExpander* expander = configuration->macroExpanderObject();
    const QString text = arguments->valueString();
    if (!expander->findMacroInExpression(text, QStringLiteral("topLevelBaseName"), Qt::CaseInsensitive)
        && !expander->findMacroInExpression(text, QStringLiteral("topLevelFileName"), Qt::CaseInsensitive))
        return QStringList();
    Interfaces::IDesign* bound = configuration->design();
    const DesignFile* topLevel = bound ? bound->findDesignTopLevel() : nullptr;
    return topLevel ? QStringList{topLevel->actualFilePath()} : QStringList();
}

void BuildStepCustomCommand::commandLine(QString* program, QStringList* arguments) const
{
    const QString command = BuiltInStep::expandedValue(this, QStringLiteral("Command"));
    QStringList words;
    // A field that names a program as a whole keeps its blanks (a path such
    // as "/opt/My Tools/run"); otherwise it is read as shell words, so
    // "echo hello" runs echo with the argument hello.
    const QString trimmed = command.trimmed();
    // A field without blanks, quotes or backslashes reads as one word either
    // way: the file system is asked only when the answer could matter.
    const bool oneWord = std::none_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) {
        return c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('\\');
    });
    if (oneWord || QFileInfo(trimmed).isFile()
        || !QStandardPaths::findExecutable(trimmed).isEmpty())
        words << trimmed;
    else
        words = BuiltInStep::splitArguments(command);
    if (program)
        *program = words.value(0);
    if (arguments)
        *arguments = words.mid(1)
                     + BuiltInStep::splitArguments(
                         BuiltInStep::expandedValue(this, QStringLiteral("Additional Arguments")));
}

QString BuildStepCustomCommand::program() const
{
    QString found;
    commandLine(&found, nullptr);
    return found;
}

QStringList BuildStepCustomCommand::arguments() const
{
    QStringList found;
    commandLine(nullptr, &found);
    return found;
}

QString BuildStepCustomCommand::workingDirectory() const
{
    const QString folder = BuiltInStep::expandedValue(this, QStringLiteral("Working Directory"));
    if (!folder.trimmed().isEmpty())
        return QDir::cleanPath(folder);
    BuildConfiguration* configuration = parentBuildConfiguration();
    return configuration ? configuration->getTargetPath() : QString();
}

bool BuildStepCustomCommand::runIsNeedless(QString* reason) const
{
    Q_UNUSED(reason)
    return false;
}

void BuildStepCustomCommand::prepareProcess(QProcess* process) const
{
    Q_UNUSED(process)
}

void BuildStepCustomCommand::handleStartTaskRequest()
{
    m_task->startTask();
    if (!BuiltInStep::checkDesignAndConfiguration(this, m_task))
        return;
    QString needless;
    if (runIsNeedless(&needless)) {
        m_task->logMessage(needless);
        m_task->completeTask(ITask::TaskResultDependantOnLog);
        return;
    }
    QString command;
    QStringList command_arguments;
    commandLine(&command, &command_arguments);
    if (!m_process)
        m_process = createStepProcess(tr("Running Custom Command"), m_task, this);
    prepareProcess(m_process->process());
    // A build has no one to answer a program that asks on its standard
    // input (a TeX error prompt, a licence question): it reads the end of
    // input and stops instead of waiting for ever.
    const StepToolEnd end = runStepTool(m_process, m_task, this, command, command_arguments, workingDirectory(), true);
    switch (end.kind) {
    case StepToolEnd::NotStarted:
        BuiltInStep::fail(m_task,
                          end.notStartedText(QStringLiteral("Failed to launch custom command, the expected backend "
                                                            "application could not be found at: ")
                                             + command));
        break;
    case StepToolEnd::Stopped:
        m_task->stopTask(QStringLiteral("Custom command stopped%1: %2").arg(Core::ProgramEnd::stopCause(), command),
                         Logging::Logger::Error);
        break;
    case StepToolEnd::Crashed:
    case StepToolEnd::Exited:
        if (end.processFailed)
            BuiltInStep::fail(m_task, QStringLiteral("Custom command failed: ") + command);
        else
            m_task->completeTask(ITask::TaskResultDependantOnLog);
        break;
    }
}

} // namespace TervalonCore
