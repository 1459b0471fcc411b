#include "toolruns.h"

#include "processtable.h"
#include "runroot.h"
#include "toolwatchdog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <pthread.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Core {

namespace {

using Seen = ProcessTable::Programs;

struct ToolRun
{
    pid_t root = 0;
    quint64 rootStart = 0; // 0: the tool had ended before it was followed
    quint64 number = 0;
    quint64 followedAt = 0; // the state's follow count once it was followed
    bool rooted = false; // root is a run root (trv-runroot), the tool its child
    Seen seen; // its programs at the last look
    Seen told; // those of them outside its session that the watchdog knows
};

struct WatchdogLine
{
    char kind;
    pid_t pid;
    quint64 start;
};

// What a look found to do once the lock is let go.
struct LookResult
{
    std::vector<WatchdogLine> lines;
};

// A child of this program, left to it by a program that ended, that shows
// no mark of a run yet: where it came from is judged when it is first seen,
// and taken once its environment shows it has no mark.
struct Orphan
{
    quint64 start = 0;
    quint64 run = 0; // the run it came from, 0 when it may be this program's own
};

// Lives as long as the program: the looking thread may still use it while
// the program's static objects are destroyed.
struct ToolRunsState
{
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<ToolRun> runs;
    // Children of this program that are no run's, looked at once.
    Seen unmarked;
    std::unordered_map<pid_t, Orphan> orphans;
    // The programs of this program's own (the user's editor, the desktop's
    // opener, the web engine's helpers) and all they started, at the last
    // look; a program left to this one can be theirs only when one of them
    // ended or a new one started since.
    Seen own;
    quint64 ownStarts = 0;
    quint64 ownStartsAtLook = 0;
    // Children of this program that something of it waits for itself (the
    // process library's, a fork's of this program), once known so.
    Seen waitedElsewhere;
    // Children this program adopted that nothing of it waits for and that
    // still run: reaped here once they end, also after the last run.
    Seen adoptedLive;
    std::atomic<quint64> numbers{0};
    quint64 follows = 0;
    bool looking = false;
    bool adopting = false;
};

ToolRunsState& toolRunsState()
{
    static auto* state = new ToolRunsState;
    return *state;
}

// The children this program makes with fork() (Tcl's exec and pipelines,
// the web engine's helpers), each written in by the child itself as it
// starts: whoever made one waits for it by its id, and it is never taken
// for a program this one adopted. In memory shared with the children, which
// write without locks.
struct ForkedChild
{
    std::atomic<pid_t> pid{0}; // claimed first; 0: free
    std::atomic<pid_t> parent{0}; // 0 while it is being written
    std::atomic<quint64> tick{0}; // the boot clock's tick once it ran; 0 while it is being written
};
static_assert(std::atomic<quint64>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "the children write into memory shared with this program without locks");
constexpr int kForkedSlots = 8192;
ForkedChild* forkedChildren = nullptr;

// In a child of fork(), before anything else: only async-signal-safe calls.
void recordForkedChild()
{
    if (!forkedChildren)
        return;
    const pid_t self = ::getpid();
    for (int count = 0, at = int(self % kForkedSlots); count < kForkedSlots; ++count, at = (at + 1) % kForkedSlots) {
        pid_t free = 0;
        if (forkedChildren[at].pid.compare_exchange_strong(free, self)) {
            forkedChildren[at].parent.store(::getppid());
            forkedChildren[at].tick.store(std::max<quint64>(ProcessTable::bootTick(), 1));
            return;
        }
    }
}

[[maybe_unused]] const bool forksRecorded = [] {
    void* memory = ::mmap(nullptr, sizeof(ForkedChild) * kForkedSlots, PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    forkedChildren = new (memory) ForkedChild[kForkedSlots];
    return ::pthread_atfork(nullptr, nullptr, &recordForkedChild) == 0;
}();

// An entry of the fork table as a look read it.
struct ForkedEntry
{
    pid_t pid;
    pid_t parent;
    quint64 tick;
};

// The entries in use, by id: read once, whatever the number of children
// that are asked about.
std::vector<ForkedEntry> forkedEntries()
{
    std::vector<ForkedEntry> entries;
    if (!forkedChildren)
        return entries;
    for (int at = 0; at < kForkedSlots; ++at) {
        const ForkedChild& slot = forkedChildren[at];
        const pid_t pid = slot.pid.load();
        if (pid == 0)
            continue;
        entries.push_back({pid, slot.parent.load(), slot.tick.load()});
    }
    std::sort(entries.begin(), entries.end(),
              [](const ForkedEntry& one, const ForkedEntry& other) { return one.pid < other.pid; });
    return entries;
}

// Whether the child is one this program forked itself: one whose entry is
// being written counts as such.
bool isForkedHere(const std::vector<ForkedEntry>& entries, const ProcessTable::Process& child)
{
    const pid_t self = ::getpid();
    auto entry = std::lower_bound(entries.begin(), entries.end(), child.pid,
                                  [](const ForkedEntry& one, pid_t pid) { return one.pid < pid; });
    for (; entry != entries.end() && entry->pid == child.pid; ++entry) {
        if (entry->parent == 0 || entry->tick == 0 || (entry->parent == self && child.start <= entry->tick))
            return true;
    }
    return false;
}

// Lets go of the entries of children that are no longer there: the table
// was read after tick, and shows none of them as a child of this program.
void forgetForkedChildren(const ProcessTable& table, quint64 tick)
{
    if (!forkedChildren)
        return;
    const pid_t self = ::getpid();
    for (int at = 0; at < kForkedSlots; ++at) {
        ForkedChild& slot = forkedChildren[at];
        const pid_t pid = slot.pid.load();
        const quint64 written = slot.tick.load();
        if (pid == 0 || written == 0 || written >= tick)
            continue;
        const ProcessTable::Process* process = table.find(pid);
        if (process && process->parent == self && process->start <= written)
            continue;
        slot.tick.store(0);
        slot.parent.store(0);
        slot.pid.store(0);
    }
}

// The children this program's process library waits for: it holds a
// process descriptor (pidfd) for each.
std::unordered_set<pid_t> childrenWithDescriptors()
{
    std::unordered_set<pid_t> held;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return held;
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%ld", descriptor);
        char target[64] = {};
        const ssize_t length = ::readlink(path, target, sizeof target - 1);
        if (length <= 0 || std::strcmp(target, "anon_inode:[pidfd]") != 0)
            continue;
        std::snprintf(path, sizeof path, "/proc/self/fdinfo/%ld", descriptor);
        char info[512] = {};
        if (ProcessTable::readFile(path, info, sizeof info - 1) <= 0)
            continue;
        if (const char* line = std::strstr(info, "\nPid:"))
            held.insert(pid_t(std::strtol(line + 5, nullptr, 10)));
    }
    ::closedir(folder);
    return held;
}

// Whether something of this program waits for the child itself (the
// process library's, a fork's of this program): its process descriptors and
// its fork table are read once, when the first child is asked about.
class WaitedHere
{
public:
    bool waitsFor(const ProcessTable::Process& child)
    {
        if (!m_read) {
            m_descriptors = childrenWithDescriptors();
            m_forked = forkedEntries();
            m_read = true;
        }
        return m_descriptors.count(child.pid) != 0 || isForkedHere(m_forked, child);
    }

private:
    bool m_read = false;
    std::unordered_set<pid_t> m_descriptors;
    std::vector<ForkedEntry> m_forked;
};

// Whether the process is a run's tool itself: a child of this program that
// the process task waits for.
bool isToolRoot(const ToolRunsState& state, pid_t pid)
{
    for (const ToolRun& run : state.runs) {
        if (run.root == pid)
            return true;
    }
    return false;
}

bool isSeen(const ToolRunsState& state, const ProcessTable::Process& process)
{
    for (const ToolRun& run : state.runs) {
        const auto found = run.seen.find(process.pid);
        if (found != run.seen.end() && found->second == process.start)
            return true;
    }
    return false;
}

// The value of the variable name in the environment the process was
// started with; null when it has none or may not be read. shown is set
// when the environment could be read and held anything: a process that is
// just starting its program shows none for a moment.
QByteArray environmentValue(pid_t pid, const QByteArray& name, bool* shown = nullptr)
{
    if (shown)
        *shown = false;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/environ", int(pid));
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return QByteArray();
    QByteArray content;
    ProcessTable::readToEnd(descriptor, [&content](const char* chunk, size_t size) { content.append(chunk, qsizetype(size)); });
    ::close(descriptor);
    if (shown)
        *shown = !content.isEmpty();
    const QByteArray prefix = name + '=';
    for (const QByteArray& variable : content.split('\0')) {
        if (variable.startsWith(prefix))
            return variable.mid(prefix.size());
    }
    return QByteArray();
}

// The number of the run whose mark the program carries, 0 for none of this
// program's; shown as environmentValue() sets it.
quint64 markedRun(pid_t pid, bool* shown)
{
    const QByteArray value = environmentValue(pid, ToolRuns::markName(), shown);
    const QByteArray owner = ToolWatchdog::owner() + '.';
    if (!value.startsWith(owner))
        return 0;
    bool number = false;
    const quint64 run = value.mid(owner.size()).toULongLong(&number);
    return number ? run : 0;
}

bool isFollowed(const ToolRunsState& state, quint64 run)
{
    for (const ToolRun& candidate : state.runs) {
        if (run != 0 && candidate.number == run)
            return true;
    }
    return false;
}

bool stillThere(const ProcessTable& table, const Seen& programs)
{
    for (const auto& program : programs) {
        const ProcessTable::Process* process = table.find(program.first, program.second);
        if (!process || process->ended())
            return false;
    }
    return true;
}

// The run a program left to this one since the last look came from: every
// program this one holds adopted while a run lives comes from a program
// that ended below it, which is a run's unless one of this program's own
// ended or started since (then it may be theirs, and stays). Among several
// runs, one that lost a program since; else the latest.
quint64 runLeavingOrphans(const ToolRunsState& state, const ProcessTable& table, bool ownChanged)
{
    if (ownChanged || state.runs.empty())
        return 0;
    for (const ToolRun& run : state.runs) {
        if (!stillThere(table, run.seen))
            return run.number;
    }
    return state.runs.back().number;
}

// Reaps an adopted child that has ended, by its own id. Under the lock, so
// that no other look reaps it too.
void reapAdopted(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) < 0 && errno == EINTR) {
    }
}

// Once the last run is over, nothing more is adopted: what was, and runs
// still, is reaped as it ends, without a look at the process table. Whether
// one has ended is asked without reaping it, so that a child that proves to
// be a fork of this program's own after all stays for whoever made it; while
// no child of this program has ended, that one question is all.
void reapEndedAdopted(ToolRunsState& state)
{
    siginfo_t any{};
    const int asked = ::waitid(P_ALL, 0, &any, WEXITED | WNOHANG | WNOWAIT | __WALL);
    // No child at all: none of them is left to reap.
    if (asked != 0 && errno == ECHILD) {
        state.adoptedLive.clear();
        return;
    }
    if (asked == 0 && any.si_pid == 0)
        return;
    WaitedHere waited;
    for (auto child = state.adoptedLive.begin(); child != state.adoptedLive.end();) {
        siginfo_t info{};
        const int asked = ::waitid(P_PID, id_t(child->first), &info, WEXITED | WNOHANG | WNOWAIT);
        if (asked == 0 && info.si_pid == 0) {
            ++child;
            continue;
        }
        if (asked == 0) {
            ProcessTable::Process ended;
            ended.pid = child->first;
            ended.start = child->second;
            if (!waited.waitsFor(ended))
                reapAdopted(child->first);
        }
        child = state.adoptedLive.erase(child);
    }
}

// The children of this program that programs of runs left to it, by run.
// One in this program's own session is none of a run's: a run's programs
// live in sessions of their own, and a session is never joined again.
std::unordered_map<quint64, Seen> adoptedByRun(ToolRunsState& state, const ProcessTable& table, bool ownChanged)
{
    std::unordered_map<quint64, Seen> adopted;
    Seen unmarked;
    std::unordered_map<pid_t, Orphan> orphans;
    const pid_t self = ::getpid();
    const ProcessTable::Process* me = table.find(self);
    const quint64 leftBy = runLeavingOrphans(state, table, ownChanged);
    Seen waitedElsewhere;
    Seen adoptedLive;
    WaitedHere waitedHere;
    for (const ProcessTable::Process* child : table.childrenOf(self)) {
        if (isToolRoot(state, child->pid) || isSeen(state, *child))
            continue;
        // What something of this program waits for is its own to reap; any
        // other child was adopted, and is reaped here once it ends. Each is
        // judged when it is first seen, and an adopted one again once it
        // has ended, before it is reaped.
        const auto waited = state.waitedElsewhere.find(child->pid);
        bool elsewhere = waited != state.waitedElsewhere.end() && waited->second == child->start;
        const auto live = state.adoptedLive.find(child->pid);
        const bool adoptedBefore = live != state.adoptedLive.end() && live->second == child->start;
        if (!elsewhere && (!adoptedBefore || child->ended()))
            elsewhere = waitedHere.waitsFor(*child);
        if (elsewhere)
            waitedElsewhere.emplace(child->pid, child->start);
        if (child->ended()) {
            if (!elsewhere)
                reapAdopted(child->pid);
            continue;
        }
        if (!elsewhere)
            adoptedLive.emplace(child->pid, child->start);
        const auto looked = state.unmarked.find(child->pid);
        if (looked != state.unmarked.end() && looked->second == child->start) {
            unmarked.emplace(child->pid, child->start);
            continue;
        }
        bool shown = child->ended();
        const quint64 run = child->ended() ? 0 : markedRun(child->pid, &shown);
        if (isFollowed(state, run)) {
            adopted[run].emplace(child->pid, child->start);
            continue;
        }
        // A run's tool between its start and its following carries the mark
        // of a run not followed yet: looked at again.
        if (run != 0)
            continue;
        if (me && child->session == me->session) {
            if (shown)
                unmarked.emplace(child->pid, child->start);
            continue;
        }
        // A program the user opened from this one, with all it started,
        // carries a mark of its own and stays.
        if (shown && environmentValue(child->pid, ToolRuns::ownMarkName()) == ToolWatchdog::owner()) {
            unmarked.emplace(child->pid, child->start);
            continue;
        }
        // No mark of a run: judged by where it came from, when it is first
        // seen. One that may be this program's own but shows no environment
        // may be just starting its program: looked at again.
        const auto earlier = state.orphans.find(child->pid);
        const bool known = earlier != state.orphans.end() && earlier->second.start == child->start;
        const Orphan orphan{child->start, known ? earlier->second.run : leftBy};
        if (!shown && !known && orphan.run == 0) {
            orphans.emplace(child->pid, orphan);
        } else if (isFollowed(state, orphan.run)) {
            adopted[orphan.run].emplace(child->pid, child->start);
        } else {
            unmarked.emplace(child->pid, child->start);
        }
    }
    state.unmarked.swap(unmarked);
    state.orphans.swap(orphans);
    state.waitedElsewhere.swap(waitedElsewhere);
    state.adoptedLive.swap(adoptedLive);
    return adopted;
}

// This program's own programs now, no run's, and all they started.
Seen ownPrograms(const ToolRunsState& state, const ProcessTable& table)
{
    Seen own;
    std::vector<pid_t> pending;
    const pid_t self = ::getpid();
    for (const ProcessTable::Process* child : table.childrenOf(self)) {
        if (isToolRoot(state, child->pid) || isSeen(state, *child) || state.orphans.count(child->pid) != 0)
            continue;
        own.emplace(child->pid, child->start);
        pending.push_back(child->pid);
    }
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        for (const ProcessTable::Process* child : table.childrenOf(parent)) {
            if (!isSeen(state, *child) && own.emplace(child->pid, child->start).second)
                pending.push_back(child->pid);
        }
    }
    return own;
}

// The programs of one run now: its session (unless the session's leader is
// another process by now), the programs seen at the last look that still
// are those, the children of this program it left, and all they started.
Seen runProgramsNow(const ToolRun& run, const ProcessTable& table, const Seen& adopted)
{
    const ProcessTable::Process* leader = table.find(run.root);
    const bool sessionIsTheRuns = !leader || (run.rootStart != 0 && leader->start == run.rootStart);
    Seen now = adopted;
    // The tool is the run's before it has made its session, too.
    if (leader && (run.rootStart == 0 || leader->start == run.rootStart))
        now.emplace(leader->pid, leader->start);
    for (const ProcessTable::Process& process : table.processes()) {
        const auto seen = run.seen.find(process.pid);
        if ((sessionIsTheRuns && process.session == run.root)
            || (seen != run.seen.end() && seen->second == process.start))
            now.emplace(process.pid, process.start);
    }
    std::vector<pid_t> pending;
    for (const auto& entry : now)
        pending.push_back(entry.first);
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        for (const ProcessTable::Process* child : table.childrenOf(parent)) {
            if (now.emplace(child->pid, child->start).second)
                pending.push_back(child->pid);
        }
    }
    return now;
}

void setAdopting(ToolRunsState& state, bool adopting)
{
    if (state.adopting == adopting)
        return;
    state.adopting = adopting;
    ::prctl(PR_SET_CHILD_SUBREAPER, adopting ? 1 : 0, 0, 0, 0);
}

// Under the lock: brings every run up to date with the table, read when
// the state had counted follows follows. A run followed since is left as
// it is: the table may not show its tool yet.
LookResult look(ToolRunsState& state, const ProcessTable& table, quint64 follows, quint64 ownStarts,
                quint64 tableTick)
{
    LookResult result;
    forgetForkedChildren(table, tableTick);
    const pid_t self = ::getpid();
    const bool ownChanged = ownStarts != state.ownStartsAtLook || !stillThere(table, state.own);
    std::unordered_map<quint64, Seen> adopted = adoptedByRun(state, table, ownChanged);
    for (auto run = state.runs.begin(); run != state.runs.end();) {
        if (run->followedAt > follows) {
            ++run;
            continue;
        }
        Seen now = runProgramsNow(*run, table, adopted[run->number]);
        for (const auto& entry : now) {
            const ProcessTable::Process* process = table.find(entry.first);
            if (process->session != run->root && run->told.emplace(entry.first, entry.second).second)
                result.lines.push_back({'P', entry.first, entry.second});
            // Only an adopted program has this program as parent here: the
            // tools themselves are the process task's to wait for. It is
            // reaped under the lock, so that no other look reaps it too.
            if (process->parent == self && process->state == 'Z' && !isToolRoot(state, entry.first)) {
                int status = 0;
                while (::waitpid(entry.first, &status, WNOHANG) < 0 && errno == EINTR) {
                }
            }
        }
        for (auto told = run->told.begin(); told != run->told.end();) {
            const auto found = now.find(told->first);
            if (found != now.end() && found->second == told->second) {
                ++told;
                continue;
            }
            result.lines.push_back({'E', told->first, told->second});
            told = run->told.erase(told);
        }
        run->seen.swap(now);
        if (run->seen.empty()) {
            result.lines.push_back({'E', run->root, run->rootStart});
            run = state.runs.erase(run);
        } else {
            ++run;
        }
    }
    state.own = ownPrograms(state, table);
    state.ownStartsAtLook = ownStarts;
    setAdopting(state, !state.runs.empty());
    return result;
}

void finish(const LookResult& result)
{
    for (const WatchdogLine& line : result.lines)
        ToolWatchdog::tell(line.kind, line.pid, line.start);
}

void lookEverySecond()
{
    ToolRunsState& state = toolRunsState();
    while (true) {
        quint64 follows = 0;
        quint64 ownStarts = 0;
        {
            std::unique_lock<std::mutex> locked(state.mutex);
            state.wake.wait(locked, [&state] { return !state.runs.empty() || !state.adoptedLive.empty(); });
            // A second between looks, however many tools start meanwhile.
            const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (std::chrono::steady_clock::now() < due)
                state.wake.wait_until(locked, due);
            if (state.runs.empty()) {
                reapEndedAdopted(state);
                continue;
            }
            follows = state.follows;
            ownStarts = state.ownStarts;
        }
        const quint64 tick = ProcessTable::bootTick();
        const ProcessTable table = ProcessTable::read();
        LookResult result;
        {
            std::lock_guard<std::mutex> locked(state.mutex);
            result = look(state, table, follows, ownStarts, tick);
        }
        finish(result);
    }
}

} // namespace

const char* ToolRuns::markName()
{
    return "TRV_TOOL_RUN";
}

const char* ToolRuns::ownMarkName()
{
    return "TRV_OWN_PROGRAM";
}

namespace {

// Set in this program's own environment as it loads, before any thread or
// child starts, so that every program it starts outside a run (the web
// engine's helpers too) carries it.
[[maybe_unused]] const bool ownMarkSet = [] {
    return ::setenv(ToolRuns::ownMarkName(), ToolWatchdog::owner().constData(), 1) == 0;
}();

} // namespace

quint64 ToolRuns::nextRun()
{
    return ++toolRunsState().numbers;
}

QByteArray ToolRuns::markValue(quint64 run)
{
    return ToolWatchdog::owner() + '.' + QByteArray::number(run);
}

void ToolRuns::follow(pid_t root, quint64 run, bool rooted, quint64 rootStart)
{
    if (root <= 0)
        return;
    ProcessTable::Process tool;
    tool.start = rootStart;
    const bool found = rootStart != 0 || ProcessTable::readProcess(root, &tool);
    ToolRunsState& state = toolRunsState();
    bool first = false;
    quint64 ownStarts = 0;
    {
        std::lock_guard<std::mutex> locked(state.mutex);
        first = !state.adopting;
        ownStarts = state.ownStarts;
    }
    // From the first run on this program adopts what programs below it
    // leave: what its own programs are now is known before that.
    const ProcessTable table = first ? ProcessTable::read() : ProcessTable();
    std::lock_guard<std::mutex> locked(state.mutex);
    if (first && !state.adopting) {
        state.own = ownPrograms(state, table);
        state.ownStartsAtLook = ownStarts;
    }
    ToolRun followed;
    followed.root = root;
    followed.rootStart = found ? tool.start : 0;
    followed.number = run;
    followed.rooted = rooted;
    followed.followedAt = ++state.follows;
    state.runs.push_back(followed);
    setAdopting(state, true);
    if (!state.looking) {
        state.looking = true;
        std::thread(lookEverySecond).detach();
    }
    state.wake.notify_all();
}

bool ToolRuns::signalRun(pid_t root, int signal)
{
    if (root <= 0)
        return false;
    ToolRunsState& state = toolRunsState();
    quint64 follows = 0;
    quint64 ownStarts = 0;
    {
        std::lock_guard<std::mutex> locked(state.mutex);
        follows = state.follows;
        ownStarts = state.ownStarts;
    }
    const quint64 tick = ProcessTable::bootTick();
    const ProcessTable table = ProcessTable::read();
    LookResult result;
    Seen programs;
    quint64 rootStart = 0;
    bool rooted = false;
    {
        std::lock_guard<std::mutex> locked(state.mutex);
        result = look(state, table, follows, ownStarts, tick);
        // The newest run of that root: an id may have led an earlier one.
        for (auto run = state.runs.rbegin(); run != state.runs.rend(); ++run) {
            if (run->root == root) {
                programs = run->seen;
                rootStart = run->rootStart;
                rooted = run->rooted;
                break;
            }
        }
    }
    finish(result);
    // A run root passes the signal on to every program of its run itself,
    // all at once, and asks what is left once its tool has ended; while it
    // runs, what is signalled here would reach the run twice. A signal it
    // cannot take (SIGKILL) goes to every program of the run, and to it.
    if (rooted && RunRoot::forwards(signal)) {
        if (rootStart != 0 && programs.count(root) != 0 && ProcessTable::signalIfStillThere(root, rootStart, signal))
            return true;
        programs.erase(root);
    }
    return table.signalTogether(programs, signal);
}

void ToolRuns::ownProgramStarting()
{
    ToolRunsState& state = toolRunsState();
    std::lock_guard<std::mutex> locked(state.mutex);
    ++state.ownStarts;
}

void ToolRuns::tellWatchdogAgain()
{
    ToolRunsState& state = toolRunsState();
    std::vector<WatchdogLine> lines;
    {
        std::lock_guard<std::mutex> locked(state.mutex);
        for (const ToolRun& run : state.runs) {
            lines.push_back({run.rooted ? 'R' : 'S', run.root, run.rootStart});
            for (const auto& told : run.told)
                lines.push_back({'P', told.first, told.second});
        }
    }
    for (const WatchdogLine& line : lines)
        ToolWatchdog::tell(line.kind, line.pid, line.start);
}

} // namespace Core
