#pragma once

#include "tervaloncore_global.h"

namespace TervalonCore {

// The base of scripted actions. For now it carries the script execution
// bracket: the two class-level operations that put the workbench into its
// script-running state (no dialogs, no automatic design widgets, no progress
// redraws, busy cursor) and take it out again. Callers open and close it in
// pairs; it keeps no count.
class TERVALONCORE_EXPORT AbstractScriptedAction
{
public:
    static void initExec();
    static void finalizeExec();

private:
    static bool commandLineExecutionActive();
};

} // namespace TervalonCore
