#pragma once

#include "xilinxbuildconfigurationtemplate.h"

namespace Plugins {

// The build configuration template "Xilinx Vivado Flow": one Vivado step
// between cleaning and the processing of generated files, and the binding of
// the configuration to one of the Vivado installations (at creation, on
// load, on a switch and before each run).
class XILINXADDIN_EXPORT XilinxBuildConfigurationTemplateVivado
    : public XilinxFlowTemplate<XilinxBuildConfigurationTemplateVivado>
{
    Q_OBJECT

public:
    using XilinxFlowTemplate::XilinxFlowTemplate;

    static Flow staticFlow();
};

} // namespace Plugins
