#pragma once

#include "corvexa_global.h"

#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace Core {

// The processes of this system as /proc shows them at one moment: who
// started whom (the parent links), the session each belongs to, and when
// each started. An id and a start time together name one process for good:
// an id the system gives out again comes with a later start time.
//
// Reading the table allocates; parseStat(), ownStartTime(), writeNumber()
// and the reads and writes of a descriptor or small file do not, so that a child may
// use them between fork and exec. It stands on the C++
// library alone: the run root (trv-runroot) reads and signals its run's
// programs with it too.
class CORVEXA_EXPORT ProcessTable
{
public:
    // Programs by id, each with its start time.
    using Programs = std::unordered_map<pid_t, quint64>;

    struct Process
    {
        pid_t pid = 0;
        pid_t parent = 0;
        pid_t group = 0;
        pid_t session = 0;
        char state = '?';
        quint64 start = 0; // clock ticks after the system's boot

        // A zombie or a dying process has ended: it runs nothing any more.
        bool ended() const { return state == 'Z' || state == 'X' || state == 'x'; }
    };

    // Every process /proc shows now.
    static ProcessTable read();
    // The line of /proc/<pid>/stat into process; false when it is not one.
    static bool parseStat(const char* text, size_t length, Process* process);
    // One process as /proc shows it now; false when it is not there.
    static bool readProcess(pid_t pid, Process* process);
    // The start time of the calling process, 0 when /proc cannot tell it.
    static quint64 ownStartTime();
    // The boot clock now, in the ticks a start time is counted in; 0 when it
    // cannot be read.
    static quint64 bootTick();
    // Writes the number's decimal digits at text (room for 20) without
    // allocating, as a child between fork and exec names a process; their
    // count.
    static int writeNumber(char* text, unsigned long long number);
    // read(2) of the descriptor into buffer, again when a signal broke in:
    // what read(2) returned.
    static ssize_t readSome(int descriptor, void* buffer, size_t size);
    // What the descriptor gives until its end, or until a non-blocking one
    // has nothing more now, handed a chunk at a time to take(data, size).
    template <typename Take>
    static void readToEnd(int descriptor, Take&& take)
    {
        char chunk[4096];
        ssize_t got = 0;
        while ((got = readSome(descriptor, chunk, sizeof chunk)) > 0)
            take(static_cast<const char*>(chunk), size_t(got));
    }
    // Writes the size bytes at data whole to the descriptor, again when a
    // signal broke in; false when it stopped taking them (nobody reads a
    // pipe any more, a full disk).
    static bool writeAll(int descriptor, const void* data, size_t size);
    // The file's first size - 1 bytes at the most into buffer, ended by a
    // zero byte; their count, -1 when it cannot be opened.
    static ssize_t readFile(const char* path, char* buffer, size_t size);
    // The signal to the process, only while the id still names the process
    // that started at start: the id cannot pass to another program between
    // the check and the signal. False when it did not get it.
    static bool signalIfStillThere(pid_t pid, quint64 start, int signal);

    const std::vector<Process>& processes() const { return m_processes; }
    const Process* find(pid_t pid) const;
    // The process, when it still is the one that started at start.
    const Process* find(pid_t pid, quint64 start) const;
    std::vector<const Process*> childrenOf(pid_t pid) const;
    // The processes below pid (its children, theirs and so on), not pid.
    Programs descendantsOf(pid_t pid) const;
    // Sends the signal to those of the programs that still run, as this
    // table found them: a process group whose members are all of them at
    // once, as a terminal does (a script that traps the signal hears it with
    // its children, not after them), the others one by one; the older
    // first, as a parent starts before its children. False when none got it.
    bool signalTogether(const Programs& programs, int signal) const;

private:
    std::vector<Process> m_processes;
    std::unordered_map<pid_t, size_t> m_byPid;
    std::unordered_multimap<pid_t, size_t> m_byParent;
};

} // namespace Core
