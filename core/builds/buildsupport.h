#pragma once

#include "buildconfiguration.h"

#include <QString>

namespace TervalonCore {

// What a build configuration and its steps agree on.

namespace Constants {
// The category of the step properties the program keeps for itself; the
// property pages and the comparisons leave them out.
inline constexpr char BUILD_INTERNAL_CATEGORY[] = "Internal";
} // namespace Constants

// Whether a run state says the last build is still current.
inline bool isUpToDate(BuildConfiguration::RunState state)
{
    return state == BuildConfiguration::StateUpToDateClean
        || state == BuildConfiguration::StateUpToDateWarnings;
}

} // namespace TervalonCore
