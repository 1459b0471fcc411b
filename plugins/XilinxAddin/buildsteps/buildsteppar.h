#pragma once

#include "isebuildstep.h"

namespace Plugins {

// Runs par: places and routes the mapped design into the final design (.ncd).
class XILINXADDIN_EXPORT BuildStepPar : public IseToolStep<BuildStepPar>
{
    Q_OBJECT

public:
    static IseStepDescriptor staticDescriptor();
};

} // namespace Plugins
