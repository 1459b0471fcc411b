#include "xilinxbuildconfigurationtemplateise.h"

#include "buildsteps/buildstepbitgen.h"
#include "buildsteps/buildstepcoregen.h"
#include "buildsteps/buildstepmap.h"
#include "buildsteps/buildsteppar.h"
#include "buildsteps/buildsteptrace.h"
#include "buildsteps/buildsteptranslate.h"
#include "buildsteps/buildstepxst.h"
#include "xilinxbuildconfigurationgeneralwidgetise.h"
#include "xilinxmanager.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <builds/buildstepcleandesign.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepprocessgeneratedfiles.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/corvexaprocess.h>
#include <corvexacore/objectmanager.h>
#include <logging/logger.h>

#include <QDir>
#include <QLayout>
#include <QPointer>

namespace Plugins {

using Core::Interfaces::ITask;
using TervalonCore::BuildStepProperty;
using TervalonCore::RefreshMessages;

struct XilinxBuildConfigurationTemplateIse::Data
{
    // Pooled once created, so never freed here.
    Core::CorvexaProcess* resultsViewer = nullptr;
};

XilinxBuildConfigurationTemplateIse::XilinxBuildConfigurationTemplateIse(
    const QString& version, QObject* parent)
    : XilinxFlowTemplate(version, parent)
    , d(new Data)
{
    setDefaultDescription(tr("Template configuration for the Xilinx ISE design flow."));
}

XilinxBuildConfigurationTemplateIse::~XilinxBuildConfigurationTemplateIse()
{
    delete d;
}

// From core generation to the bit file.
XilinxBuildConfigurationTemplate::Flow XilinxBuildConfigurationTemplateIse::staticFlow()
{
    using TervalonCore::Interfaces::BuildStep;
    const auto steps = []() -> StepLists {
        return { { BuildStep::StepPreperation,
                     { new TervalonCore::BuildStepCleanDesign, new BuildStepCoregen } },
            { BuildStep::StepBuild,
                { new BuildStepXst, new BuildStepTranslate, new BuildStepMap, new BuildStepPar,
                    new BuildStepTrace, new BuildStepBitgen } },
            { BuildStep::StepFinalization, { new TervalonCore::BuildStepProcessGeneratedFiles } } };
    };
    return { Flow::Ise, QStringLiteral("ISE"), QStringLiteral("Xilinx ISE Flow"),
        QStringLiteral("trv.def.FactoryTag.BuildConfiguration.Xilinx.Ise"),
        QStringLiteral("Implementation"), true, steps,
        generalSettingsPanel<XilinxBuildConfigurationGeneralWidgetIse> };
}

bool XilinxBuildConfigurationTemplateIse::canShowResults(QString* text, QIcon* icon) const
{
    if (text)
        *text = tr("Analyze Using XReport");
    if (icon)
        *icon = QIcon(QStringLiteral(":/icons/ise_icon_16x16.png"));
    return true;
}

bool XilinxBuildConfigurationTemplateIse::showResults()
{
    if (!d->resultsViewer) {
        d->resultsViewer
            = new Core::CorvexaProcess(tr("View Build Results (XReport)"), true, true, nullptr);
        // The viewer the user opened outlives the workbench.
        d->resultsViewer->setEndsWithThisProgram(false);
        Core::CorvexaCoreApplication::objectManager()->registerObject(
            d->resultsViewer, Core::CorvexaCategory(QString()));
    } else {
        d->resultsViewer->setTaskType(ITask::TaskGlobal);
    }
    if (d->resultsViewer->state() == ITask::TaskBusy) {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info,
            QStringLiteral("Results viewer already open, not going to open it again."));
        return false;
    }
    const QString folder
        = propertyManager()->getPropertyValueString(QStringLiteral("buildTargetPath"));
    const QString environment = propertyManager()->getPropertyValueString(kEnvironmentName);
    const QString program = XilinxManager::instance()->findIseExePathForEnvironment(environment, 0)
        + QStringLiteral("xreport");
    d->resultsViewer->process()->setWorkingDirectory(folder);
    const QStringList arguments { QStringLiteral("-reports_dir"), folder,
        FirmwareBase::FirmwareDesignManager::instance()->topLevelInstanceName(design()) };
    if (!d->resultsViewer->startProcess(program, arguments, QIODevice::ReadWrite, 30000))
        return false;
    d->resultsViewer->setTaskType(ITask::TaskLocal);
    return true;
}

} // namespace Plugins
