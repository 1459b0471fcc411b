#pragma once

#include <QtGlobal>

namespace TestSupport {

// How many times longer the programs under test take than in an ordinary
// build: scripts/test.sh --sanitize sets TRV_TEST_SLOWDOWN for the
// instrumented build, as it stretches the tests' own time limits. A bound on
// how long something may take that a user would see is stretched by it.
inline int slowdown()
{
    const int factor = qEnvironmentVariableIntValue("TRV_TEST_SLOWDOWN");
    return factor > 1 ? factor : 1;
}

} // namespace TestSupport
