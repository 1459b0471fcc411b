#pragma once

#include "corvexa_global.h"

#include <QtGlobal>

class QProcess;

namespace Core {

// The programs a tool run starts end with the run when it is stopped, and
// with this program when it ends, however it ends: also when this program
// is killed outright and can end nothing itself. A vendor tool is a wrapper
// script that starts the real program, and a flow starts synthesis, mapping
// and routing in turn; left running, they would go on writing into the
// build folder that the next run builds in again.
//
// A tool bound here starts in a session of its own, so that it and every
// program it starts share one process group, which one signal reaches. A
// small watchdog process, started with the first bound tool and outside this
// program's process group and session (a terminal's Ctrl+C or a job
// control's kill of this program's group does not reach it), learns each
// group from the tool itself before the tool runs, and ends the groups that
// are still there once its connection from this program closes: when this
// program has ended. A program that makes a session of its own on purpose (a
// daemon) has left the run's tree.
class CORVEXA_EXPORT ProcessTree
{
public:
    // Before process->start(): the program, with everything it starts,
    // ends with this program.
    static void bindToThisProgram(QProcess* process);
    // Before process->start(): the program is the user's (an editor or a
    // viewer the user opened) and outlives this one.
    static void release(QProcess* process);

    // Sends the signal to the tree of a bound program started as pid: its
    // group, also once the program itself has ended, while anything of it
    // is left. False when nothing received it.
    static bool signalTree(qint64 pid, int signal);
    // Asks the running program's tree to end (SIGTERM), or ends it at once
    // (SIGKILL); a program that leads no group gets the signal alone.
    static void terminate(QProcess* process);
    static void kill(QProcess* process);

    // Whether the watchdog runs, so that bound programs end with this one
    // also when it is killed; starts it when it does not.
    static bool isWatched();
};

} // namespace Core
