#pragma once

// Between the shell's program and its session library. The program starts
// on Qt Core and Tcl alone: it reads its command line, prints its banner and
// runs Tcl's own commands. The session library holds everything else (the
// application object, the logger, the core, the Tcl command set, the
// plug-ins) and is loaded when the first command needs it, or at once when
// the session's start-up would be seen by the commands that follow.

#include <QtGlobal>
#include <QString>
#include <QStringList>

#include <functional>

#include <tcl.h>

namespace Programs {

struct ShellStart
{
    // What main was given; argc lives as long as the process.
    int* argc = nullptr;
    char** argv = nullptr;
    // The interpreter the program created and ran its commands in.
    Tcl_Interp* interp = nullptr;
    QString sessionPath;
    QString logFile;
    bool verbose = false;
    bool notifications = false;
    // The program's standard channels stay the interpreter's: what they
    // are handed, after it reached the terminal, is told to the observer
    // given here (the session's console), each piece as it was written.
    std::function<void(void (*observer)(const char* bytes, int count, bool error))> observeChannels;
    // Prints a warning or error once, however many echoes reach it.
    std::function<void(const QString& message)> printError;
    // "quit" and "exit" of the command set end the shell through this.
    std::function<void(int exitCode)> quit;
    // Whether a termination signal came; asked on any thread.
    std::function<bool()> endRequested;
};

class ShellSession
{
public:
    virtual ~ShellSession() = default;
    // Runs one command as the console runs it; the result text.
    virtual QString execute(const QString& command, int* code) = 0;
    // A command the program ran before the session started, for the history.
    virtual void recordExecuted(const QString& command, int code) = 0;
    // Carries out what commands posted (deletions, queued signals).
    virtual void processPostedEvents() = 0;
    // Shows what the console's channels still hold of a command's output
    // (the start of a character its last write left split).
    virtual void showHeldOutput() = 0;
    // Saves and closes the open designs and finalises every manager. False
    // when changes of a design could not be saved into its design file (what
    // was printed says where they are kept).
    virtual bool end() = 0;
    // On the signal watcher's thread, as soon as a termination signal came:
    // no tool starts any more, and what the shell finishes before it ends
    // (a design file being written) is told at once.
    virtual void signalArrived() = 0;
    // On the main thread, the next time events are served: what runs stops
    // (a build, the tool an export or import waits for), so that the shell
    // ends within moments.
    virtual void stopRunningWork() = 0;
};

} // namespace Programs

// The session library's entry point: starts the session on the program's
// interpreter, or answers null with the reason in error.
extern "C" {
using TrvtclshStartSession = Programs::ShellSession* (*)(const Programs::ShellStart* start, QString* error);
Q_DECL_EXPORT Programs::ShellSession* trvtclshStartSession(const Programs::ShellStart* start, QString* error);
}
