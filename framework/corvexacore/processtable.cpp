#include "processtable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Core {

namespace {

// Reads at most size - 1 bytes of the file, terminated; -1 when it cannot.
ssize_t readSmallFile(const char* path, char* buffer, size_t size)
{
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    size_t total = 0;
    while (total + 1 < size) {
        const ssize_t got = ::read(descriptor, buffer + total, size - 1 - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += size_t(got);
    }
    ::close(descriptor);
    buffer[total] = '\0';
    return ssize_t(total);
}

// The decimal number at text (an optional minus sign first); text moves past it.
bool takeNumber(const char*& text, const char* end, long long* number)
{
    bool negative = false;
    if (text < end && *text == '-') {
        negative = true;
        ++text;
    }
    if (text >= end || *text < '0' || *text > '9')
        return false;
    unsigned long long value = 0;
    while (text < end && *text >= '0' && *text <= '9')
        value = value * 10 + unsigned(*text++ - '0');
    *number = negative ? -(long long)value : (long long)value;
    return true;
}

} // namespace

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
    if (!close || close + 2 >= end || close[1] != ' ')
        return false;
    at = close + 2;
    process->pid = pid_t(pid);
    process->state = *at++;
    // Fields 4 on: the parent, the process group, the session ... the start
    // time (22).
    for (int field = 4; field <= 22; ++field) {
        if (at >= end || *at != ' ')
            return false;
        ++at;
        long long value = 0;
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
    const ssize_t length = readSmallFile(path, buffer, sizeof buffer);
    return length > 0 && parseStat(buffer, size_t(length), process) && process->pid == pid;
}

quint64 ProcessTable::ownStartTime()
{
    char buffer[1024];
    const ssize_t length = readSmallFile("/proc/self/stat", buffer, sizeof buffer);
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
        const ssize_t length = readSmallFile(path, buffer, sizeof buffer);
        Process process;
        if (length > 0 && parseStat(buffer, size_t(length), &process))
            table.m_processes.push_back(process);
    }
    ::closedir(folder);
    for (size_t i = 0; i < table.m_processes.size(); ++i) {
        table.m_byPid.emplace(table.m_processes[i].pid, i);
        table.m_byParent.emplace(table.m_processes[i].parent, i);
    }
    return table;
}

QByteArray ProcessTable::environmentValue(pid_t pid, const QByteArray& name, bool* shown)
{
    if (shown)
        *shown = false;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/environ", int(pid));
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return QByteArray();
    QByteArray content;
    char chunk[4096];
    while (true) {
        const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        content.append(chunk, got);
    }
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

} // namespace Core
