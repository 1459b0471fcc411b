#include "processtree.h"

#include "processtable.h"
#include "standarddescriptors.h"
#include "toolruns.h"
#include "toolwatchdog.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QVariant>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Core {

namespace {

// On the QProcess: whether its program is bound, and the id its last bound
// start ran as (the run's root).
const char kBoundProperty[] = "trvProcessTreeBound";
const char kRunRootProperty[] = "trvProcessTreeRunRoot";

// In the child between fork and exec: only async-signal-safe calls.
void startOwnTree(pid_t parent)
{
    keepOnlyStandardDescriptors();
    ::setsid();
    // What the tool's programs leave while the tool lives is left to the
    // tool, not to this program: a daemon that forked twice and cleared its
    // environment stays below the run's root, where it is the run's by
    // descent, mark or not. Kept across the exec.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    const pid_t self = ::getpid();
    if (ToolWatchdog::tell('S', self, ProcessTable::ownStartTime()))
        return;
    // No watchdog: the tool itself at least dies with the thread that started
    // it. A parent that ended before the signal was asked for is no longer
    // the child's parent.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
}

bool isBound(const QProcess* process)
{
    return process->property(kBoundProperty).toBool();
}

// Starts the program with the mark in its environment, which every program
// it starts inherits; the caller's environment for the program stays as it
// was for the next start.
void startMarked(QProcess* process, const QString& program, const QStringList& arguments, QIODevice::OpenMode mode,
                 const char* markName, const QByteArray& markValue)
{
    const QProcessEnvironment given = process->processEnvironment();
    QProcessEnvironment marked = given.inheritsFromParent() ? QProcessEnvironment::systemEnvironment() : given;
    marked.insert(QString::fromLatin1(markName), QString::fromLatin1(markValue));
    process->setProcessEnvironment(marked);
    process->start(program, arguments, mode);
    process->setProcessEnvironment(given);
}

} // namespace

void ProcessTree::bindToThisProgram(QProcess* process)
{
    process->setProperty(kBoundProperty, true);
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent]() { startOwnTree(parent); });
}

void ProcessTree::release(QProcess* process)
{
    process->setProperty(kBoundProperty, false);
    process->setChildProcessModifier([]() { keepOnlyStandardDescriptors(); });
}

void ProcessTree::start(QProcess* process, const QString& program, const QStringList& arguments,
                        QIODevice::OpenMode mode)
{
    if (process->state() != QProcess::NotRunning) {
        process->start(program, arguments, mode);
        return;
    }
    if (!isBound(process)) {
        // What it leaves to this program while a run lives stays: it is
        // marked as this program's own, for all it starts.
        ToolRuns::ownProgramStarting();
        startMarked(process, program, arguments, mode, ToolRuns::ownMarkName(), ToolWatchdog::owner());
        return;
    }
    bool restarted = false;
    if (ToolWatchdog::ensure(&restarted) && restarted)
        ToolRuns::tellWatchdogAgain();
    // Every program of the run inherits the mark, also one that leaves the
    // run's session and is left by its parent; the caller's environment for
    // the program stays as it was for the next start.
    const quint64 run = ToolRuns::nextRun();
    startMarked(process, program, arguments, mode, ToolRuns::markName(), ToolRuns::markValue(run));
    const qint64 root = process->processId();
    process->setProperty(kRunRootProperty, root);
    ToolRuns::follow(pid_t(root), run);
}

bool ProcessTree::signalTree(qint64 pid, int signal)
{
    return pid > 0 && ToolRuns::signalRun(pid_t(pid), signal);
}

namespace {

void signalProcessTree(QProcess* process, int signal)
{
    if (isBound(process) && ProcessTree::signalTree(process->property(kRunRootProperty).toLongLong(), signal))
        return;
    if (process->state() != QProcess::NotRunning && process->processId() > 0)
        ::kill(pid_t(process->processId()), signal);
}

} // namespace

void ProcessTree::terminate(QProcess* process)
{
    signalProcessTree(process, SIGTERM);
}

void ProcessTree::kill(QProcess* process)
{
    signalProcessTree(process, SIGKILL);
}

} // namespace Core
