#pragma once

#include <csignal>

namespace Core {

// The small program (trv-runroot) that stands between this program and a
// tool bound to it (ProcessTree), as the root of the tool's run: it leads
// the run's session, adopts what the tool's programs leave (a daemon that
// forked twice and left the session), so that the tool itself adopts
// nothing and waits only for the children it started, and reaps them. It
// passes on the tool's exit (its code, or the signal that ended it) as its
// own, passes a signal it gets on to every program of its run, and once the
// tool has ended it ends what is left of the run before it ends itself. It
// holds nothing of the tool's standard input, output and error. It stands
// on the C++ library alone, and is found beside the programs. Where it can
// (x86-64), its common road, a tool that ends leaving nothing and gets no
// signal meanwhile, runs on system calls alone before the C library starts,
// which would cost as much again as the tool's own start at every short
// step of a build.
namespace RunRoot {

// Its file name, beside the programs.
constexpr char programName[] = "trv-runroot";

// Whether the run root passes the signal on to every program of its run:
// every signal a program may catch, but those the system sends a program
// for a fault of its own, and the end of one of its children.
inline bool forwards(int signal)
{
    switch (signal) {
    case SIGKILL:
    case SIGSTOP:
    case SIGCHLD:
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS:
    case SIGABRT:
        return false;
    default:
        return signal > 0 && signal < NSIG;
    }
}

// The signals the run root takes in turn, blocked from before its start so
// that none sent meanwhile is lost: those it passes on, and the end of a
// child. Only async-signal-safe calls.
inline sigset_t takenSignals()
{
    sigset_t taken;
    sigemptyset(&taken);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (forwards(signal))
            sigaddset(&taken, signal);
    }
    sigaddset(&taken, SIGCHLD);
    return taken;
}

} // namespace RunRoot

} // namespace Core
