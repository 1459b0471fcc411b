/*
 * Runs a version-control client as a child process and sums up the run in a CommandResult; it also
 * gives back-ends default operations that report failure until overridden. executeCommand rests on
 * runCommand, which checks the folder, starts the process and waits for it, either serving events
 * or blocking. A run cut short leaves through the stopped or the timed-out path, and its output is
 * read only after both have been ruled out. No state is kept between runs: the process and the
 * result are local to one call.
 */
#include <interfaces/iversioncontrolsystem.h>

#include <interfaces/extensionwidgetparameters.h>
#include <interfaces/iworkbench.h>

#include <corvexacore/processtree.h>
#include <corvexacore/programend.h>
#include <corvexacore/task.h>
#include <corvexagui/taskmanagergui.h>
#include <corvexagui/widgetloggerengine.h>

#include <logging/abstractformattingengine.h>
#include <logging/abstractloggerengine.h>

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

namespace TervalonCore {
namespace Interfaces {

QString IVersionControlSystem::operationAlias(Operation operation) const
{
    switch (operation) {
    case OperationAdd: return QObject::tr("Add");
    case OperationDelete: return QObject::tr("Delete");
    case OperationAddDesign: return QObject::tr("Add Design To Repository");
    case OperationInitDesign: return QObject::tr("Init Repository For Design");
    case OperationGetRepositoryRoot: return QObject::tr("Get Repository Root");
    case OperationCommit: return QObject::tr("Commit");
    case OperationUpdate: return QObject::tr("Update");
    case OperationLock: return QObject::tr("Lock");
    case OperationUnlock: return QObject::tr("Unlock");
    case OperationDiff: return QObject::tr("Diff");
    case OperationCheckout: return QObject::tr("Checkout");
    case OperationStatus: return QObject::tr("Status");
    case OperationInfo: return QObject::tr("Info");
    case OperationRevert: return QObject::tr("Revert");
    case OperationTag: return QObject::tr("Tag");
    // These two have no label; they leave the switch and give the empty string below, as would a
    // value outside the enum.
    case OperationIsLocked:
    case OperationLog:
        break;
    }
    return QString();
}

Core::Task* IVersionControlSystem::constructVcsOpTopLevelTask(const QString& taskName, const QString& widgetName,
                                                             Qt::DockWidgetArea area)
{
    auto* task = new Core::Task(taskName, true);
    // Returns before a task type or a log engine is set, so the plain task keeps what its
    // constructor gave it.
    if (area == Qt::NoDockWidgetArea)
        return task;
    task->setTaskType(Core::Interfaces::ITask::TaskLocal);
    CoreGui::WidgetLoggerEngine* engine = CoreGui::TaskManagerGui::instance()->assignLoggerEngineToTask(task, 0);
    // Both the engine and its widget are used below, and the task must really hold this engine for
    // its messages to reach the window. The task has no other owner yet, so it is deleted here
    // before null is returned.
    if (!engine || task->loggerEngine() != engine || !engine->getWidget()) {
        delete task;
        return nullptr;
    }
    engine->setWindowTitle(task->taskName());
    // With an empty widget name the log window gets its title but is not docked in any pane.
    if (!widgetName.isEmpty()) {
        // A global pane entry: the log belongs to the operation, not to one
        // design; its label is the task's name.
        QWidget* widget = engine->getWidget();
        widget->setWindowTitle(task->taskName());
        widget->setObjectName(widgetName);
        ExtensionWidgetParameters parameters(QString(), widget,
                                             area == Qt::BottomDockWidgetArea ? ExtensionWidgetParameters::Bottom
                                                                              : ExtensionWidgetParameters::Right,
                                             Interfaces::IWorkbench::instance()->designBasedExtensionModes());
        Interfaces::IWorkbench::instance()->addExtensionWidget(parameters);
    }
    return task;
}

// Like the other defaults below that only return false, this one leaves its output pointer
// untouched, so a caller finds no reason there.
bool IVersionControlSystem::vcsTagRepository(const QString&, const QString&, const QStringList&, const QString&,
                                             Core::Interfaces::ITask*, QString*)
{
    return false;
}
bool IVersionControlSystem::vcsCheckTag(const QString&, const QString& tagName, const QString&, QString* reason)
{
    // The last test refuses blanks at either end but not inside: "v1.2" and "rel 1" pass, while "
    // v1", "a/b", ".." and an empty name fail.
    const bool plain = !tagName.trimmed().isEmpty() && tagName != QLatin1String(".") && tagName != QLatin1String("..")
                       && !tagName.contains(QLatin1Char('/')) && !tagName.contains(QLatin1Char('\\'))
                       && tagName == tagName.trimmed();
    // The reason is written only on refusal; after success it still holds whatever the caller had
    // in it.
    if (!plain && reason)
        *reason = QObject::tr("The tag \"%1\" is not a valid folder name.").arg(tagName);
    return plain;
}
bool IVersionControlSystem::vcsAddDesign(const QString&, Core::Interfaces::ITask*, QString*) { return false; }
bool IVersionControlSystem::vcsInitDesign(const QString&, Core::Interfaces::ITask*, QString*) { return false; }
bool IVersionControlSystem::vcsAdd(const QString&, const QStringList&, Core::Interfaces::ITask*, QString*)
{
    return false;
}
bool IVersionControlSystem::vcsDelete(const QString&, const QString&, const QStringList&, Core::Interfaces::ITask*,
                                      QString*)
{
    return false;
}
bool IVersionControlSystem::vcsDiff(const QString&, const QStringList&, Core::Interfaces::ITask*, QString*)
{
    return false;
}
bool IVersionControlSystem::vcsRevert(const QString&, const QStringList&, Core::Interfaces::ITask*, QString*)
{
    return false;
}
bool IVersionControlSystem::vcsCheckout(const QString&, const QByteArray&, const QStringList&,
                                        Core::Interfaces::ITask*, QString*)
{
    return false;
}
bool IVersionControlSystem::vcsCommit(VcsWorkingCopy*, const QString&, const QStringList&, Core::Interfaces::ITask*,
                                      QString*)
{
    return false;
}
bool IVersionControlSystem::vcsUpdate(const QString&, const QStringList&, Core::Interfaces::ITask*, QString*)
{
    return false;
}
bool IVersionControlSystem::vcsInfo(const QString&, VcsWorkingCopy*, const QStringList&, Core::Interfaces::ITask*)
{
    return false;
}
bool IVersionControlSystem::vcsLog(const QString&, const QStringList&, Core::Interfaces::ITask*, QString*)
{
    return false;
}
bool IVersionControlSystem::vcsStatus(const QString&, VcsWorkingCopy*, const QStringList&, Core::Interfaces::ITask*,
                                      bool)
{
    return false;
}
bool IVersionControlSystem::vcsLock(const QString&, const QString&, const QStringList&, Core::Interfaces::ITask*,
                                    QString*)
{
    return false;
}
bool IVersionControlSystem::vcsUnlock(const QString&, const QStringList&, Core::Interfaces::ITask*, QString*)
{
    return false;
}
bool IVersionControlSystem::vcsIsLocked(const QString&, QString*, QString*) { return false; }

namespace {

void logLines(const QString& text, Core::Interfaces::ITask* task, Logging::Logger::MessageType type)
{
    // Blank lines are dropped, so "a\r\n\r\nb" gives two messages, "a" and "b".
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
    for (const QString& line : lines)
        Core::Interfaces::ITask::logMessageToTask(line, task, type);
}

} // namespace

// Waits for the process with the event loop turning, until it ends, the time
// limit passes or the stopping task is no longer busy. True when it ended.
static bool waitServingEvents(QProcess* process, Core::Task* stopper, int timeoutMs)
{
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Every state change wakes the loop, and the condition below decides whether it was a stop; a
    // change that leaves the task busy just goes on waiting.
    QObject::connect(stopper, &Core::Task::stateChanged, &loop, &QEventLoop::quit);
    QTimer limit;
    // A single-shot timer is inactive once it has fired, which is how the condition below sees
    // that the time is up.
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    // The events served here may delete the task, and the guard then turns null instead of
    // dangling.
    const QPointer<Core::Task> guard(stopper);
    // The state is tested before each turn, so a process that has already ended does not wait for
    // a signal that has passed. All events are served, user input included, so other handlers can
    // run while the caller is still on the stack.
    while (process->state() != QProcess::NotRunning && limit.isActive() && guard
           && guard->state() == Core::Interfaces::ITask::TaskBusy)
        loop.exec(QEventLoop::AllEvents);
    // Judged by the process and not by what woke the loop: a client that ends just as its task is
    // stopped counts as ended.
    return process->state() == QProcess::NotRunning;
}

// A run its stopping task or the program's end asked to end: what is left
// of it is killed after a while, and the result says it was stopped.
static IVersionControlSystem::CommandResult stoppedRun(QProcess* process, const QString& taskName,
                                                       const QString& program, Core::Interfaces::ITask* task,
                                                       IVersionControlSystem::CommandResult* result)
{
    // Three seconds of grace for a client already asked to end; the call returns at once when it
    // is no longer running.
    process->waitForFinished(3000);
    // What is left of the run, the client or what it started, ends now.
    Core::ProcessTree::kill(process);
    // A killed process is still shown as running until its end has been collected, and the local
    // QProcess of runCommand should not be destroyed before that.
    if (process->state() != QProcess::NotRunning)
        process->waitForFinished(5000);
    // finished stays false and the output is not read, so succeeded() is false even for a client
    // that exited with 0 while being stopped.
    result->stopped = true;
    result->errorText = Core::ProgramEnd::isRequested()
        ? QObject::tr("%1: \"%2\" was stopped: the program is ending.").arg(taskName, program)
        : QObject::tr("%1: \"%2\" was stopped.").arg(taskName, program);
    if (task)
        Core::Interfaces::ITask::logMessageToTask(result->errorText, task, Logging::Logger::Warning);
    return *result;
}

// The flags tell the outcomes apart: a missing folder or a failed start leaves started false; a
// time-out gives started and timedOut; a crash gives started without finished. In all of these
// exitCode stays -1, and only a normal exit sets finished.
IVersionControlSystem::CommandResult IVersionControlSystem::runCommand(const QString& taskName,
                                                                       const QString& program,
                                                                       const QStringList& arguments,
                                                                       const QString& workingFolder,
                                                                       Core::Interfaces::ITask* task,
                                                                       int timeoutMs,
                                                                       Core::Interfaces::ITask* stopper) const
{
    CommandResult result;
    // An empty folder passes this check, and the client then runs in the current directory of this
    // program.
    if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir()) {
        result.errorText = QObject::tr("%1: the folder \"%2\" does not exist.").arg(taskName, workingFolder);
        if (task)
            Core::Interfaces::ITask::logMessageToTask(result.errorText, task, Logging::Logger::Error);
        return result;
    }
    // The formatting engine stays on the task's logger after the run; a back-end without one
    // leaves the logger as it was.
    if (task && task->loggerEngine() && vcsFormattingEngine())
        task->loggerEngine()->setFormattingEngine(vcsFormattingEngine());

    QProcess process;
    // Separate channels keep standardError apart from standardOutput, which executeCommand needs
    // to choose between them.
    process.setProcessChannelMode(m_processChannelMode);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // The client and what it starts (ssh for svn+ssh) end with this program.
    Core::ProcessTree::bindToThisProgram(&process);
    Core::ProcessTree::start(&process, program, arguments, QIODevice::ReadWrite);
    QString notStarted;
    // The start may use the whole timeoutMs, and the wait further down gets the full time again,
    // so a call can last longer than one limit.
    if (!Core::ProcessTree::waitForStarted(&process, timeoutMs, &notStarted)) {
        result.errorText = QObject::tr("%1: the program \"%2\" could not be started: %3")
                               .arg(taskName, program, notStarted);
        if (task)
            Core::Interfaces::ITask::logMessageToTask(result.errorText, task, Logging::Logger::Error);
        return result;
    }
    result.started = true;
    // A client that asks for input reads end of file at once instead of waiting for an answer
    // nobody can type.
    process.closeWriteChannel();
    // The program's end stops the client rather than waiting for it.
    const Core::ProgramEnd::ToolWait ending(&process);
    // Null for a missing stopper or one that is not a Core::Task; the run then takes the blocking
    // wait.
    auto* stopping = stopper ? qobject_cast<Core::Task*>(stopper->objectBase()) : nullptr;
    bool ended = false;
    // Events are served only for a busy stopper living in this thread, where its state can be read
    // directly and its signal arrives in the nested loop. In other cases this thread blocks and
    // the stopper is not consulted.
    if (stopping && stopping->state() == Core::Interfaces::ITask::TaskBusy
        && stopping->thread() == QThread::currentThread()) {
        // Needed because stopping may be deleted during the wait and must not be used after it.
        const QPointer<Core::Task> guard(stopping);
        ended = waitServingEvents(&process, stopping, timeoutMs);
        // Tells a stop from a time-out: a task that is gone or no longer busy means stopped, while
        // one still busy means the limit passed, which is handled further down.
        if (!ended && (!guard || guard->state() != Core::Interfaces::ITask::TaskBusy)) {
            // Asked to end first, so that the program can leave its files in order.
            Core::ProcessTree::terminate(&process);
            return stoppedRun(&process, taskName, program, task, &result);
        }
    } else {
        ended = process.waitForFinished(timeoutMs);
    }
    // Asked before the time-out and the exit status, so that a client ended along with the program
    // is reported as stopped and not as slow or crashed.
    if (ending.stopped())
        return stoppedRun(&process, taskName, program, task, &result);
    if (!ended) {
        // Never leave a hanging client behind.
        Core::ProcessTree::kill(&process);
        // Collects the killed process; whatever it had written until then is not put into the
        // result.
        process.waitForFinished(5000);
        result.timedOut = true;
        result.errorText = QObject::tr("%1: \"%2\" did not finish within %3 ms and was stopped.")
                               .arg(taskName, program)
                               .arg(timeoutMs);
        if (task)
            Core::Interfaces::ITask::logMessageToTask(result.errorText, task, Logging::Logger::Error);
        return result;
    }
    // Bytes that are not valid UTF-8 become replacement characters; they do not fail the run.
    result.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    result.standardError = QString::fromUtf8(process.readAllStandardError());
    result.finished = process.exitStatus() == QProcess::NormalExit;
    // The exit code means nothing after a crash, so -1 is given instead.
    result.exitCode = result.finished ? process.exitCode() : -1;
    const QStringList left = Core::ProcessTree::takeEndedPrograms(&process);
    if (task) {
        // All of standard output is logged before standard error, so the log does not show how the
        // client mixed the two.
        logLines(result.standardOutput, task, Logging::Logger::Info);
        logLines(result.standardError, task, Logging::Logger::Warning);
        // Programs left behind are only reported; they change neither the exit code nor the
        // success of the run.
        if (!left.isEmpty())
            Core::Interfaces::ITask::logMessageToTask(
                QObject::tr("%1: \"%2\" ended and left programs running, which were ended with its run: %3")
                    .arg(taskName, program, left.join(QStringLiteral("; "))),
                task, Logging::Logger::Info);
    }
    // These messages go into the result only, unlike the earlier failures, which are also logged
    // to the task.
    if (!result.finished)
        result.errorText = QObject::tr("%1: \"%2\" crashed.").arg(taskName, program);
    else if (result.exitCode != 0)
        result.errorText = QObject::tr("%1: \"%2\" ended with exit code %3.")
                               .arg(taskName, program)
                               .arg(result.exitCode);
    return result;
}

bool IVersionControlSystem::executeCommand(const QString& taskName, const QString& program,
                                           const QStringList& arguments, const QString& workingFolder,
                                           QString* output, Core::Interfaces::ITask* task) const
{
    // Without a stopper this takes the blocking wait, with the default limit of 30000 ms.
    const CommandResult result = runCommand(taskName, program, arguments, workingFolder, task);
    if (output) {
        // Covers time-outs and stopped runs too, since both leave finished false. A client that
        // ended normally gives its own text: exit code 1 with "bad path" on the error channel
        // gives "bad path", and a successful run that printed a warning there gives the warning,
        // not its standard output. A caller that needs standard output for certain has to use
        // runCommand.
        if (!result.started || !result.finished)
            *output = result.errorText;
        else if (!result.standardError.trimmed().isEmpty())
            *output = result.standardError.trimmed();
        else
            *output = result.standardOutput.trimmed();
    }
    return result.succeeded();
}

} // namespace Interfaces
} // namespace TervalonCore
