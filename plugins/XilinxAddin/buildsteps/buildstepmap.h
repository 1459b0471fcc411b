#pragma once

#include "isebuildstep.h"

namespace Plugins {

// Runs map on the translated design: writes the mapped design
// (_map.ncd) and the physical constraints (.pcf); keeps its options
// editable or read-only by the target architecture.
class XILINXADDIN_EXPORT BuildStepMap : public IseToolStep<BuildStepMap>
{
    Q_OBJECT

public:
    static IseStepDescriptor staticDescriptor();
};

} // namespace Plugins
