#include "subversionaddin.h"

#include "configpagesubversion.h"
#include "subversion_parsers.h"
#include "subversionvcs.h"

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

namespace Plugins {

SubversionAddin::SubversionAddin()
{
    setObjectName(QStringLiteral("Subversion Integration"));
}

bool SubversionAddin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    m_page = new CoreGui::DeferredConfigPage(ConfigPageSubversion::description(),
                                             [] { return new ConfigPageSubversion; });
    pool->registerObject(m_page, Core::CorvexaCategory(QString()));
    m_vcs = new SubversionVcs;
    pool->registerObject(m_vcs, Core::CorvexaCategory(QString()));
    m_parsers = new Subversion_Parsers(m_vcs);
    pool->registerObject(m_parsers, Core::CorvexaCategory(QString()));
    return true;
}

} // namespace Plugins
