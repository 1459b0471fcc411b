#pragma once

#include "corvexa_global.h"

#include <QIODevice>
#include <QStringList>

class QProcess;

namespace Core {

// The programs a tool run starts end with the run when it is stopped, and
// with this program when it ends, however it ends: also when this program
// is killed outright and can end nothing itself. A vendor tool is a wrapper
// script that starts the real program, and a flow starts synthesis, mapping
// and routing in turn, some of them in process groups or sessions of their
// own (GNU timeout, a script with job control, a helper started with
// setsid); left running, they would go on writing into the build folder
// that the next run builds in again.
//
// A tool bound here starts as the child of its run's root (RunRoot), a
// small program of ours that leads a session of its own, adopts what the
// tool's programs leave and ends it when the tool ends, so that the tool
// waits for its own children only; the process task sees the root, which
// ends as the tool ended. The process library's child becomes the root at
// once and the root starts the tool: nothing copies this program, so a
// start costs the same however much it holds. The run, marked as one run of this program's, is
// followed while anything of it lives (ToolRuns): what stays in the
// session, and what leaves it, known by id and start time. A small watchdog
// process (ToolWatchdog), started with the first bound tool, learns the same
// and ends what is left of the runs once this program has ended.
class CORVEXA_EXPORT ProcessTree
{
public:
    // Before start(): the program, with everything it starts, ends with
    // its run when that is stopped, and with this program.
    static void bindToThisProgram(QProcess* process);
    // Before start(): the program is the user's (an editor or a viewer the
    // user opened) and outlives this one.
    static void release(QProcess* process);
    // Starts the program as QProcess::start() does; a bound one as a run
    // of this program's, followed from then on: the process's id is then
    // its run root's, and a signal to that id reaches the whole run. A
    // bound or released program gets standard input, output and error and
    // no other descriptor of this program's.
    static void start(QProcess* process, const QString& program, const QStringList& arguments,
                      QIODevice::OpenMode mode = QIODevice::ReadWrite);
    // Why the last start of a bound program ended its run before the
    // program could begin (the program could not be run, its run root could
    // not be had), or empty: the process then ends as a program that could
    // not be run does (127).
    static QString startProblem(const QProcess* process);
    // Waits at most ms for the program of the last start to run; false, with
    // why (the start's problem or the process's error), when it does not.
    static bool waitForStarted(QProcess* process, int ms, QString* why);
    // Once the bound program's run has ended: what the run left running when
    // the program ended, which its root ended, each as its id and command
    // line ("4242 python3 server.py"), the last perhaps "and 3 more"; empty
    // when it left nothing. Taken once.
    static QStringList takeEndedPrograms(QProcess* process);

    // Sends the signal to every program of the run of the bound program
    // started as pid, also once that program itself has ended, while
    // anything of the run is left. False when nothing received it.
    static bool signalTree(qint64 pid, int signal);
    // Asks the run of the program's last start to end (SIGTERM), or ends it
    // at once (SIGKILL), also once the program itself has ended; a program
    // that was not bound, while it runs, gets the signal alone.
    static void terminate(QProcess* process);
    static void kill(QProcess* process);
};

} // namespace Core
