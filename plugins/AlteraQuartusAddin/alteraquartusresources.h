#pragma once

#include <QtGlobal>

// The plug-in's icons and scripts are compiled into its library. The plug-in,
// the manager and the parser each register them before first use, since tests
// and benchmarks make the latter two without the plug-in; registering again
// does no harm.
inline void initAlteraQuartusResources()
{
    Q_INIT_RESOURCE(alteraquartusaddin);
}
