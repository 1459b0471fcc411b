#pragma once

#include "corvexa_global.h"

#include <QString>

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
    static void stopRunningWork();
    // Why a run stopped, for its message: ": the program is ending" once the
    // end is requested, else " by the user".
    static QString stopCause();
};

} // namespace Core
