// trv-runroot <tool's process id>
//
// The root of one tool run (see corvexacore/runroot.h): the process that
// forked the tool becomes this program, a child subreaper in the run's
// session with the signals it handles blocked, its standard input, output
// and error on /dev/null, and the tool as its child.

#include "corvexacore/processtable.h"
#include "corvexacore/runroot.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using Core::ProcessTable;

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

struct Run
{
    pid_t tool = 0;
    bool toolEnded = false;
    int toolStatus = 0;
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

// The signals the root takes in turn (all blocked), each with its default
// action, so that none of them is dropped for having been ignored by the
// program that started the run.
sigset_t takenSignals()
{
    const sigset_t signals = Core::RunRoot::takenSignals();
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&signals, signal) == 1)
            ::signal(signal, SIG_DFL);
    }
    return signals;
}

// Reaps every child that has ended: the tool, and what the run's programs
// left to the root. False once the root has no child left at all.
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

// A signal sent to the root goes on to every program of its run.
void passOn(Run& run, int signal)
{
    const ProcessTable table = ProcessTable::read();
    const ProcessTable::Programs programs = runningBelow(table);
    table.signalTogether(programs, signal);
    if (isEnding(signal))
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
        passOn(run, signal);
    reapChildren(run);
}

// Once the tool has ended: what is left of the run is asked to end (what a
// signal to the run asked already is not asked again), and killed once the
// grace has passed.
void endWhatIsLeft(Run& run, const sigset_t& signals)
{
    const long long asking = nowMs() + kGraceMs;
    while (nowMs() < asking) {
        reapChildren(run);
        const ProcessTable table = ProcessTable::read();
        const ProcessTable::Programs left = runningBelow(table);
        if (left.empty())
            return;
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
        reapChildren(run);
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

bool readToolId(const char* text, pid_t* tool)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || !end || *end != '\0' || value <= 0)
        return false;
    *tool = pid_t(value);
    return *tool == value;
}

} // namespace

int main(int argc, char** argv)
{
    Run run;
    if (argc != 2 || !readToolId(argv[1], &run.tool))
        return 127;
    const sigset_t signals = takenSignals();
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    while (!run.toolEnded) {
        // The tool is no child of this one: nothing to pass on.
        if (!reapChildren(run) && !run.toolEnded)
            return 127;
        if (!run.toolEnded)
            takeSignal(run, signals, -1);
    }
    endWhatIsLeft(run, signals);
    reapChildren(run);
    endAs(run.toolStatus);
}
