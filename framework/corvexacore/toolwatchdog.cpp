#include "toolwatchdog.h"

#include "processtable.h"
#include "toolruns.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace Core {

namespace {

// The watchdog, on its connection (descriptor 3): the lines ToolWatchdog
// tells; the end of input once this program has ended. While this program
// lives it only waits for lines. At the end it looks at every process once:
// a member of a session it learnt (unless the session's leader is another
// process by now), a program it learnt that still is the one it learnt, a
// program of this user started since this program started whose
// environment holds this program's tool mark, and every program these
// started, are asked to end (a process group of such programs only at
// once, as a terminal does); what is below a run root that still runs is
// left to the root, which passes the request on to its run. Those found
// later are asked too, for two seconds, and then what is left is killed,
// again until nothing is left (for two seconds at most): the watchdog's end
// says that nothing of the runs is left. Each later look goes by the mark
// as well: a helper that a tool starts as it is asked to end (from a trap,
// in a session of its own) is no child of anything left by then. It
// ignores the signals a terminal or a service manager sends. The launching
// shell ends at once; the watchdog goes on as nobody's child.
const char kToolWatchdogScript[] = R"SH(
(
  trap '' INT TERM HUP QUIT TSTP TTIN TTOU PIPE USR1 USR2
  owner=$1
  owner_start=${owner#*.}
  [[ $owner_start =~ ^[0-9]+$ ]] || owner_start=0
  declare -A sessions=() roots=() known=()
  while IFS=' ' read -r -u 3 kind pid start rest; do
    [[ $pid =~ ^[1-9][0-9]{0,9}$ && $start =~ ^[0-9]{1,20}$ ]] || continue
    case $kind in
      S) sessions[$pid]=$start ;;
      R) sessions[$pid]=$start roots[$pid]=$start ;;
      P) known[$pid]=$start ;;
      E) [[ ${sessions[$pid]-} == "$start" ]] && unset "sessions[$pid]" "roots[$pid]"
         [[ ${known[$pid]-} == "$start" ]] && unset "known[$pid]" ;;
    esac
  done
  declare -A state=() parent=() group=() session=() started=() ending=() asked=()
  scan() {
    state=() parent=() group=() session=() started=()
    local entry line p
    for entry in /proc/[1-9]*; do
      { read -r line < "$entry/stat"; } 2>/dev/null || continue
      set -- ${line##*) }
      (( $# >= 20 )) || continue
      p=${entry#/proc/}
      state[$p]=$1 parent[$p]=$2 group[$p]=$3 session[$p]=$4 started[$p]=${20}
    done
  }
  same() { [[ -n ${ending[$1]+x} && ${ending[$1]} == "${started[$1]-}" ]]; }
  marked() {
    local variable
    [[ -O /proc/$1 ]] || return 1
    while IFS= read -r -d '' variable; do
      [[ $variable == "TRV_TOOL_RUN=$owner."* ]] && return 0
    done 2>/dev/null < "/proc/$1/environ"
    return 1
  }
  collect() {
    local p s changed=1
    for p in "${!state[@]}"; do
      same "$p" && continue
      s=${session[$p]}
      if { [[ -n ${sessions[$s]+x} ]] && [[ -z ${started[$s]+x} || ${started[$s]} == "${sessions[$s]}" ]]; } \
         || [[ ${known[$p]-} == "${started[$p]}" ]] \
         || { (( $1 )) && (( started[$p] >= owner_start )) && marked "$p"; }; then
        ending[$p]=${started[$p]}
      fi
    done
    while (( changed )); do
      changed=0
      for p in "${!state[@]}"; do
        same "$p" && continue
        same "${parent[$p]}" || continue
        ending[$p]=${started[$p]}
        changed=1
      done
    done
  }
  below_root() {
    local q=${parent[$1]-0} depth=0
    while (( q > 1 && depth++ < 4096 )); do
      [[ -n ${roots[$q]+x} && ${roots[$q]} == "${started[$q]-}" && ${state[$q]-Z} != [ZXx] ]] && return 0
      q=${parent[$q]-0}
    done
    return 1
  }
  signal_left() {
    local p g left=1
    local -A whole=() sent=()
    for p in "${!state[@]}"; do
      g=${group[$p]}
      if same "$p"; then [[ -n ${whole[$g]+x} ]] || whole[$g]=1; else whole[$g]=0; fi
    done
    for p in "${!ending[@]}"; do
      same "$p" && [[ ${state[$p]} != [ZXx] ]] || continue
      left=0
      [[ $1 == TERM ]] && { [[ -n ${asked[$p]+x} ]] || below_root "$p"; } && continue
      asked[$p]=1
      g=${group[$p]}
      if (( g > 1 && whole[$g] )); then
        [[ -n ${sent[$g]+x} ]] || kill -s "$1" -- "-$g" 2>/dev/null
        sent[$g]=1
      else
        kill -s "$1" "$p" 2>/dev/null
      fi
    done
    return $left
  }
  scan; collect 1
  signal_left TERM || exit 0
  for round in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.2
    scan; collect 1
    signal_left TERM || exit 0
  done
  scan; collect 1
  signal_left KILL || exit 0
  for round in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.2
    scan; collect 0
    signal_left KILL || exit 0
  done
) &
)SH";

std::mutex toolWatchdogMutex;
// This program's end of the watchdog's connection. The number stays the same
// for the program's life (a new watchdog's connection takes its place), so
// that a tool starting on another thread never writes into a descriptor
// that has come to mean something else.
std::atomic<int> toolWatchdogConnection{-1};

bool connectionIsOpen(int descriptor)
{
    pollfd wait{descriptor, POLLOUT, 0};
    int ready = -1;
    do {
        ready = ::poll(&wait, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready >= 0 && !(wait.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// Starts a watchdog and answers this program's end of its connection, or -1.
int startToolWatchdog(const QByteArray& owner)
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
    char* script = const_cast<char*>(kToolWatchdogScript);
    QByteArray ownerArgument = owner;
    // Named in process lists as what it is.
    char* arguments[] = {name, option, script, name, ownerArgument.data(), nullptr};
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
    if (!connectionIsOpen(ends[0])) {
        ::close(ends[0]);
        return -1;
    }
    return ends[0];
}

// "K <pid> <start>\n" into line, without allocating; its length.
int formatToolLine(char* line, char kind, unsigned long long pid, unsigned long long start)
{
    int length = 0;
    line[length++] = kind;
    for (unsigned long long number : {pid, start}) {
        line[length++] = ' ';
        length += ProcessTable::writeNumber(line + length, number);
    }
    line[length++] = '\n';
    return length;
}

bool sendToolLine(char kind, pid_t pid, quint64 start)
{
    const int descriptor = toolWatchdogConnection.load();
    if (descriptor < 0 || pid <= 0)
        return false;
    char line[64];
    const int length = formatToolLine(line, kind, (unsigned long long)pid, start);
    // A line this short arrives whole, also when several send at once. A
    // watchdog that stopped reading never holds up a tool's start.
    ssize_t sent = -1;
    do {
        sent = ::send(descriptor, line, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    return sent == length;
}

} // namespace

bool ToolWatchdog::ensure(bool* restarted)
{
    if (restarted)
        *restarted = false;
    std::lock_guard<std::mutex> locked(toolWatchdogMutex);
    const int current = toolWatchdogConnection.load();
    if (current >= 0 && connectionIsOpen(current))
        return true;
    // A watchdog started while a run lives is left to this program.
    ToolRuns::ownProgramStarting();
    const int fresh = startToolWatchdog(owner());
    if (fresh < 0)
        return false;
    if (restarted)
        *restarted = true;
    if (current < 0) {
        toolWatchdogConnection.store(fresh);
        return true;
    }
    // The new connection takes the number of the one that closed.
    const bool replaced = ::dup3(fresh, current, O_CLOEXEC) >= 0;
    ::close(fresh);
    return replaced;
}

bool ToolWatchdog::tell(char kind, pid_t pid, quint64 start)
{
    return sendToolLine(kind, pid, start);
}

QByteArray ToolWatchdog::owner()
{
    // Kept to the very end: the thread that follows the runs may still ask
    // while the program's static objects go.
    static const auto* self = new QByteArray(QByteArray::number(qint64(::getpid())) + '.'
                                             + QByteArray::number(ProcessTable::ownStartTime()));
    return *self;
}

} // namespace Core
