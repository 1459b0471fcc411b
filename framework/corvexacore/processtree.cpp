#include "processtree.h"

#include <QProcess>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace Core {

namespace {

// The watchdog, on its connection (descriptor 3): a group id a line, sent by
// each tool before it runs; the end of input once this program has ended.
// Groups that have ended are forgotten every second, so that a number the
// system gives to another program later is never signalled. At the end the
// groups left are asked to end, and those still there after two seconds are
// killed. It ignores the signals a terminal or a service manager sends.
// The launching shell ends at once; the watchdog goes on as nobody's child.
const char kWatchdogScript[] = R"SH(
(
  trap '' INT TERM HUP QUIT TSTP TTIN TTOU PIPE USR1 USR2
  groups=()
  prune() {
    local alive=() g
    for g in "${groups[@]}"; do kill -0 -- "-$g" 2>/dev/null && alive+=("$g"); done
    groups=("${alive[@]}")
  }
  while :; do
    if IFS= read -r -t 1 -u 3 line; then
      [[ $line =~ ^[1-9][0-9]*$ ]] && groups+=("$line")
    elif (( $? > 128 )); then
      prune
    else
      break
    fi
  done
  prune
  for g in "${groups[@]}"; do kill -TERM -- "-$g" 2>/dev/null; done
  for i in 1 2 3 4 5 6 7 8 9 10; do
    prune
    (( ${#groups[@]} )) || exit 0
    sleep 0.2
  done
  for g in "${groups[@]}"; do kill -KILL -- "-$g" 2>/dev/null; done
) &
)SH";

std::mutex watchdogMutex;
// This program's end of the watchdog's connection. The number stays the same
// for the program's life (a new watchdog's connection takes its place), so
// that a tool starting on another thread never writes into a descriptor
// that has come to mean something else.
std::atomic<int> connection{-1};

bool isOpen(int descriptor)
{
    pollfd wait{descriptor, POLLOUT, 0};
    int ready = -1;
    do {
        ready = ::poll(&wait, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready >= 0 && !(wait.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// Starts a watchdog and answers this program's end of its connection, or -1.
int startWatchdog()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return -1;
    // The watchdog's end becomes its descriptor 3, which it must not be already.
    if (ends[1] <= 3) {
        const int moved = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
        ::close(ends[1]);
        ends[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Nothing else of this program's stays open in the watchdog (a lock, a
    // pipe another program waits to see closed).
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 4);
#endif
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char bash[] = "/bin/bash";
    char option[] = "-c";
    char name[] = "trv-tool-watchdog";
    char* script = const_cast<char*>(kWatchdogScript);
    // Named in process lists as what it is.
    char* arguments[] = {name, option, script, name, nullptr};
    char path[] = "PATH=/usr/bin:/bin";
    char locale[] = "LC_ALL=C";
    char* environment[] = {path, locale, nullptr};
    pid_t launcher = 0;
    const int spawned = ends[1] < 0 ? EBADF
                                    : ::posix_spawn(&launcher, bash, &actions, &attributes, arguments, environment);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (ends[1] >= 0)
        ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        return -1;
    }
    int status = 0;
    while (::waitpid(launcher, &status, 0) < 0 && errno == EINTR) {
    }
    if (!isOpen(ends[0])) {
        ::close(ends[0]);
        return -1;
    }
    return ends[0];
}

bool ensureWatchdog()
{
    std::lock_guard<std::mutex> locked(watchdogMutex);
    const int current = connection.load();
    if (current >= 0 && isOpen(current))
        return true;
    const int fresh = startWatchdog();
    if (fresh < 0)
        return false;
    if (current < 0) {
        connection.store(fresh);
        return true;
    }
    // The new connection takes the number of the one that closed.
    const bool replaced = ::dup3(fresh, current, O_CLOEXEC) >= 0;
    ::close(fresh);
    return replaced;
}

// In the child between fork and exec: only async-signal-safe calls.
void startOwnTree(pid_t parent)
{
    ::setsid();
    const int descriptor = connection.load();
    if (descriptor >= 0) {
        char digits[24];
        char line[24];
        int count = 0;
        for (pid_t pid = ::getpid(); pid > 0 && count < 20; pid /= 10)
            digits[count++] = char('0' + pid % 10);
        int length = 0;
        while (count > 0)
            line[length++] = digits[--count];
        line[length++] = '\n';
        // A line this short arrives whole, also when tools start on several threads at once.
        if (::send(descriptor, line, size_t(length), MSG_NOSIGNAL) == length)
            return;
    }
    // No watchdog: the tool itself at least dies with the thread that started
    // it. A parent that ended before the signal was asked for is no longer
    // the child's parent.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
}

} // namespace

void ProcessTree::bindToThisProgram(QProcess* process)
{
    ensureWatchdog();
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent]() { startOwnTree(parent); });
}

void ProcessTree::release(QProcess* process)
{
    process->setChildProcessModifier([]() {});
}

bool ProcessTree::signalTree(qint64 pid, int signal)
{
    return pid > 0 && ::kill(-pid_t(pid), signal) == 0;
}

namespace {

void signalRunning(QProcess* process, int signal)
{
    if (process->state() == QProcess::NotRunning)
        return;
    const qint64 pid = process->processId();
    if (!ProcessTree::signalTree(pid, signal) && pid > 0)
        ::kill(pid_t(pid), signal);
}

} // namespace

void ProcessTree::terminate(QProcess* process)
{
    signalRunning(process, SIGTERM);
}

void ProcessTree::kill(QProcess* process)
{
    signalRunning(process, SIGKILL);
}

bool ProcessTree::isWatched()
{
    return ensureWatchdog();
}

} // namespace Core
