#pragma once

#include "tclscripting_global.h"

#include <QString>

#include <tcl.h>

#include <functional>

namespace TclScripting {

// A foreground exec in the workbench waits for its programs on the event
// loop of the program's window rather than in waitpid(): the window stays
// painted and takes input, the console shows what the programs write as
// they write it, and Escape or Ctrl+C there ends them. Tcl's own
// procedures start the programs, read what they print and report how they
// ended, so that the command answers exactly as Tcl's exec does; Tcl's own
// events (timers, file events) wait until the command is done, as they do
// under tclsh, and only the event loop of the program runs meanwhile.
namespace ProgramWait {

// Runs Tcl's exec (tclExec with its data) for the words: a foreground one
// on the main thread of a program with a window, outside a long operation,
// waits on the event loop; any other (in the background, with words Tcl
// refuses, on another thread) is Tcl's own call. started, when given, is
// called once the programs have started, before the event loop runs.
TCLSCRIPTING_EXPORT int exec(Tcl_ObjCmdProc* tclExec, ClientData tclData, Tcl_Interp* interp,
    int objc, Tcl_Obj* const objv[], void (*started)());

// Whether a foreground exec waits for its programs now.
TCLSCRIPTING_EXPORT bool waiting();

// The programs the waits under way are waiting for, with all they
// started, are asked to end (SIGTERM), and killed once the grace a
// stopped tool gets has passed; once they have, the script that waited
// unwinds (no catch holds it), its error the message.
TCLSCRIPTING_EXPORT void stopWaited(const QString& message);

// Before the program returns from main: what a stop left to kill once the
// grace has passed (a program that traps SIGTERM, left by the one the exec
// waited for) is killed first, at most once the grace has passed; nothing
// of the program would end it later.
TCLSCRIPTING_EXPORT void finishStopping();

// Between two scripts of the interpreter (none runs in it): a script a
// stop unwound has returned, and the next runs as it would have.
TCLSCRIPTING_EXPORT void forgetStops();

// Told true as the first wait begins and false as the last one ends.
TCLSCRIPTING_EXPORT void setWatcher(const std::function<void(bool waiting)>& watcher);

} // namespace ProgramWait
} // namespace TclScripting
