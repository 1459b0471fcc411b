#include "xilinxbuildconfigurationtemplatevivado.h"

#include "buildsteps/buildstepvivado.h"
#include "xilinxbuildconfigurationgeneralwidgetvivado.h"
#include "xilinxmanager.h"

#include <builds/buildstepcleandesign.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepprocessgeneratedfiles.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <logging/logger.h>

#include <QLayout>

namespace Plugins {

using Core::Interfaces::ITask;
using TervalonCore::BuildStepProperty;
using TervalonCore::RefreshMessages;
using TervalonCore::Interfaces::BuildStep;

// The whole run is one Vivado step between cleaning and the processing of
// generated files.
XilinxBuildConfigurationTemplate::Flow XilinxBuildConfigurationTemplateVivado::staticFlow()
{
    const auto steps = []() -> StepLists {
        return { { BuildStep::StepPreperation, { new TervalonCore::BuildStepCleanDesign } },
            { BuildStep::StepBuild, { new BuildStepVivado } },
            { BuildStep::StepFinalization, { new TervalonCore::BuildStepProcessGeneratedFiles } } };
    };
    return { Flow::Vivado, QStringLiteral("Vivado"), QStringLiteral("Xilinx Vivado Flow"),
        QStringLiteral("trv.def.FactoryTag.BuildConfiguration.Xilinx.Vivado"),
        QStringLiteral("Vivado"), false, steps,
        generalSettingsPanel<XilinxBuildConfigurationGeneralWidgetVivado> };
}

} // namespace Plugins
