#pragma once

#include "corvexa_global.h"

#include <QString>

class QProcess;

namespace Core {

// The program was asked to end while it works (a termination signal: a CI
// job's cancel, `timeout`, a service stop, Ctrl+C): what runs stops at its
// next step instead of when its tools are done, which for a synthesis run
// may be hours. The long operations that can stop are stopped (a build ends
// as stopped), every tool run ends with its whole tree, and no tool starts
// any more.
class CORVEXA_EXPORT ProgramEnd
{
public:
    // Any thread, at once; asking again changes nothing.
    static void request();
    static bool isRequested();
    // On the main thread: requests the end and stops what runs there.
    // Returns how long the stopped tool runs may take to end (ms): the
    // longest of their grace before they are killed, 0 when none runs.
    static int stopRunningWork();
    // Why a run stopped, for its message: ": the program is ending" once the
    // end is requested, else " by the user".
    static QString stopCause();

    // A tool bound to this program (ProcessTree) that it waits for outside
    // the process task (the archiver's 7za, the version-control client),
    // for as long as it waits: the end, when it is requested, stops the tool
    // with everything it started, so that the wait ends within moments; a
    // tool waited for once the end was requested is stopped at once, as no
    // tool starts any more. A tool that does not end on the request (one
    // that ignores SIGTERM) is killed once the grace a stopped tool run gets
    // has passed. Made once the tool has started.
    class CORVEXA_EXPORT ToolWait
    {
    public:
        explicit ToolWait(const QProcess* process);
        ~ToolWait();
        ToolWait(const ToolWait&) = delete;
        ToolWait& operator=(const ToolWait&) = delete;

        // Whether the end stopped the tool: its run is given up, not failed.
        bool stopped() const;

    private:
        friend class ProgramEnd;
        void stop();
        void kill();

        qint64 m_pid = 0;
        bool m_stopped = false;
    };

private:
    static void killToolWaitsAfterGrace();
};

} // namespace Core
