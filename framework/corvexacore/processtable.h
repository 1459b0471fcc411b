#pragma once

#include "corvexa_global.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace Core {

// The processes of this system as /proc shows them at one moment: who
// started whom (the parent links), the session each belongs to, and when
// each started. An id and a start time together name one process for good:
// an id the system gives out again comes with a later start time.
//
// Reading the table allocates; parseStat() and ownStartTime() do not, so
// that a child may use them between fork and exec.
class CORVEXA_EXPORT ProcessTable
{
public:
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
    // The value of the variable name in the environment the process was
    // started with; null when it has none or may not be read. shown is set
    // when the environment could be read and held anything: a process that
    // is just starting its program shows none for a moment.
    static QByteArray environmentValue(pid_t pid, const QByteArray& name, bool* shown = nullptr);

    const std::vector<Process>& processes() const { return m_processes; }
    const Process* find(pid_t pid) const;
    // The process, when it still is the one that started at start.
    const Process* find(pid_t pid, quint64 start) const;
    std::vector<const Process*> childrenOf(pid_t pid) const;

private:
    std::vector<Process> m_processes;
    std::unordered_map<pid_t, size_t> m_byPid;
    std::unordered_multimap<pid_t, size_t> m_byParent;
};

} // namespace Core
