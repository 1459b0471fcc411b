/*
 * Takes snapshots of the processes in /proc and signals chosen ones, telling processes apart by id
 * plus start time. read() parses each stat file into one vector, then fills two maps, by id and by
 * parent, with positions in it. The lookups, descendantsOf() and signalTogether() work on that
 * snapshot, while signalIfStillThere() looks at /proc afresh just before it signals one process.
 * The static helpers work in buffers of the caller or on the stack, so that startOwnTree() can
 * call ownStartTime() and bootTick() between fork and exec.
 */
#include "processtable.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_set>

namespace Core {

namespace {

// The decimal number at text (an optional minus sign first); text moves past it.
bool takeNumber(const char*& text, const char* end, long long* number)
{
    bool negative = false;
    if (text < end && *text == '-') {
        negative = true;
        ++text;
    }
    // A lone minus sign fails here with text already moved past it, so parseStat() gives up the
    // whole line on false.
    if (text >= end || *text < '0' || *text > '9')
        return false;
    unsigned long long value = 0;
    while (text < end && *text >= '0' && *text <= '9')
        value = value * 10 + unsigned(*text++ - '0');
    *number = negative ? -(long long)value : (long long)value;
    return true;
}

} // namespace

ssize_t ProcessTable::readSome(int descriptor, void* buffer, size_t size)
{
    ssize_t got = 0;
    while ((got = ::read(descriptor, buffer, size)) < 0 && errno == EINTR) {
    }
    return got;
}

bool ProcessTable::writeAll(int descriptor, const void* data, size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, at, size);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero ends the loop too: a write that takes nothing could otherwise repeat without end.
        if (written <= 0)
            return false;
        // A pipe may take only part: after 10 of 25 bytes the next round offers the other 15.
        at += written;
        size -= size_t(written);
    }
    return true;
}

ssize_t ProcessTable::readFile(const char* path, char* buffer, size_t size)
{
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    size_t total = 0;
    ssize_t got = 0;
    // One byte stays free for the closing zero, so size must be at least 1; a buffer of 1024 takes
    // up to 1023 bytes. A read error ends the loop as the end of the file does, and the bytes
    // gathered before it are still returned.
    while (total + 1 < size && (got = readSome(descriptor, buffer + total, size - 1 - total)) > 0)
        total += size_t(got);
    ::close(descriptor);
    buffer[total] = '\0';
    return ssize_t(total);
}

bool ProcessTable::parseStat(const char* text, size_t length, Process* process)
{
    const char* end = text + length;
    const char* at = text;
    long long pid = 0;
    if (!takeNumber(at, end, &pid) || pid <= 0)
        return false;
    // The program's name stands in parentheses and may hold anything,
    // parentheses and blanks too: the fields go on after the last ")".
    const char* close = nullptr;
    for (const char* scan = at; scan < end; ++scan) {
        if (*scan == ')')
            close = scan;
    }
    // A blank and the state letter must follow. From "42 (a) b) S 1 42 40 ..." the state is S, and
    // the loop below reads parent 1, group 42 and session 40.
    if (!close || close + 2 >= end || close[1] != ' ')
        return false;
    at = close + 2;
    // Written before the remaining fields are checked: after a false return process may be half
    // filled.
    process->pid = pid_t(pid);
    process->state = *at++;
    // Fields 4 on: the parent, the process group, the session ... the start
    // time (22).
    for (int field = 4; field <= 22; ++field) {
        if (at >= end || *at != ' ')
            return false;
        ++at;
        long long value = 0;
        // Fields that are not kept must parse too, as the loop finds the start time by counting.
        // Some can be negative, such as the terminal's foreground group, -1 without a terminal.
        if (!takeNumber(at, end, &value))
            return false;
        if (field == 4)
            process->parent = pid_t(value);
        else if (field == 5)
            process->group = pid_t(value);
        else if (field == 6)
            process->session = pid_t(value);
        else if (field == 22)
            process->start = quint64(value);
    }
    return true;
}

bool ProcessTable::readProcess(pid_t pid, Process* process)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    char buffer[1024];
    const ssize_t length = readFile(path, buffer, sizeof buffer);
    return length > 0 && parseStat(buffer, size_t(length), process) && process->pid == pid;
}

namespace {

// Known before any child reads the boot clock between fork and exec.
const long kTicksPerSecond = ::sysconf(_SC_CLK_TCK);

} // namespace

quint64 ProcessTable::bootTick()
{
    const long perSecond = kTicksPerSecond;
    timespec now{};
    if (perSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return 0;
    // At 100 ticks a second one tick is 10000000 ns, so 12.345 s after boot gives 1200 + 34 =
    // 1234.
    return quint64(now.tv_sec) * quint64(perSecond) + quint64(now.tv_nsec) / (1000000000ULL / quint64(perSecond));
}

quint64 ProcessTable::ownStartTime()
{
    char buffer[1024];
    const ssize_t length = readFile("/proc/self/stat", buffer, sizeof buffer);
    Process self;
    return length > 0 && parseStat(buffer, size_t(length), &self) ? self.start : 0;
}

ProcessTable ProcessTable::read()
{
    ProcessTable table;
    DIR* folder = ::opendir("/proc");
    if (!folder)
        return table;
    char path[64];
    char buffer[1024];
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        if (std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name) >= int(sizeof path))
            continue;
        const ssize_t length = readFile(path, buffer, sizeof buffer);
        Process process;
        // A process that ended after the folder listed it gives no line and is left out.
        if (length > 0 && parseStat(buffer, size_t(length), &process))
            table.m_processes.push_back(process);
    }
    ::closedir(folder);
    for (size_t i = 0; i < table.m_processes.size(); ++i) {
        // Positions, unlike pointers, stay right when the table is copied or moved.
        table.m_byPid.emplace(table.m_processes[i].pid, i);
        table.m_byParent.emplace(table.m_processes[i].parent, i);
    }
    return table;
}

int ProcessTable::writeNumber(char* text, unsigned long long number)
{
    char digits[20];
    int count = 0;
    // Runs at least once, so that 0 gives "0". The digits of 405 come as 5, 0, 4 and are turned
    // round below; no closing zero byte is written, so prepareRootStart() adds its own.
    do {
        digits[count++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0 && count < 20);
    for (int at = 0; at < count; ++at)
        text[at] = digits[count - 1 - at];
    return count;
}

bool ProcessTable::signalIfStillThere(pid_t pid, quint64 start, int signal)
{
    Process process;
    // A zombie keeps its id and start time, hence the look at its state as well.
    const auto stillThere = [&] { return readProcess(pid, &process) && process.start == start && !process.ended(); };
#ifdef SYS_pidfd_open
    // A pidfd holds the process while its start time is checked.
    const int handle = int(::syscall(SYS_pidfd_open, pid, 0));
    if (handle >= 0) {
        // The handle must be opened before the check. If the id had passed on earlier, the start
        // time differs; if the process ends after the check, the handle does not move to a
        // newcomer with the same id.
        const bool sent = stillThere() && ::syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0) == 0;
        ::close(handle);
        return sent;
    }
    // Gone already, or no handle to be had: only a kernel without pidfds
    // is signalled by id, and then only after the check.
    if (errno != ENOSYS)
        return false;
#endif
    return stillThere() && ::kill(pid, signal) == 0;
}

// The pointer leads into this table's vector and must not outlive the table.
const ProcessTable::Process* ProcessTable::find(pid_t pid) const
{
    const auto found = m_byPid.find(pid);
    return found == m_byPid.end() ? nullptr : &m_processes[found->second];
}

const ProcessTable::Process* ProcessTable::find(pid_t pid, quint64 start) const
{
    const Process* process = find(pid);
    return process && process->start == start ? process : nullptr;
}

std::vector<const ProcessTable::Process*> ProcessTable::childrenOf(pid_t pid) const
{
    std::vector<const Process*> children;
    const auto range = m_byParent.equal_range(pid);
    for (auto it = range.first; it != range.second; ++it)
        children.push_back(&m_processes[it->second]);
    return children;
}

ProcessTable::Programs ProcessTable::descendantsOf(pid_t pid) const
{
    Programs below;
    std::vector<pid_t> pending{pid};
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        for (const Process* child : childrenOf(parent)) {
            // Only a process not met before is followed further, so the walk ends even if the
            // parent links form a loop.
            if (child->pid != pid && below.emplace(child->pid, child->start).second)
                pending.push_back(child->pid);
        }
    }
    return below;
}

bool ProcessTable::signalTogether(const Programs& programs, int signal) const
{
    std::vector<const Process*> running;
    std::unordered_map<pid_t, bool> wholeGroups;
    for (const auto& program : programs) {
        const Process* process = find(program.first, program.second);
        if (process && !process->ended()) {
            running.push_back(process);
            // kill() with -1 reaches every process the caller may signal, and with 0 the caller's
            // own group, so members of groups 1 and 0 are signalled one by one.
            wholeGroups.emplace(process->group, process->group > 1);
        }
    }
    for (const Process& process : m_processes) {
        const auto group = wholeGroups.find(process.group);
        if (group == wholeGroups.end() || !group->second)
            continue;
        const auto program = programs.find(process.pid);
        // A single member outside programs, or one with another start time, settles the group as
        // not whole, and the check above keeps it so.
        group->second = program != programs.end() && program->second == process.start;
    }
    std::sort(running.begin(), running.end(), [](const Process* a, const Process* b) { return a->start < b->start; });
    bool any = false;
    std::unordered_set<pid_t> signalledGroups;
    for (const Process* process : running) {
        // The call stands before "|| any", or the first success would skip all later signals. With
        // programs 10 and 11 making up group 10, and 12 sharing group 7 with a stranger, group 10
        // gets one signal and 12 its own.
        if (!wholeGroups[process->group])
            any = signalIfStillThere(process->pid, process->start, signal) || any;
        else if (signalledGroups.insert(process->group).second)
            any = ::kill(-process->group, signal) == 0 || any;
    }
    return any;
}

} // namespace Core
