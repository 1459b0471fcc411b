#include "commands.h"

#include <manager/designmanager.h>
#include <manager/designmanagerhelpers.h>
#include <versioncontrol/vcsmanager.h>

#include <logging/logger.h>

#include <QCoreApplication>

#include <cstdlib>

namespace TclScripting {

static void exitProcess(int exitCode, bool codeGiven)
{
    // Ends at once: the program's shut-down after its event loop does not run,
    // but no worker thread may still run while the process's statics go.
    TervalonCore::VcsManager::instance()->stopWorkerThread();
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

// A design that could not be saved (or closed) stays open and keeps "quit"
// from ending the process: ending now would lose its changes without a word.
bool saveAndCloseOpenDesigns(QString* error)
{
    using TervalonCore::DesignManager;
    DesignManager* manager = DesignManager::instance();
    QStringList problems;
    initExec();
    for (TervalonCore::Interfaces::IDesign* design : manager->openDesigns()) {
        // What the user did not change is not written at the end.
        if (TervalonCore::changedOnlyByItsReading(design)) {
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning,
                                                    TervalonCore::leftAsReadNote(design));
            continue;
        }
        QString problem;
        if (!saveBeforeClose(design, &problem))
            problems.append(problem);
    }
    if (problems.isEmpty())
        manager->closeOpenDesigns(TervalonCore::Interfaces::IDesignManager::CheckModified);
    finalizeExec();
    if (problems.isEmpty() && manager->openDesignIds().isEmpty())
        return true;
    if (problems.isEmpty())
        problems.append(QStringLiteral("These designs could not be closed: %1")
                            .arg(manager->openDesignIds().join(QStringLiteral(", "))));
    *error = QStringLiteral("Did not quit: ") + problems.join(QLatin1Char('\n'));
    return false;
}

int CallQuit(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    if (argc != 1 && argc != 2) {
        appendResult(interp, QStringLiteral("Supported quit parameters are just \"q\""));
        return TCL_ERROR;
    }
    QString error;
    if (!saveAndCloseOpenDesigns(&error)) {
        appendResult(interp, error);
        return TCL_ERROR;
    }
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
