#include "processtree.h"

#include "childsignals.h"
#include "processtable.h"
#include "runroot.h"
#include "standarddescriptors.h"
#include "toolruns.h"
#include "toolwatchdog.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <fcntl.h>
#include <vector>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace Core {

namespace {

// On the QProcess: whether its program is bound, and the id its last bound
// start ran as (the run's root).
const char kBoundProperty[] = "trvProcessTreeBound";
const char kRunRootProperty[] = "trvProcessTreeRunRoot";
const char kProblemProperty[] = "trvProcessTreeProblem";

// What kept a run's root from starting, written by the child that was to
// be the root (where it cannot reach this program's memory) and read once
// the start has returned.
struct RootFailures
{
    enum What { None, NoProcessForTheTool, NotStarted };
    std::atomic<unsigned> count{0};
    std::atomic<int> what{None};
    std::atomic<int> error{0};
};
static_assert(std::atomic<unsigned>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the child writes into memory shared with this program without locks");

// The run root program (trv-runroot) and the environment it starts with,
// found once: beside the programs, which are in the folder "bin" beside
// this library's folder, or in the program's own folder. Kept to the very
// end: a child forked at any time reads it between fork and exec.
struct RunRootProgram
{
    QByteArray path; // empty when it is not there
    // The program as found, started from here on whatever becomes of its
    // path (a build that links it anew, a file removed meanwhile); -1 where
    // it could not be held.
    int descriptor = -1;
    std::vector<QByteArray> variables;
    std::vector<char*> environment;
    RootFailures* failures = nullptr;
};

QString thisLibraryFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&ProcessTree::start), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

const RunRootProgram& runRootProgram()
{
    static const RunRootProgram* const program = [] {
        auto* found = new RunRootProgram;
        const QString name = QString::fromLatin1(RunRoot::programName);
        QStringList candidates;
        const QString library = thisLibraryFolder();
        if (!library.isEmpty())
            candidates << library + QStringLiteral("/../bin/") + name;
        candidates << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QLatin1Char('/') + name;
        for (const QString& candidate : std::as_const(candidates)) {
            const QFileInfo file(candidate);
            if (file.isFile() && file.isExecutable()) {
                found->path = QFile::encodeName(file.canonicalFilePath());
                break;
            }
        }
        if (!found->path.isEmpty())
            found->descriptor = ::open(found->path.constData(), O_PATH | O_CLOEXEC);
        if (found->path.isEmpty())
            qWarning("%s was not found beside the programs (%s): what a tool's programs leave behind once the "
                     "tool has ended ends only with this program.",
                     RunRoot::programName, qPrintable(candidates.join(QStringLiteral(", "))));
        // Nothing of the tool's environment: only how a sanitizer build's
        // checks are to report, so that the root reports as the rest does.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* value = ::getenv(name))
                found->variables.push_back(QByteArray(name) + '=' + value);
        }
        for (QByteArray& variable : found->variables)
            found->environment.push_back(variable.data());
        found->environment.push_back(nullptr);
        void* shared = ::mmap(nullptr, sizeof(RootFailures), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared != MAP_FAILED)
            found->failures = new (shared) RootFailures;
        return found;
    }();
    return *program;
}

// In the process that was to be the run root when the run cannot have one:
// the run ends before it began, the tool with it (it may have started
// already), and the process task sees a start that failed. It cannot wait
// for the tool in the root's stead: until it has started a program or
// ended, the thread that started it waits (QProcess starts it so). Only
// async-signal-safe calls: this is still a copy of the program.
[[noreturn]] void endTheRunUnrooted(const RunRootProgram& root, pid_t tool, RootFailures::What what, int error)
{
    if (tool > 0)
        ::kill(tool, SIGKILL);
    if (root.failures) {
        root.failures->error.store(error);
        root.failures->what.store(what);
        root.failures->count.fetch_add(1);
    }
    ::_exit(127);
}

// In the child between fork and exec, after it has made the run's session:
// it forks the tool, which returns here to be started by the process task
// (a failed start reports through the task's own channel), and becomes the
// run root itself. Only async-signal-safe calls.
void startRunRoot(const RunRootProgram& root)
{
    const pid_t self = ::getpid();
    const pid_t tool = ::_Fork();
    if (tool == 0) {
        // A process group of its own, which a signal to the run reaches at
        // once; it ends with its root.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != self)
            ::_exit(127);
        return;
    }
    // No process to be had for the tool: a run the watchdog was told has a
    // root would have none that ends what it leaves.
    if (tool < 0)
        endTheRunUnrooted(root, 0, RootFailures::NoProcessForTheTool, errno);
    ::setpgid(tool, tool);
    const sigset_t taken = RunRoot::takenSignals();
    ::sigprocmask(SIG_BLOCK, &taken, nullptr);
    // Nothing of the tool's standard input, output and error stays open in
    // the root: they close when the tool and its programs close them.
    const int nothing = ::open("/dev/null", O_RDWR);
    if (nothing >= 0) {
        for (int standard = 0; standard <= 2; ++standard)
            ::dup2(nothing, standard);
        if (nothing > 2)
            ::close(nothing);
    }
    char toolId[24];
    toolId[ProcessTable::writeNumber(toolId, (unsigned long long)tool)] = '\0';
    char* arguments[] = {const_cast<char*>(RunRoot::programName), toolId, nullptr};
#if defined(__SANITIZE_ADDRESS__)
    // Until the exec this child runs on the stack of the thread that started
    // it, in memory it shares with the program (QProcess starts it so): the
    // address checks forget the frames it leaves there, which the thread
    // uses again once it resumes.
    __asan_handle_no_return();
#endif
    if (root.descriptor >= 0)
        ::fexecve(root.descriptor, arguments, root.environment.data());
    ::execve(root.path.constData(), arguments, root.environment.data());
    endTheRunUnrooted(root, tool, RootFailures::NotStarted, errno);
}

// In the child between fork and exec: only async-signal-safe calls.
void startOwnTree(pid_t parent, const RunRootProgram& root)
{
    takeCaughtSignalsByDefault();
    keepOnlyStandardDescriptors();
    ::setsid();
    // What the run's programs leave while the run lives is left to the run's
    // root, not to the tool, which waits for its own children only, nor to
    // this program: a daemon that forked twice and cleared its environment
    // stays below the root, where it is the run's by descent, mark or not.
    // Kept across the exec.
    const bool rooted = !root.path.isEmpty();
    if (rooted)
        ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    if (!ToolWatchdog::tell(rooted ? 'R' : 'S', ::getpid(), ProcessTable::ownStartTime())) {
        // No watchdog: the run at least dies with the thread that started
        // it. A parent that ended before the signal was asked for is no
        // longer the child's parent.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    }
    if (rooted)
        startRunRoot(root);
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
    const RunRootProgram& root = runRootProgram();
    process->setChildProcessModifier([parent, &root]() { startOwnTree(parent, root); });
}

void ProcessTree::release(QProcess* process)
{
    process->setProperty(kBoundProperty, false);
    process->setChildProcessModifier([]() {
        takeCaughtSignalsByDefault();
        keepOnlyStandardDescriptors();
    });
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
    const RunRootProgram& rootProgram = runRootProgram();
    const unsigned failedBefore = rootProgram.failures ? rootProgram.failures->count.load() : 0;
    startMarked(process, program, arguments, mode, ToolRuns::markName(), ToolRuns::markValue(run));
    const qint64 root = process->processId();
    process->setProperty(kRunRootProperty, root);
    process->setProperty(kProblemProperty, QVariant());
    if (rootProgram.failures && rootProgram.failures->count.load() != failedBefore) {
        const int error = rootProgram.failures->error.load();
        const QString problem = rootProgram.failures->what.load() == RootFailures::NoProcessForTheTool
            ? QStringLiteral("no process could be made for it (%1)").arg(QString::fromLocal8Bit(std::strerror(error)))
            : QStringLiteral("%1 could not be started from %2 (%3)")
                  .arg(QString::fromLatin1(RunRoot::programName), QFile::decodeName(rootProgram.path),
                       QString::fromLocal8Bit(std::strerror(error)));
        process->setProperty(kProblemProperty, problem);
        qWarning("The run of %s was ended before it began: %s.", qPrintable(program), qPrintable(problem));
    }
    ToolRuns::follow(pid_t(root), run, !rootProgram.path.isEmpty());
}

QString ProcessTree::startProblem(const QProcess* process)
{
    return process->property(kProblemProperty).toString();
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
