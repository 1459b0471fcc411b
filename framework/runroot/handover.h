#pragma once

#include <csignal>

// What the run root's first stage (firststage.cpp) hands to the rest of the
// root when it cannot finish the run itself: the tool runs, and either a
// signal came that the root must answer, or the tool ended and left programs
// that the root must end. The process goes on as it is (its id, children,
// session, blocked signals and those pending), so that nothing of the run is
// lost between the two. Zero (in memory the system gives zeroed) when the
// first stage started nothing: the root then does everything itself.
extern "C" {

struct TrvRunRootHandover
{
    int toolStarted; // the tool runs, or ran, as the child tool
    int report;
    int tool;
    int toolEnded; // reaped already, with toolStatus
    int toolStatus;
    int signalTaken; // signal holds one the root has yet to answer
    unsigned long long ignored; // the starter's ignored signals, as a mask
    siginfo_t signal;
};

// Reached without the C library's relocations, which the first stage runs
// before: never through a table of addresses.
extern __attribute__((visibility("hidden"))) TrvRunRootHandover trvRunRootHandover;
}
