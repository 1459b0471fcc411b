#include "processtree.h"

#include "childsignals.h"
#include "processtable.h"
#include "programenvironment.h"
#include "runroot.h"
#include "standarddescriptors.h"
#include "toolruns.h"
#include "toolwatchdog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <utility>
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
const char kReportProperty[] = "trvProcessTreeReport";
// How long a start that ended before its root said anything may take to
// say whether the process library's child failed itself: it has gone already.
constexpr int kStartRefusedMs = 30000;

// The run root program (trv-runroot),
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
    // Nothing of the tool's environment: only how a sanitizer build's
    // checks are to report, so that the root reports as the rest does.
    std::vector<QByteArray> variables;
    std::vector<char*> environment;
};

// One start of a bound program through its run root, made ready before the
// start: the root's command line and the tool's environment, which the
// child that becomes the root reads between fork and exec, and the pipe on
// which the root says how the start went and what it ended.
struct RootStart
{
    int read = -1;
    int write = -1; // the root's end, open across its exec
    // The tool's environment, which the root reads once it runs, so that
    // the root itself shows no mark of the run's.
    int environment = -1;
    QByteArrayList texts;
    std::vector<char*> arguments;
    // Written by the child: the signals blocked and ignored as it starts.
    char blocked[24] = {};
    char ignored[24] = {};
    char report[24] = {};
    char variables[24] = {};
    // The boot clock's tick as the start began; the root's start time, as
    // the process table shows it, written by the child where it shares this
    // program's memory (0 where it does not).
    quint64 tickBefore = 0;
    quint64 rootStart = 0;
    ~RootStart()
    {
        for (const int descriptor : {read, write, environment}) {
            if (descriptor >= 0)
                ::close(descriptor);
        }
    }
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
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* value = ::getenv(name))
                found->variables.push_back(QByteArray(name) + '=' + value);
        }
        for (QByteArray& variable : found->variables)
            found->environment.push_back(variable.data());
        found->environment.push_back(nullptr);
        if (found->path.isEmpty())
            qWarning("%s was not found beside the programs (%s): what a tool's programs leave behind once the "
                     "tool has ended ends only with this program.",
                     RunRoot::programName, qPrintable(candidates.join(QStringLiteral(", "))));
        return found;
    }();
    return *program;
}

// Writes the signals of the set as a hexadecimal mask (bit n - 1 for signal
// n), as the run root reads them. Only async-signal-safe calls.
void writeMask(char* text, const sigset_t& set)
{
    unsigned long long mask = 0;
    for (int signal = 1; signal < NSIG && signal <= 64; ++signal) {
        if (sigismember(&set, signal) == 1)
            mask |= 1ULL << (signal - 1);
    }
    static const char digits[] = "0123456789abcdef";
    int count = 0;
    char reversed[16];
    do {
        reversed[count++] = digits[mask & 0xf];
        mask >>= 4;
    } while (mask != 0);
    for (int at = 0; at < count; ++at)
        text[at] = reversed[count - 1 - at];
    text[count] = '\0';
}

// Says on the start's pipe why the run ended before it began, and ends.
[[noreturn]] void endTheRunUnrooted(const RootStart& start, int error)
{
    char line[48] = "noroot ";
    int length = 7;
    length += ProcessTable::writeNumber(line + length, (unsigned long long)error);
    line[length++] = '\n';
    ProcessTable::writeAll(start.write, line, size_t(length));
    ::_exit(127);
}

// In the child between fork and exec, after it has made the run's session:
// it becomes the run root, which starts the tool as its own child. The
// child shares this program's memory (the process library starts it so),
// and copies nothing of it. Only async-signal-safe calls.
[[noreturn]] void startRunRoot(const RunRootProgram& root, RootStart& start, const sigset_t& ignored)
{
    // The tool starts with the signals blocked and ignored that it would
    // have had as the child itself; the root blocks every signal it takes
    // from here on, so that none sent meanwhile is lost.
    sigset_t blocked;
    ::sigprocmask(SIG_SETMASK, nullptr, &blocked);
    writeMask(start.blocked, blocked);
    writeMask(start.ignored, ignored);
    const sigset_t taken = RunRoot::takenSignals();
    ::sigprocmask(SIG_BLOCK, &taken, nullptr);
    ::fcntl(start.write, F_SETFD, 0);
    ::fcntl(start.environment, F_SETFD, 0);
#if defined(__SANITIZE_ADDRESS__)
    // Until the exec this child runs on the stack of the thread that started
    // it, in memory it shares with the program (QProcess starts it so): the
    // address checks forget the frames it leaves there, which the thread
    // uses again once it resumes.
    __asan_handle_no_return();
#endif
    if (root.descriptor >= 0)
        ::fexecve(root.descriptor, start.arguments.data(), const_cast<char**>(root.environment.data()));
    ::execve(root.path.constData(), start.arguments.data(), const_cast<char**>(root.environment.data()));
    endTheRunUnrooted(start, errno);
}

// In the child between fork and exec: only async-signal-safe calls. With a
// start made ready for a root, the child becomes the root; else the process
// library starts the program itself.
void startOwnTree(pid_t parent, const RunRootProgram& root, RootStart* start)
{
    sigset_t ignored;
    takeCaughtSignalsByDefault(&ignored);
    keepOnlyStandardDescriptors();
    ::setsid();
    // What the run's programs leave while the run lives is left to the run's
    // root, not to the tool, which waits for its own children only, nor to
    // this program: a daemon that forked twice and cleared its environment
    // stays below the root, where it is the run's by descent, mark or not.
    // Kept across the exec.
    const bool rooted = start != nullptr;
    if (rooted)
        ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    // The system stamps a process's start as it makes it, in the tick that
    // this program's start began in and this child runs in: then it is known
    // without a look at the process table.
    const quint64 tick = rooted && start->tickBefore != 0 ? ProcessTable::bootTick() : 0;
    const quint64 started = tick != 0 && tick == start->tickBefore ? tick : ProcessTable::ownStartTime();
    if (rooted)
        start->rootStart = started;
    if (!ToolWatchdog::tell(rooted ? 'R' : 'S', ::getpid(), started)) {
        // No watchdog: the run at least dies with the thread that started
        // it. A parent that ended before the signal was asked for is no
        // longer the child's parent.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    }
    if (rooted)
        startRunRoot(root, *start, ignored);
}

bool isBound(const QProcess* process)
{
    return process->property(kBoundProperty).toBool();
}

// The program's environment with the mark in it, which every program it
// starts inherits.
QProcessEnvironment markedEnvironment(const QProcess* process, const char* markName, const QByteArray& markValue)
{
    const QProcessEnvironment given = process->processEnvironment();
    QProcessEnvironment marked = given.inheritsFromParent() ? ProgramEnvironment::copy() : given;
    marked.insert(QString::fromLatin1(markName), QString::fromLatin1(markValue));
    return marked;
}

// Starts the program in the environment; the caller's environment for the
// program stays as it was for the next start.
void startIn(QProcess* process, const QProcessEnvironment& environment, const QString& program,
             const QStringList& arguments, QIODevice::OpenMode mode)
{
    const QProcessEnvironment given = process->processEnvironment();
    process->setProcessEnvironment(environment);
    process->start(program, arguments, mode);
    process->setProcessEnvironment(given);
}

// The program as the process library runs it: a name without a folder is
// looked for in the search path only, never in the working folder, and one
// found nowhere there is no file at all (empty), which no start can run.
QString resolvedProgram(const QString& program)
{
    if (program.contains(QLatin1Char('/')))
        return program;
    return QStandardPaths::findExecutable(program);
}

// A pipe whose ends are no standard descriptor, which the child's own set-up
// of its standard input, output and error would replace.
bool makeReportPipe(RootStart* start)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    for (int& end : ends) {
        if (end > 2)
            continue;
        const int moved = ::fcntl(end, F_DUPFD_CLOEXEC, 3);
        ::close(end);
        end = moved;
    }
    start->read = ends[0];
    start->write = ends[1];
    return start->read >= 0 && start->write >= 0;
}

// The tool's environment as the root gets it, each variable ended by a
// zero byte: the one given to the process, or else this program's own, with
// the run's mark. This program's own is taken as it stands, without a copy
// of it made for the process library, at every step of a build, while no
// variable is set.
QByteArray toolEnvironment(const QProcess* process, const QByteArray& mark)
{
    const QByteArray markName = QByteArray(ToolRuns::markName()) + '=';
    const QProcessEnvironment given = process->processEnvironment();
    QByteArray variables;
    if (given.inheritsFromParent()) {
        variables.reserve(4096);
        const auto held = ProgramEnvironment::hold();
        for (char** variable = environ; variable && *variable; ++variable) {
            const char* text = *variable;
            // As the process library reads it: a variable has a name.
            const char* equals = std::strchr(text, '=');
            if (!equals || equals == text || std::strncmp(text, markName.constData(), size_t(markName.size())) == 0)
                continue;
            variables.append(text, qsizetype(std::strlen(text)) + 1);
        }
    } else {
        QProcessEnvironment marked = given;
        marked.remove(QString::fromLatin1(ToolRuns::markName()));
        for (const QString& variable : marked.toStringList())
            variables += variable.toLocal8Bit() + '\0';
    }
    variables += markName + mark + '\0';
    return variables;
}

// The root's command line (see runroot.cpp), and the tool's environment in
// a file of memory the root reads; false when that cannot be had.
bool prepareRootStart(RootStart* start, const QString& program, const QStringList& arguments,
                      const QByteArray& variables)
{
    start->environment = int(::syscall(SYS_memfd_create, "trv-tool-environment", MFD_CLOEXEC));
    if (start->environment >= 0 && start->environment <= 2) {
        const int moved = ::fcntl(start->environment, F_DUPFD_CLOEXEC, 3);
        ::close(start->environment);
        start->environment = moved;
    }
    if (start->environment < 0)
        return false;
    if (!ProcessTable::writeAll(start->environment, variables.constData(), size_t(variables.size())))
        return false;
    start->report[ProcessTable::writeNumber(start->report, (unsigned long long)start->write)] = '\0';
    start->variables[ProcessTable::writeNumber(start->variables, (unsigned long long)start->environment)] = '\0';
    const QByteArray path = QFile::encodeName(resolvedProgram(program));
    start->texts << QByteArray(RunRoot::programName) << path << path;
    for (const QString& argument : arguments)
        start->texts << argument.toLocal8Bit();
    for (int at = 0; at < int(start->texts.size()); ++at) {
        if (at == 1) {
            for (char* text : {start->report, start->variables, start->blocked, start->ignored})
                start->arguments.push_back(text);
        }
        start->arguments.push_back(start->texts[at].data());
    }
    start->arguments.push_back(nullptr);
    return true;
}

// The root's first line, how the start went: waits until the root has said
// it or has gone, which closes the pipe. The rest of what was read stays in
// rest.
QByteArray readFirstLine(int descriptor, QByteArray* rest)
{
    QByteArray text;
    QElapsedTimer waited;
    waited.start();
    constexpr int kLongestMs = 30000;
    while (!text.contains('\n') && waited.elapsed() < kLongestMs) {
        pollfd ready{descriptor, POLLIN, 0};
        const int count = ::poll(&ready, 1, int(kLongestMs - waited.elapsed()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        char chunk[256];
        const ssize_t got = ProcessTable::readSome(descriptor, chunk, sizeof chunk);
        if (got <= 0)
            break;
        text.append(chunk, got);
    }
    const qsizetype end = text.indexOf('\n');
    if (end < 0)
        return QByteArray();
    *rest = text.mid(end + 1);
    return text.left(end);
}

// The read end of a rooted start's pipe, kept with the process until what
// the root said of the run's end is taken, or the process goes.
class RootReport : public QObject
{
public:
    RootReport(int descriptor, const QByteArray& read, QObject* parent)
        : QObject(parent)
        , m_descriptor(descriptor)
        , m_read(read)
    {}
    ~RootReport() override { ::close(m_descriptor); }

    // Everything the root wrote: it has ended, and nothing else holds the pipe.
    QByteArray takeAll()
    {
        ::fcntl(m_descriptor, F_SETFL, ::fcntl(m_descriptor, F_GETFL) | O_NONBLOCK);
        ProcessTable::readToEnd(m_descriptor, [this](const char* chunk, size_t size) { m_read.append(chunk, qsizetype(size)); });
        return std::exchange(m_read, QByteArray());
    }

private:
    int m_descriptor;
    QByteArray m_read;
};

RootReport* rootReport(const QProcess* process)
{
    return static_cast<RootReport*>(process->property(kReportProperty).value<QObject*>());
}

void dropRootReport(QProcess* process)
{
    delete rootReport(process);
    process->setProperty(kReportProperty, QVariant());
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the run ended before its tool began, from the root's first line (or
// the child's that was to become the root); empty when the tool runs. A
// program that could not be run is named as the process library names it:
// by the call that runs a program in this program's environment, or in one
// given to it.
QString problemOfStart(const QByteArray& line, const RunRootProgram& root, bool inherited)
{
    const QList<QByteArray> words = line.split(' ');
    const int error = words.value(1).toInt();
    if (words.value(0) == "started")
        return QString();
    if (words.value(0) == "failed")
        return error == EAGAIN || error == ENOMEM
            ? QStringLiteral("no process could be made for it (%1)").arg(errorText(error))
            : (inherited ? QStringLiteral("execvp: ") : QStringLiteral("execve: ")) + errorText(error);
    if (words.value(0) == "noroot")
        return QStringLiteral("%1 could not be started from %2 (%3)")
            .arg(QString::fromLatin1(RunRoot::programName), QFile::decodeName(root.path), errorText(error));
    return QStringLiteral("its run root %1 ended before it could start it").arg(QFile::decodeName(root.path));
}

} // namespace

void ProcessTree::bindToThisProgram(QProcess* process)
{
    process->setProperty(kBoundProperty, true);
    const pid_t parent = ::getpid();
    const RunRootProgram& root = runRootProgram();
    process->setChildProcessModifier([parent, &root]() { startOwnTree(parent, root, nullptr); });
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
        startIn(process, markedEnvironment(process, ToolRuns::ownMarkName(), ToolWatchdog::owner()), program,
                arguments, mode);
        return;
    }
    dropRootReport(process);
    process->setProperty(kProblemProperty, QVariant());
    bool restarted = false;
    if (ToolWatchdog::ensure(&restarted) && restarted)
        ToolRuns::tellWatchdogAgain();
    // Every program of the run inherits the mark, also one that leaves the
    // run's session and is left by its parent.
    const quint64 run = ToolRuns::nextRun();
    const RunRootProgram& rootProgram = runRootProgram();
    RootStart rootStart;
    const bool rooted = !rootProgram.path.isEmpty() && makeReportPipe(&rootStart)
        && prepareRootStart(&rootStart, program, arguments, toolEnvironment(process, ToolRuns::markValue(run)));
    if (rooted) {
        const pid_t parent = ::getpid();
        RootStart* const prepared = &rootStart;
        process->setChildProcessModifier(
            [parent, &rootProgram, prepared]() { startOwnTree(parent, rootProgram, prepared); });
    }
    // A rooted start's child becomes the root, which starts the tool in the
    // environment made ready for it: the process library's is not used.
    rootStart.tickBefore = rooted ? ProcessTable::bootTick() : 0;
    if (rooted)
        process->start(program, arguments, mode);
    else
        startIn(process, markedEnvironment(process, ToolRuns::markName(), ToolRuns::markValue(run)), program,
                arguments, mode);
    const qint64 root = process->processId();
    process->setProperty(kRunRootProperty, root);
    // Followed while the root starts the tool, before its first line says
    // how that went.
    ToolRuns::follow(pid_t(root), run, rooted, rootStart.rootStart);
    if (rooted) {
        bindToThisProgram(process);
        ::close(std::exchange(rootStart.write, -1));
        ::close(std::exchange(rootStart.environment, -1));
        QByteArray rest;
        const QByteArray said = readFirstLine(rootStart.read, &rest);
        // A start the process library refused itself (no program named, a
        // working folder it could not enter) never became a root: its own
        // error says why.
        if (said.isEmpty() && !process->waitForStarted(kStartRefusedMs))
            return;
        const QString problem =
            problemOfStart(said, rootProgram, process->processEnvironment().inheritsFromParent());
        if (problem.isEmpty()) {
            auto* report = new RootReport(std::exchange(rootStart.read, -1), rest, process);
            process->setProperty(kReportProperty, QVariant::fromValue<QObject*>(report));
        } else {
            process->setProperty(kProblemProperty, problem);
            qWarning("The run of %s was ended before it began: %s.", qPrintable(program), qPrintable(problem));
        }
    }
}

bool ProcessTree::waitForStarted(QProcess* process, int ms, QString* why)
{
    QString problem = startProblem(process);
    if (problem.isEmpty() && process->waitForStarted(ms))
        return true;
    if (problem.isEmpty()) {
        problem = process->errorString();
    } else {
        // Its run ended before it began: what started of it (the root) is
        // gone, and its start and end say nothing to the process's users.
        const QSignalBlocker quiet(process);
        process->waitForFinished(1000);
    }
    if (why)
        *why = problem;
    return false;
}

QStringList ProcessTree::takeEndedPrograms(QProcess* process)
{
    RootReport* report = rootReport(process);
    if (!report || process->state() != QProcess::NotRunning)
        return QStringList();
    const QByteArray said = report->takeAll();
    dropRootReport(process);
    QStringList ended;
    for (const QByteArray& line : said.split('\n')) {
        if (line.startsWith("ended "))
            ended << QString::fromLocal8Bit(line.mid(6)).trimmed();
        else if (line.startsWith("more "))
            ended << QStringLiteral("and %1 more").arg(QString::fromLatin1(line.mid(5)).toInt());
    }
    return ended;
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
