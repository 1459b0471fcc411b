#include "buildbaseplugin.h"

#include "buildsystemextensions.h"
#include "configpagecustombuildconfigurations.h"
#include "designbuildtab.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

namespace BuildBase {

bool BuildBasePlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    m_tabProvider = new BuildSystemDefaultDesignTabProvider;
    pool->registerObject(m_tabProvider);
    m_extensions = new BuildSystemExtensions;
    pool->registerObject(m_extensions);
    return true;
}

bool BuildBasePlugin::initializeDependencies(QString* errorString)
{
    Q_UNUSED(errorString)
    m_page = new CoreGui::DeferredConfigPage(ConfigPageCustomBuildConfigurations::description(),
                                             [] { return new ConfigPageCustomBuildConfigurations; });
    Core::CorvexaCoreApplication::objectManager()->registerObject(m_page);
    return true;
}

} // namespace BuildBase
