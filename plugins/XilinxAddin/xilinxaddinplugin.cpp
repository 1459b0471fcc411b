#include "xilinxaddinplugin.h"

#include "buildsteps/buildstepbitgen.h"
#include "buildsteps/buildstepchipscope.h"
#include "buildsteps/buildstepcoregen.h"
#include "buildsteps/buildstepmap.h"
#include "buildsteps/buildsteppar.h"
#include "buildsteps/buildsteptrace.h"
#include "buildsteps/buildsteptranslate.h"
#include "buildsteps/buildstepvivado.h"
#include "buildsteps/buildstepxst.h"
#include "configpagexilinx.h"
#include "xilinxbuildconfigurationtemplateise.h"
#include "xilinxbuildconfigurationtemplatevivado.h"
#include "xilinxextensions.h"
#include "xilinxparser.h"

#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/factoryitemid.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/deferredconfigpage.h>
#include <extensionsystem/extensionsystemcore.h>

static void initXilinxAddinResources()
{
    Q_INIT_RESOURCE(xilinxaddin);
}

namespace Plugins {

struct XilinxAddin::Data
{
    // Pooled, so never deleted by the plug-in.
    XilinxExtensions* extensions = nullptr;
    CoreGui::DeferredConfigPage* config_page = nullptr;
    XilinxParser* parser = nullptr;
};

XilinxAddin::XilinxAddin()
    : d(new Data)
{
    setObjectName(pluginName());
}

XilinxAddin::~XilinxAddin()
{
    delete d;
}

bool XilinxAddin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    initXilinxAddinResources();
    d->extensions = new XilinxExtensions;
    Core::CorvexaCoreApplication::objectManager()->registerObject(d->extensions, Core::CorvexaCategory(QString()));
    // The page's tables and device lists are built when the settings window
    // first shows it: the shell never does.
    d->config_page = new CoreGui::DeferredConfigPage(ConfigPageXilinx::description(),
                                                     [] { return new ConfigPageXilinx; });
    Core::CorvexaCoreApplication::objectManager()->registerObject(d->config_page, Core::CorvexaCategory(QString()));
    d->parser = new XilinxParser;
    Core::CorvexaCoreApplication::objectManager()->registerObject(d->parser, Core::CorvexaCategory(QString()));
    registerFactories();
    return true;
}

bool XilinxAddin::initializeDependencies(QString* errorString)
{
    const QString dependency = QStringLiteral("Firmware Base Plugin");
    ExtensionSystem::ExtensionSystemCore* core = ExtensionSystem::ExtensionSystemCore::instance();
    if (core && core->activePlugins().contains(dependency, Qt::CaseSensitive))
        return true;
    const QString message = tr("Failed to find \"%1\" plugin dependency.").arg(dependency);
    if (errorString)
        *errorString += (errorString->isEmpty() ? QString() : QStringLiteral("\n")) + message;
    return false;
}

// Saved build configurations re-create the ISE template and its steps by
// their factory tags.
void XilinxAddin::registerFactories()
{
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    const auto add = [designs](Core::FactoryInterface<QObject>* factory, const Core::InstanceFactoryInfo& info) {
        designs->registerFactoryInterface(factory, Core::FactoryItemID(info.factoryTag()));
    };
    add(&BuildStepXst::factory, BuildStepXst::staticDescriptor().instanceFactoryInfo());
    add(&BuildStepTranslate::factory, BuildStepTranslate::staticDescriptor().instanceFactoryInfo());
    add(&BuildStepMap::factory, BuildStepMap::staticDescriptor().instanceFactoryInfo());
    add(&BuildStepPar::factory, BuildStepPar::staticDescriptor().instanceFactoryInfo());
    add(&BuildStepTrace::factory, BuildStepTrace::staticDescriptor().instanceFactoryInfo());
    add(&BuildStepBitgen::factory, BuildStepBitgen::staticDescriptor().instanceFactoryInfo());
    add(&BuildStepCoregen::factory, BuildStepCoregen::staticDescriptor().instanceFactoryInfo());
    add(&BuildStepChipscope::factory, BuildStepChipscope::staticDescriptor().instanceFactoryInfo());
    add(&XilinxBuildConfigurationTemplateIse::factory, XilinxBuildConfigurationTemplateIse::staticInstanceFactoryInfo());
    add(&BuildStepVivado::factory, BuildStepVivado::staticDescriptor().instanceFactoryInfo());
    add(&XilinxBuildConfigurationTemplateVivado::factory,
        XilinxBuildConfigurationTemplateVivado::staticInstanceFactoryInfo());
}

void XilinxAddin::finalize()
{
}

CoreGui::DeferredConfigPage* XilinxAddin::configPage() const
{
    return d->config_page;
}

} // namespace Plugins
