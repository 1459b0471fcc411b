#pragma once

#include <functional>

namespace Programs {

// Turns SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, a service
// manager stopping the program, Ctrl+C in the terminal) into the program's ordinary end, so that open designs
// are saved and their locks released as on "quit". The signal handler only
// records the signal and wakes whoever waits: a watcher thread passes it on to
// the two callbacks. A second signal while the program is still ending ends
// it at once, as the signal would have without these handlers.
namespace TerminationSignals {

struct Handlers
{
    // On the watcher thread, at once: only thread-safe work (such as
    // cancelling a running Tcl evaluation).
    std::function<void(int signal)> atOnce;
    // On the main thread, the next time its event loop runs.
    std::function<void(int signal)> onMainThread;
};

void install(const Handlers& handlers);
// The signal that arrived, or 0.
int pendingSignal();
// A descriptor that becomes readable once a signal arrived and stays so:
// for code that waits on input without an event loop. -1 before install().
int wakeDescriptor();
// The exit status that tells a caller which signal ended the program.
inline int exitStatusFor(int signal)
{
    return 128 + signal;
}

} // namespace TerminationSignals
} // namespace Programs
