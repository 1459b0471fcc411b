#pragma once

#include <csignal>

namespace Core {

// In a child between fork and exec: every signal this program catches takes
// its default action again, as it will once the child's program runs. Until
// the exec the child carries this program's handlers, and a signal meant
// for the child (a run asked to end as it starts) would be taken by a
// handler written for this program, in a copy of it, or in its very memory
// where the copy shares it. A signal this program ignores stays ignored, as
// it was given to this program (nohup). Only async-signal-safe calls;
// header-only, for a program that starts on Qt Core alone. ignored, when
// given, gets the signals that stay ignored.
inline void takeCaughtSignalsByDefault(sigset_t* ignored = nullptr)
{
    if (ignored)
        sigemptyset(ignored);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal == SIGKILL || signal == SIGSTOP)
            continue;
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) != 0)
            continue;
        const bool caught = (current.sa_flags & SA_SIGINFO) != 0
            || (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
        if (!caught && ignored && current.sa_handler == SIG_IGN)
            sigaddset(ignored, signal);
        if (!caught)
            continue;
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        ::sigaction(signal, &byDefault, nullptr);
    }
}

} // namespace Core
