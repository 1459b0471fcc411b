/*
 * Turns the words of a Tcl logging command into a call on the shared logger. Both entry points
 * hand their words to one helper, which checks the count and the type before it logs anything. Bad
 * words leave the usage text as the result with TCL_ERROR, good ones a short confirmation with
 * TCL_OK.
 */
#include "commands.h"

#include <logging/logger.h>

namespace TclScripting {

// The match is exact and case-sensitive, so "Error" is refused; a refused word leaves *type as it
// was.
static bool readMessageType(const QString& word, Logging::Logger::MessageType* type)
{
    if (word == QLatin1String("info"))
        *type = Logging::Logger::Info;
    else if (word == QLatin1String("warning"))
        *type = Logging::Logger::Warning;
    else if (word == QLatin1String("error"))
        *type = Logging::Logger::Error;
    else
        return false;
    return true;
}

// "log message ?type?" and "logp message type": the type is optional only for
// the ordinary message.
static int logCommand(Tcl_Interp* interp, int argc, const char* argv[], bool priority)
{
    const QString usage = QStringLiteral("Usage: %1 message type\n\nSupported Types:\n"
                                         " - info \n - warning \n - error")
                              .arg(commandWord(argv, 0));
    Tcl_ResetResult(interp);
    // argc counts the command word itself: "log hello" has 2 and is logged as Info.
    const bool countOk = priority ? argc == 3 : (argc == 2 || argc == 3);
    Logging::Logger::MessageType type = Logging::Logger::Info;
    // The third word is read only when argc is 3.
    if (!countOk || (argc == 3 && !readMessageType(commandWord(argv, 2), &type))) {
        appendResult(interp, usage);
        return TCL_ERROR;
    }
    const QString message = commandWord(argv, 1);
    if (priority)
        Logging::Logger::instance()->logPriorityMessage(QString(), type, message);
    else
        Logging::Logger::instance()->logMessage(QString(), type, message);
    appendResult(interp, QStringLiteral("Message logged"));
    return TCL_OK;
}

int LogCvxMessage(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    return logCommand(interp, argc, argv, false);
}

int LogCvxPriorityMessage(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    return logCommand(interp, argc, argv, true);
}

} // namespace TclScripting
