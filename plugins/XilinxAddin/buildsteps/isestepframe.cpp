/*
 * Carries out what the Xilinx tool steps have in common: loading their properties, checking the
 * architecture, turning properties into arguments and running programs on the step's task. A run
 * goes through acceptStart(), beginRun(), requireTopLevel(), one or more calls of runTool() or
 * runProgram(), and then finishRun(). The program name and exit code of the latest call are kept
 * in the frame, and finishRun() builds its closing message from them. A check that fails during
 * this sequence completes the task itself, so the caller just returns.
 */
#include "isestepframe.h"

#include "../xilinxmanager.h"
#include "../xilinxparser.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <builds/steptoolrun.h>
#include <builds/tervalonprocess.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <corvexacore/programend.h>
#include <corvexacore/task.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace Plugins {

using Core::Interfaces::ITask;
using TervalonCore::BuildStepProperty;
using TervalonCore::Interfaces::BuildStep;

IseStepFrame::IseStepFrame(BuildStep* step, bool stoppable, bool build_member)
    : m_step(step)
    , m_task(new Core::Task(step->stepName(), true, step))
{
    m_task->setCanStart(true);
    m_task->setCanStop(stoppable);
    const QStringList names { QStringLiteral("Continue With Preperation Steps On Fail"),
        QStringLiteral("Continue With Build Steps On Fail"),
        QStringLiteral("Continue With Finalization Steps On Fail") };
    for (int i = 0; i < names.size(); ++i) {
        BuildStepProperty* property
            = step->propertyManager()->containsProperty(names.at(i), false, QString());
        if (!property)
            continue;
        // A build member gets FALSE, FALSE, TRUE, so only finalization goes on after a failure; a
        // step that is no build member gets TRUE three times.
        const bool value = !build_member || i == 2;
        property->setValueString(value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        // Takes the default from the value just set, so the two agree from the start.
        property->setDefaultValueString(property->valueString());
        // For a build member the preparation setting stays FALSE and is hidden.
        if (build_member && i == 0)
            property->setVisible(false);
    }
}

IseStepFrame::~IseStepFrame()
{
    // The process is created by the first program run, so it may still be null here, which delete
    // accepts.
    delete m_process;
}

TervalonCore::BuildConfiguration* IseStepFrame::configuration() const
{
    return m_step->parentBuildConfiguration();
}

// Loads the step's property file. The path comes from the parent configuration, so without a
// parent an error is logged and the step stays uninitialized.
void IseStepFrame::initialize(ITask* task, const QString& tool_name)
{
    TervalonCore::BuildConfiguration* parent = configuration();
    if (!parent) {
        ITask::logMessageToTask(
            QStringLiteral("Failed to initialize build step: ") + m_step->objectName(), task,
            Logging::Logger::Error);
        return;
    }
    const QString file = parent->stepPropertyFilePath(m_step->stepName(), tool_name, task);
    TervalonCore::BuildStepPropertyManager* properties = m_step->propertyManager();
    // The first successful load reads the defaults; once the step is initialized, later calls go
    // through loadNewPropertiesFile(). Since only a result of 0 marks the step, a failed first
    // load is tried as a default load again next time.
    const auto result = m_step->isInitialized() ? properties->loadNewPropertiesFile(file, task)
                                                : properties->loadDefaultProperties(file, task);
    if (result == 0)
        m_step->setInitialized(true);
}

void IseStepFrame::stepPropertyChanged(BuildStep* step)
{
    // The flag keeps changes made by the architecture rules themselves from starting the rules
    // again.
    if (step == m_step && dependenciesReady)
        m_step->initializeDependencies();
}

// A substring test that ignores case: family "virtex5" accepts "Virtex5LX". An empty list matches
// nothing, but an empty entry matches every value.
bool IseStepFrame::containsAny(const QString& value, const QStringList& families)
{
    for (const QString& family : families)
        if (value.contains(family, Qt::CaseInsensitive))
            return true;
    return false;
}

// Returns the messages it was given, extended by an error if the architecture is not among the
// families. For a supported architecture it has a side effect instead: the step's option rules are
// applied again. Without an architecture property nothing is checked.
QMap<QString, int> IseStepFrame::checkArchitecture(
    QMap<QString, int> messages, const QStringList& families) const
{
    TervalonCore::BuildConfiguration* parent = configuration();
    const BuildStepProperty* architecture = parent
        ? parent->findConfigurationWideProperty(
            QStringLiteral("targetXilinxArchitecture"), false, QString())
        : nullptr;
    if (!architecture)
        return messages;
    if (containsAny(architecture->valueString(), families))
        m_step->initializeDependencies();
    else
        messages.insert(QStringLiteral("Step \"") + m_step->stepName()
                + QStringLiteral("\" is not supported for the selected architecture."),
            Logging::Logger::Error);
    return messages;
}

void IseStepFrame::configurationPropertyChanged(
    BuildStepProperty* property, const QStringList& families) const
{
    if (!property || property->propertyName() != QLatin1String("targetXilinxArchitecture"))
        return;
    // An unsupported value asks for a refresh, where checkArchitecture() can report it; the option
    // rules are reapplied in either case.
    if (!containsAny(property->valueString(), families))
        emit m_step->notifyRefreshDue();
    m_step->initializeDependencies();
}

QString IseStepFrame::topLevelName() const
{
    return FirmwareBase::FirmwareDesignManager::instance()->topLevelInstanceName(m_step->design());
}

// Builds "name=value" pairs from the coding conventions in the local settings. With names MAJ and
// MIN and version 2.5 the result is "MAJ=2 MIN=5". A pair is left out when its switch is off or
// its name is empty, so the major pair alone leaves a trailing space. The design must not be null
// once a pair is enabled.
QString IseStepFrame::versionGenerics(const TervalonCore::Interfaces::IDesign* design)
{
    QSettings settings(
        TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("FirmwareDesigns/CodingConventions"));
    QString text;
    const QString major = settings.value(QStringLiteral("top_level_major_version_generic")).toString();
    if (settings.value(QStringLiteral("use_top_level_major_version_generic"), false).toBool()
        && !major.isEmpty())
        text += major + QLatin1Char('=') + QString::number(design->versionMajor()) + QLatin1Char(' ');
    const QString minor = settings.value(QStringLiteral("top_level_minor_version_generic")).toString();
    if (settings.value(QStringLiteral("use_top_level_minor_version_generic"), false).toBool()
        && !minor.isEmpty())
        text += minor + QLatin1Char('=') + QString::number(design->versionMinor());
    return text;
}

void IseStepFrame::warnMissingCoreSearchPaths(QMap<QString, int>* messages) const
{
    const QStringList missing = FirmwareBase::FirmwareDesignManager::instance()
        ->coreSearchPathsStrings(m_step->design(), false, true);
    // The message text is the map's key, so a path listed twice gives one warning.
    for (const QString& path : missing)
        messages->insert(m_step->stepName() + QStringLiteral(": Core search path does not exist: ")
                + path,
            Logging::Logger::Warning);
}

// Appends each suffix directly to the top-level name, so it must bring its own dot or underscore:
// ".ngc" with top level "top" looks for "top.ngc" in the target folder. Files not there at the
// time of the call are left out.
QStringList IseStepFrame::existingTargetFiles(const QStringList& suffixes) const
{
    TervalonCore::BuildConfiguration* parent = configuration();
    if (!parent)
        return QStringList();
    const QString base = parent->getTargetPath() + QDir::separator() + topLevelName();
    QStringList files;
    for (const QString& suffix : suffixes)
        if (QFileInfo::exists(base + suffix))
            files.append(base + suffix);
    return files;
}

bool IseStepFrame::isInternal(const BuildStepProperty* property)
{
    // The joined levels must equal "Internal", so a property in a subcategory such as
    // "Internal::Paths" does not count.
    return property->category().levels().join(QStringLiteral("::")) == QLatin1String("Internal");
}

// Splits at single spaces and knows no quoting. "a  b" with two spaces gives "a", "", "b" when
// empty pieces are kept, and "a", "b" otherwise.
QStringList IseStepFrame::splitWords(const QString& text, bool keep_empty)
{
    return text.split(QLatin1Char(' '), keep_empty ? Qt::KeepEmptyParts : Qt::SkipEmptyParts);
}

// Turns the step's properties into command-line arguments in the order allProperties() returns
// them. The rules decide which property types take part, and rules.special may handle a single
// property its own way.
QStringList IseStepFrame::propertyArguments(const ArgumentRules& rules) const
{
    QStringList arguments;
    const QString additional = QStringLiteral("Additional Arguments");
    for (const BuildStepProperty* property : m_step->propertyManager()->allProperties(true, true)) {
        if (isInternal(property))
            continue;
        const QString name = property->propertyName();
        // A property without a switch has no place on the command line, except "Additional
        // Arguments", whose text is passed on without a flag.
        if (property->switchName().isEmpty() && name != additional)
            continue;
        // A true result means the property is dealt with, whether or not arguments were added, and
        // the general handling below is skipped.
        if (rules.special && rules.special(property, &arguments))
            continue;
        const QString flag = QLatin1Char('-') + property->switchName();
        const QString value = property->valueString();
        switch (property->type()) {
        case BuildStepProperty::TypeEnum:
            if (rules.enums)
                arguments << flag << property->mapDisplayedEnumToCommandLineEnum(value);
            break;
        case BuildStepProperty::TypeBool:
            // A boolean gives its bare flag when true and nothing when false.
            if (property->boolValue())
                arguments << flag;
            break;
        case BuildStepProperty::TypeString:
            if (value.isEmpty())
                break;
            if (name == additional)
                arguments << splitWords(value, rules.keepEmptyPieces);
            else if (rules.strings)
                arguments << flag << value;
            break;
        case BuildStepProperty::TypeInteger:
            if (rules.integers)
                arguments << flag << value;
            break;
        case BuildStepProperty::TypeFile:
        case BuildStepProperty::TypePath:
            if ((property->type() == BuildStepProperty::TypeFile ? rules.files : rules.paths)
                && !value.isEmpty())
                arguments << flag << value;
            break;
        case BuildStepProperty::TypeFileList:
        case BuildStepProperty::TypePathList:
            // The flag is repeated for each entry: switch "sd" with files a and b gives -sd a -sd
            // b.
            if (rules.lists)
                for (const QString& entry : property->fileList())
                    arguments << flag << entry;
            break;
        default:
            break;
        }
    }
    return arguments;
}

// Refuses a start while a program is running. It writes a warning but does not complete the task,
// which still belongs to the run in progress.
bool IseStepFrame::acceptStart()
{
    if (!m_running)
        return true;
    m_task->logWarning(QStringLiteral("%1 is already running; a second start is refused.")
                           .arg(m_step->stepName()));
    return false;
}

bool IseStepFrame::beginRun()
{
    // The task is started before the checks so that a failed check completes a task that is under
    // way. Later steps of a run rely on these checks, as runProgram() uses the configuration
    // without testing it.
    m_task->startTask(-1, QString(), Logging::Logger::Info);
    if (!m_step->design()) {
        fail(QStringLiteral("No valid design set on step, this step cannot continue."));
        return false;
    }
    if (!configuration()) {
        fail(QStringLiteral(
            "No valid build configuration parent on step, this step cannot continue."));
        return false;
    }
    return true;
}

void IseStepFrame::fail(const QString& message)
{
    m_task->completeTask(ITask::TaskFailed, message, Logging::Logger::Error);
}

QString IseStepFrame::missingTopLevelMessage(
    const TervalonCore::Interfaces::IDesign* design, const QString& step_name)
{
    // Both texts are filled in by one arg() call, so a "%2" inside a design name is not taken for
    // a placeholder.
    return QStringLiteral("The design \"%1\" has no top level: set its top-level file before "
                          "running \"%2\". Nothing was started.")
        .arg(design ? design->designName() : QString(), step_name);
}

bool IseStepFrame::requireTopLevel()
{
    TervalonCore::Interfaces::IDesign* bound = m_step->design();
    if (bound && bound->findDesignTopLevel())
        return true;
    fail(missingTopLevelMessage(bound, m_step->stepName()));
    return false;
}

QString IseStepFrame::programPath(const QString& program_name) const
{
    TervalonCore::BuildConfiguration* parent = configuration();
    const QString environment = parent
        ? parent->getPropertyValueString(QStringLiteral("targetXilinxEnvironmentName"))
        : QString();
    // The name is appended without a separator, so the path from the manager has to end with one.
    // Without a parent the environment name is empty.
    return XilinxManager::instance()->findIseExePathForEnvironment(environment, 0) + program_name;
}

IseStepFrame::ToolOutcome IseStepFrame::runTool(const QString& label, const QString& program_name,
    const QStringList& arguments, const QString& launch_failure)
{
    return runProgram(QObject::tr("Running %1").arg(label), programPath(program_name), program_name,
        arguments, launch_failure);
}

// Runs one program in the target folder and reports how it ended. Only a failed launch completes
// the task here; for the other outcomes the caller still has to call finishRun(), which lets a
// step run several programs in one task. Call it after beginRun() has succeeded.
IseStepFrame::ToolOutcome IseStepFrame::runProgram(const QString& process_name,
    const QString& program, const QString& program_name, const QStringList& arguments,
    const QString& launch_failure, bool ise_output)
{
    // The process is kept for later programs of the step, so process_name and ise_output have an
    // effect only on the call that creates it.
    if (!m_process) {
        m_process = TervalonCore::createStepProcess(process_name, m_task, m_step);
        if (ise_output)
            XilinxParser::setXilinxIseProcessParameters(m_process);
    }
    const QString target = configuration()->getTargetPath();
    QDir().mkpath(target); // a step run on its own, outside a build
    m_lastProgram = program_name;
    m_lastExitCode = 0;
    // Set around the run so that acceptStart() turns away a start request arriving before
    // runStepTool() returns.
    m_running = true;
    const TervalonCore::StepToolEnd end
        = TervalonCore::runStepTool(m_process, m_task, m_step, program, arguments, target + QDir::separator());
    m_running = false;
    switch (end.kind) {
    case TervalonCore::StepToolEnd::NotStarted:
        // The program path is added to the caller's text, which is why launch_failure ends in
        // words such as "expected at: ".
        fail(end.notStartedText(launch_failure + program));
        return ToolNotStarted;
    case TervalonCore::StepToolEnd::Stopped:
        return ToolStopped;
    case TervalonCore::StepToolEnd::Crashed:
        // A crash gives no usable exit code, so -1 stands in for it and finishRun() then reports
        // "failed with exit code -1".
        m_lastExitCode = -1;
        m_task->logError(QStringLiteral("%1 crashed.").arg(program_name));
        return ToolFailed;
    case TervalonCore::StepToolEnd::Exited:
        break;
    }
    m_lastExitCode = end.exitCode;
    if (m_lastExitCode != 0) {
        m_task->logError(
            QStringLiteral("%1 ended with exit code %2.").arg(program_name).arg(m_lastExitCode));
        return ToolFailed;
    }
    return ToolSucceeded;
}

// Completes the task according to the outcome of the last program. After success the result is
// left to depend on what was logged, not set to success outright.
void IseStepFrame::finishRun(ToolOutcome outcome)
{
    switch (outcome) {
    case ToolSucceeded:
        m_task->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
        break;
    case ToolFailed:
        fail(QStringLiteral("%1 failed with exit code %2.").arg(m_lastProgram).arg(m_lastExitCode));
        break;
    case ToolStopped:
        m_task->stopTask(QStringLiteral("%1 was stopped%2.").arg(m_lastProgram, Core::ProgramEnd::stopCause()),
            Logging::Logger::Error);
        break;
    case ToolNotStarted:
        // runProgram() has already called fail() for this outcome, so completing here would end
        // the task twice.
        break; // already completed as failed
    }
}

void IseStepFrame::runSingleTool(const QString& label, const QString& program_name,
    const QStringList& arguments, const QString& launch_failure)
{
    finishRun(runTool(label, program_name, arguments, launch_failure));
}

} // namespace Plugins
