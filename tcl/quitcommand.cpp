#include "commands.h"

#include <QCoreApplication>

#include <cstdlib>

namespace TclScripting {

static void exitProcess(int exitCode, bool codeGiven)
{
    // Ends at once: the program's shut-down after its event loop does not run.
    if (codeGiven)
        QCoreApplication::exit(exitCode);
    else
        QCoreApplication::quit();
    std::exit(exitCode);
}

static QuitHandler& quitHandler()
{
    static QuitHandler handler;
    return handler;
}

void setQuitHandler(const QuitHandler& handler)
{
    quitHandler() = handler;
}

// Seam: DesignManager::instance()->closeOpenDesigns(1) closes the open designs
// (checking modified ones first) once the design manager exists; its answer is
// not looked at, the process ends either way.
static void closeOpenDesigns()
{
}

int CallQuit(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    if (argc != 1 && argc != 2) {
        appendResult(interp, QStringLiteral("Supported quit parameters are just \"q\""));
        return TCL_ERROR;
    }
    closeOpenDesigns();
    bool codeGiven = false;
    const int exitCode = argc == 2 ? commandWord(argv, 1).toInt(&codeGiven, 10) : 0;
    const int code = codeGiven ? exitCode : 0;
    if (quitHandler())
        quitHandler()(code);
    else
        exitProcess(code, codeGiven);
    return TCL_OK;
}

} // namespace TclScripting
