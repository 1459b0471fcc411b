#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <sys/types.h>

namespace Core {

// The runs of the tools bound to this program (ProcessTree), followed while
// anything of them lives, so that a stop of a run and the end of this
// program reach every program a run started, wherever it went:
// - a run's root (RunRoot, or the tool itself where that program is
//   missing) leads a session of its own; what stays in the session (also in
//   process groups of its own: GNU timeout's command, the jobs of a script
//   with job control) is the run's;
// - a program that leaves the session (setsid, a daemon) is found through
//   the parent links while it still hangs below a program of the run, and
//   is known from then on by its id and start time, so that an id the
//   system gives to another program later is never signalled;
// - what the run's programs leave while its root lives, the root adopts;
//   while a run lives this program adopts the programs whose parents end
//   below it (the root's, once the root has been killed), so that none
//   drops out of the tree between two looks; such a program tells by the mark in its environment (see
//   markName()) which run it is of. Whatever this program adopts (a run's
//   program, or one that a program of its own left) is reaped here by its
//   own id once it ends, also after the last run, and is not looked at
//   again; never by a wait for any child, which would take from their
//   starters the children this program started itself (the process
//   library's, which it holds a process descriptor of, and those of a
//   fork(), Tcl's exec among them, which each say so as they start). One
//   that shows no mark (a daemon that cleared
//   its environment) is a run's all the same, unless it is the user's (see
//   ownMarkName()), lives in this program's own session, or this program's
//   own programs may have left it: one of them started (see
//   ownProgramStarting()) or ended since the last look.
// The watchdog (ToolWatchdog) learns the same, for when this program is
// killed. A look takes one pass over /proc, once a second while a run has
// anything left, and none when no run has.
class ToolRuns
{
public:
    // The environment variable whose value marks the programs of one run.
    static const char* markName();
    // The environment variable whose value (ToolWatchdog::owner()) marks
    // this program and every program it starts outside a run (the user's
    // editor, the web engine's helpers), which outlive its runs.
    static const char* ownMarkName();
    // A new run's mark value (this program, the run's number); the run is
    // followed once its tool has started with it.
    static quint64 nextRun();
    static QByteArray markValue(quint64 run);

    // The tool of a run has started as root, marked as run; rooted: root is
    // the run's root program (RunRoot), the tool its child. rootStart, when
    // not 0, is the root's start time as the process table shows it,
    // known already.
    static void follow(pid_t root, quint64 run, bool rooted, quint64 rootStart = 0);
    // Sends the signal to every program of the run of root that still
    // runs; false when none got it (the run is not followed, or over).
    static bool signalRun(pid_t root, int signal);
    // This program starts a program of its own, no run's (the user's
    // editor, the desktop's opener, a new watchdog): what it leaves to
    // this program stays.
    static void ownProgramStarting();
    // Tells a new watchdog what the one before had learnt.
    static void tellWatchdogAgain();
};

} // namespace Core
