// trv-runroot <report> <environment> <blocked> <ignored> <program> <argument 0> [arguments ...]
//
// The root of one tool run (see corvexacore/runroot.h): the process that
// this program's process library started becomes this program at once, a
// child subreaper in the run's session with the signals it handles blocked,
// and it starts the tool (program, with its arguments from argument 0 on)
// as its child, in the environment the descriptor environment holds (its
// variables, each ended by a zero byte): the root itself carries nothing of
// it, no mark of the run's either. It starts nothing but the tool: a copy of a program this
// small costs next to nothing, where a copy of the program that started the
// run costs what that program holds. Until its tool runs it keeps the
// tool's standard input, output and error; then they are on /dev/null.
//
// What it says goes to the descriptor report, a line each: "started <id>"
// once the tool runs, or "failed <errno>" when it could not be started; then
// "ended <id> <command line>" for what the run left running when the tool
// ended, which it ends ("more <count>" past the first few). blocked and
// ignored are the signals (hexadecimal masks, bit n - 1 for signal n) that
// the tool is to start with blocked and ignored, as its starter had them.
//
// Where the first stage (firststage.cpp) is built, it reads the same command
// line and runs first; this part takes the run over from it when the tool
// gets a signal to pass on or leaves programs to end (trvRunRootHandover).

#include "corvexacore/processtable.h"
#include "corvexacore/runroot.h"
#include "handover.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Core::ProcessTable;

// Zero unless the first stage (firststage.cpp, where it is built) started
// the tool and left the rest of the run to this part.
extern "C" {
TrvRunRootHandover trvRunRootHandover = {};
}

namespace {

// How long what a tool left gets to end once asked, before it is killed.
constexpr int kGraceMs = 2000;
// How long the killed get to be gone: a program stuck in the kernel (a dead
// network mount) ends only once the kernel lets it; the run's end is not
// held up for it.
constexpr int kKilledMs = 2000;
// How often what is left is looked at again while it ends: the end of a
// program that is no child of the root tells the root nothing.
constexpr int kLookMs = 50;
// The report stays far below what a pipe holds unread: the program reads it
// once the root has ended.
constexpr size_t kNamedAtMost = 40;
constexpr size_t kCommandLineAtMost = 160;

struct Run
{
    pid_t tool = 0;
    bool toolEnded = false;
    int toolStatus = 0;
    int report = -1;
    // The programs of the run asked to end already, so that none is asked twice.
    ProcessTable::Programs asked;
};

long long nowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

bool isEnding(int signal)
{
    return signal == SIGTERM || signal == SIGINT || signal == SIGHUP || signal == SIGQUIT;
}

// When nobody reads it any more, the run goes on regardless.
void tell(const Run& run, const char* text, size_t length)
{
    ProcessTable::writeAll(run.report, text, length);
}

void tellNumber(const Run& run, const char* word, long long number)
{
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%s %lld\n", word, number);
    tell(run, line, size_t(length));
}

bool readNumber(const char* text, int base, unsigned long long* number)
{
    char* end = nullptr;
    errno = 0;
    *number = std::strtoull(text, &end, base);
    return errno == 0 && end && end != text && *end == '\0';
}

sigset_t signalsOfMask(unsigned long long mask)
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal = 1; signal < NSIG && signal <= 64; ++signal) {
        if (mask & (1ULL << (signal - 1)))
            sigaddset(&signals, signal);
    }
    return signals;
}

// The signals the root takes in turn (all blocked), each with its default
// action, so that none of them is dropped for having been ignored by the
// program that started the run (the exec has reset those it caught).
sigset_t takenSignals(const sigset_t& ignored)
{
    const sigset_t signals = Core::RunRoot::takenSignals();
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&signals, signal) == 1 && sigismember(&ignored, signal) == 1)
            ::signal(signal, SIG_DFL);
    }
    return signals;
}

// The variables the descriptor holds, each ended by a zero byte, as an
// environment; the descriptor is closed. Kept to the root's end.
std::vector<char*> readEnvironment(int descriptor)
{
    static std::vector<char> text;
    ::lseek(descriptor, 0, SEEK_SET);
    ProcessTable::readToEnd(descriptor, [](const char* chunk, size_t size) { text.insert(text.end(), chunk, chunk + size); });
    ::close(descriptor);
    text.push_back('\0');
    std::vector<char*> environment;
    for (size_t at = 0; at + 1 < text.size(); at += std::strlen(&text[at]) + 1) {
        if (text[at] != '\0')
            environment.push_back(&text[at]);
    }
    environment.push_back(nullptr);
    return environment;
}

// Starts the tool as a child of its own process group that dies with the
// root, with the signal mask and the ignored signals its starter had; the
// error that kept it from starting, 0 when it runs. The child shares the
// root's memory until the exec (vfork) and makes async-signal-safe calls
// only.
pid_t startTool(char* program, char** arguments, char* const* environment, const sigset_t& blocked,
                const sigset_t& ignored, int* error)
{
    *error = 0;
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) {
        *error = errno;
        return -1;
    }
#if defined(__SANITIZE_ADDRESS__)
    const pid_t root = ::getpid();
    const pid_t tool = ::fork(); // the address checks do not follow a shared child
#else
    const pid_t root = ::getpid();
    const pid_t tool = ::vfork();
#endif
    if (tool == 0) {
        ::setpgid(0, 0);
        // A root that was killed before the signal was asked for is no
        // longer the tool's parent: the tool does not start without it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != root)
            ::_exit(127);
        for (int signal = 1; signal < NSIG; ++signal) {
            if (sigismember(&ignored, signal) == 1)
                ::signal(signal, SIG_IGN);
        }
        ::sigprocmask(SIG_SETMASK, &blocked, nullptr);
        ::execve(program, arguments, environment);
        const int failed = errno;
        ProcessTable::writeAll(status[1], &failed, sizeof failed);
        ::_exit(127);
    }
    if (tool < 0)
        *error = errno;
    ::close(status[1]);
    if (tool > 0) {
        // Either end of the pipe closes at the exec; an error comes first.
        int failed = 0;
        if (ProcessTable::readSome(status[0], &failed, sizeof failed) == ssize_t(sizeof failed))
            *error = failed;
        ::setpgid(tool, tool);
    }
    ::close(status[0]);
    return tool;
}

// Nothing of the tool's standard input, output and error stays open in the
// root: they close when the tool and its programs close them.
void letGoOfStandardDescriptors()
{
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0)
        return;
    for (int standard = 0; standard <= 2; ++standard)
        ::dup2(nothing, standard);
    if (nothing > 2)
        ::close(nothing);
}

// Reaps every child that has ended: the tool, and what the run's programs
// left to the root. False once the root has no child left at all: what a
// program of the run leaves when it ends becomes the root's child, so with
// none nothing of the run is left.
bool reapChildren(Run& run)
{
    while (true) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid < 0 && errno == EINTR)
            continue;
        if (pid < 0)
            return false;
        if (pid == 0)
            return true;
        if (pid == run.tool) {
            run.toolEnded = true;
            run.toolStatus = status;
        }
    }
}

// The programs below the root that still run.
ProcessTable::Programs runningBelow(const ProcessTable& table)
{
    ProcessTable::Programs running;
    for (const auto& program : table.descendantsOf(::getpid())) {
        const ProcessTable::Process* process = table.find(program.first, program.second);
        if (process && !process->ended())
            running.insert(program);
    }
    return running;
}

// Whether the process is one of the run's (the root among them): its
// parents lead to the root, or it stays in the run's session. One that has
// gone already cannot tell, and counts as not of the run.
bool isOfTheRun(pid_t pid)
{
    const pid_t self = ::getpid();
    for (int depth = 0; depth < 256 && pid > 1; ++depth) {
        if (pid == self)
            return true;
        ProcessTable::Process process;
        if (!ProcessTable::readProcess(pid, &process))
            return false;
        if (process.session == self)
            return true;
        pid = process.parent;
    }
    return false;
}

// A signal sent to the root. One a program of the run sends it is a child's
// to its parent (a daemon's "ready"), and the root, its parent, takes it.
// An ending signal from outside (the program stopping the run, the user)
// goes on to every program of the run; any other to the tool alone, as it
// went to the tool when the tool was the program's child.
void answer(Run& run, const siginfo_t& info)
{
    const int signal = info.si_signo;
    const bool sentByAProgram = info.si_code == SI_USER || info.si_code == SI_QUEUE || info.si_code == SI_TKILL;
    if (sentByAProgram && info.si_pid != ::getppid() && isOfTheRun(info.si_pid))
        return;
    if (!isEnding(signal)) {
        if (!run.toolEnded)
            ::kill(run.tool, signal);
        return;
    }
    const ProcessTable table = ProcessTable::read();
    const ProcessTable::Programs programs = runningBelow(table);
    table.signalTogether(programs, signal);
    run.asked.insert(programs.begin(), programs.end());
}

// Waits at most ms (-1: no limit) for a signal and answers it; the children
// that ended are reaped in any case.
void takeSignal(Run& run, const sigset_t& signals, int ms)
{
    siginfo_t info{};
    int signal = -1;
    if (ms < 0) {
        signal = ::sigwaitinfo(&signals, &info);
    } else {
        const timespec wait{ms / 1000, (ms % 1000) * 1000000L};
        signal = ::sigtimedwait(&signals, &info, &wait);
    }
    if (signal > 0 && signal != SIGCHLD)
        answer(run, info);
    reapChildren(run);
}

// The program's command line, its arguments apart by blanks, shortened.
void tellEnded(const Run& run, pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/cmdline", int(pid));
    char commandLine[kCommandLineAtMost + 1] = {};
    ssize_t length = std::max<ssize_t>(ProcessTable::readFile(path, commandLine, sizeof commandLine), 0);
    while (length > 0 && commandLine[length - 1] == '\0')
        --length;
    if (length == 0) {
        // Between fork and exec a program shows no command line: its name.
        std::snprintf(path, sizeof path, "/proc/%d/comm", int(pid));
        length = std::max<ssize_t>(ProcessTable::readFile(path, commandLine, sizeof commandLine), 0);
    }
    for (ssize_t at = 0; at < length; ++at) {
        if (commandLine[at] == '\0' || commandLine[at] == '\n')
            commandLine[at] = ' ';
    }
    char line[kCommandLineAtMost + 64];
    const int written = std::snprintf(line, sizeof line, "ended %d %.*s\n", int(pid), int(length), commandLine);
    tell(run, line, std::min(size_t(written), sizeof line - 1));
}

// Names what the run left running, the older first.
void tellWhatIsLeft(const Run& run, const ProcessTable& table, const ProcessTable::Programs& left)
{
    std::vector<const ProcessTable::Process*> programs;
    for (const auto& program : left) {
        if (const ProcessTable::Process* process = table.find(program.first, program.second))
            programs.push_back(process);
    }
    std::sort(programs.begin(), programs.end(),
              [](const ProcessTable::Process* a, const ProcessTable::Process* b) { return a->start < b->start; });
    for (size_t at = 0; at < programs.size() && at < kNamedAtMost; ++at)
        tellEnded(run, programs[at]->pid);
    if (programs.size() > kNamedAtMost)
        tellNumber(run, "more", (long long)(programs.size() - kNamedAtMost));
}

// Once the tool has ended: what is left of the run is named, asked to end
// (what a signal to the run asked already is not asked again), and killed
// once the grace has passed. A run that left nothing costs no look at the
// process table.
void endWhatIsLeft(Run& run, const sigset_t& signals)
{
    bool named = false;
    const long long asking = nowMs() + kGraceMs;
    while (nowMs() < asking) {
        if (!reapChildren(run))
            return;
        const ProcessTable table = ProcessTable::read();
        const ProcessTable::Programs left = runningBelow(table);
        if (left.empty())
            return;
        if (!named) {
            tellWhatIsLeft(run, table, left);
            named = true;
        }
        ProcessTable::Programs unasked;
        for (const auto& program : left) {
            const auto asked = run.asked.find(program.first);
            if (asked == run.asked.end() || asked->second != program.second)
                unasked.insert(program);
        }
        table.signalTogether(unasked, SIGTERM);
        run.asked.insert(unasked.begin(), unasked.end());
        takeSignal(run, signals, kLookMs);
    }
    const long long killing = nowMs() + kKilledMs;
    while (nowMs() < killing) {
        if (!reapChildren(run))
            return;
        const ProcessTable table = ProcessTable::read();
        const ProcessTable::Programs left = runningBelow(table);
        if (left.empty())
            return;
        table.signalTogether(left, SIGKILL);
        takeSignal(run, signals, kLookMs);
    }
}

// Ends this process as the tool ended: with its exit code, or by the signal
// that ended it (its core, if any, is the tool's own).
[[noreturn]] void endAs(int status)
{
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
        ::signal(signal, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        ::kill(::getpid(), signal);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::_exit(128 + signal);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// The run as the first stage left it: the tool runs or has ended, and what
// it took (a signal) is answered here.
Run takeOverRun(sigset_t* signals)
{
    const TrvRunRootHandover& given = trvRunRootHandover;
    Run run;
    run.report = given.report;
    run.tool = given.tool;
    run.toolEnded = given.toolEnded != 0;
    run.toolStatus = given.toolStatus;
    *signals = takenSignals(signalsOfMask(given.ignored));
    if (given.signalTaken)
        answer(run, given.signal);
    reapChildren(run);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    sigset_t signals;
    Run run;
    if (trvRunRootHandover.toolStarted) {
        run = takeOverRun(&signals);
    } else {
        unsigned long long report = 0;
        unsigned long long variables = 0;
        unsigned long long blocked = 0;
        unsigned long long ignored = 0;
        if (argc < 7 || !readNumber(argv[1], 10, &report) || report < 3 || report > 1U << 30
            || !readNumber(argv[2], 10, &variables) || variables < 3 || variables > 1U << 30
            || !readNumber(argv[3], 16, &blocked) || !readNumber(argv[4], 16, &ignored))
            return 127;
        run.report = int(report);
        const std::vector<char*> environment = readEnvironment(int(variables));
        // The report is the root's alone: the tool and what it starts never hold it.
        ::fcntl(run.report, F_SETFD, FD_CLOEXEC);
        const sigset_t ignoredSignals = signalsOfMask(ignored);
        signals = takenSignals(ignoredSignals);
        ::sigprocmask(SIG_BLOCK, &signals, nullptr);
        ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
        int error = 0;
        run.tool = startTool(argv[5], argv + 6, environment.data(), signalsOfMask(blocked), ignoredSignals, &error);
        letGoOfStandardDescriptors();
        if (run.tool <= 0 || error != 0) {
            tellNumber(run, "failed", error != 0 ? error : EAGAIN);
            reapChildren(run);
            return 127;
        }
        tellNumber(run, "started", run.tool);
    }
    while (!run.toolEnded) {
        if (!reapChildren(run) && !run.toolEnded)
            return 127; // the tool is no child of this one: nothing to pass on
        if (!run.toolEnded)
            takeSignal(run, signals, -1);
    }
    endWhatIsLeft(run, signals);
    reapChildren(run);
    endAs(run.toolStatus);
}
