#pragma once

#include "isebuildstep.h"

namespace Plugins {

// Runs trce, the static timing analysis of the placed and routed design.
class XILINXADDIN_EXPORT BuildStepTrace : public IseToolStep<BuildStepTrace>
{
    Q_OBJECT

public:
    static IseStepDescriptor staticDescriptor();
};

} // namespace Plugins
