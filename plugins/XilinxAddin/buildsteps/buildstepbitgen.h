#pragma once

#include "isebuildstep.h"

namespace Plugins {

// Runs bitgen: writes the programming file (.bit) of the placed and
// routed design.
class XILINXADDIN_EXPORT BuildStepBitgen : public IseToolStep<BuildStepBitgen>
{
    Q_OBJECT

public:
    static IseStepDescriptor staticDescriptor();
};

} // namespace Plugins
