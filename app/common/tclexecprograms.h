#pragma once

#include <tcl.h>

namespace Programs {

// The programs that Tcl's exec, and the command pipelines of open, start
// from a program's interpreter (in its console, a start-up script, a
// scripted action, the shell). Tcl forks them itself; they get the
// program's standard input, output and error, as tclsh gives them, and no
// other descriptor of the program's (the web engine's sockets and shared
// memory, a lock, the session log): nothing of the program lives on in
// them once it has ended.
//
// A program that a foreground exec waits for, or a command pipeline in
// blocking mode that is read, written, flushed, copied or closed, keeps the
// program from ending while it runs: when the program is asked to end, it
// ends as a stopped tool does, with everything it started, asked first and
// killed once the grace has passed. A command that returns once a
// termination signal came unwinds the script, whatever catches it.
// A background program ("&"), or a pipeline's that nothing waits for, is
// the user's and runs on, as it does after tclsh.
namespace TclExecPrograms {

// Before the interpreter runs anything of the user's; the interpreters it
// makes ("interp create", safe ones too) get the same.
void install(Tcl_Interp* interp);

// How a foreground exec runs Tcl's own exec (its procedure and data) for
// the words: the workbench waits for the programs on its event loop. It
// calls started once the programs have started: what forks on this thread
// from then on (while the event loop runs) is none of the exec's. Without
// one, Tcl's exec is called as it is, as under tclsh.
using ExecRunner = int (*)(Tcl_ObjCmdProc* tclExec, ClientData tclData, Tcl_Interp* interp, int objc,
                           Tcl_Obj* const objv[], void (*started)());
void setExecRunner(ExecRunner runner);

// On any thread, at once (the signal watcher's): what a foreground exec or
// a command on a pipeline waits for is asked to end (SIGTERM) and killed
// (SIGKILL) once the grace a stopped tool gets has passed; one that a
// foreground exec starts from now on ends at once. Asking again changes
// nothing.
void stopWaitedFor();

// Before the program returns from main: a stop whose kill is still to come
// (a program that traps SIGTERM, left by the one exec waited for) is
// carried out first, at most once the grace has passed; nothing of the
// program would end it later.
void finishStopping();

} // namespace TclExecPrograms
} // namespace Programs
