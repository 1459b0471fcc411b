#include "terminationsignals.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace Programs {
namespace TerminationSignals {

namespace {

std::atomic<int> pending{0};
pid_t self = 0; // this program, not a copy of it that has not started its own yet
int signalPipe[2] = {-1, -1}; // handler to watcher thread
int wakePipe[2] = {-1, -1};   // handler to waiting readers; never drained
Handlers installed;

void handleSignal(int signal)
{
    if (::getpid() != self) {
        // A child between fork and exec, which still carries this handler:
        // the signal is the child's, and ends it as it would end the
        // program the child is to run. Nothing of this program's is told.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    int expected = 0;
    if (!pending.compare_exchange_strong(expected, signal)) {
        // Already ending: a second signal ends the program as it would have
        // without this handler.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const char byte = char(signal);
    // Nothing can be done here about a full pipe; the flag is set either way.
    [[maybe_unused]] ssize_t written = ::write(signalPipe[1], &byte, 1);
    written = ::write(wakePipe[1], &byte, 1);
}

void watch()
{
    char byte = 0;
    int signal = 0;
    while (signal == 0) {
        const ssize_t got = ::read(signalPipe[0], &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1)
            return;
        signal = pending.load();
    }
    if (installed.atOnce)
        installed.atOnce(signal);
    if (installed.onMainThread && QCoreApplication::instance()) {
        const auto callback = installed.onMainThread;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [callback, signal] { callback(signal); }, Qt::QueuedConnection);
    }
}

bool makePipe(int (&ends)[2])
{
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    // The handler never blocks on a write.
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    return true;
}

} // namespace

void install(const Handlers& handlers)
{
    if (signalPipe[0] >= 0 || !makePipe(signalPipe) || !makePipe(wakePipe))
        return;
    installed = handlers;
    self = ::getpid();
    std::thread(watch).detach();
    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read of standard input returns, so that a
    // shell waiting for a line notices the signal.
    action.sa_flags = 0;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        // A signal this program was started to ignore stays ignored, for it
        // and what it starts: a run under nohup outlives the terminal, a
        // background job of a script is not ended by the terminal's Ctrl+C.
        struct sigaction given = {};
        if (::sigaction(signal, nullptr, &given) == 0 && !(given.sa_flags & SA_SIGINFO)
            && given.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

int pendingSignal()
{
    return pending.load();
}

int wakeDescriptor()
{
    return wakePipe[0];
}

} // namespace TerminationSignals
} // namespace Programs
