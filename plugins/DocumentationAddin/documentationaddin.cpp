/*
 * Publishes the design tab provider and the settings page in the shared object pool when the
 * plug-in is initialised. The pool is how the rest of the program finds them.
 */
#include "documentationaddin.h"

#include "documentationconfigpage.h"
#include "documentationtabprovider.h"

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

namespace Plugins {

DocumentationAddin::DocumentationAddin()
{
    setObjectName(QStringLiteral("Documentation Addin"));
}

bool DocumentationAddin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    m_tabProvider = new DocumentationTabProvider;
    pool->registerObject(m_tabProvider, Core::CorvexaCategory(QString()));
    // The description is handed over apart from the factory function, so the page can be listed
    // without building its widget.
    m_configPage = new CoreGui::DeferredConfigPage(DocumentationConfigPage::description(),
                                                   [] { return new DocumentationConfigPage; });
    pool->registerObject(m_configPage, Core::CorvexaCategory(QStringLiteral("GUI::Configuration Pages (IConfigPage)"),
                                                             QStringLiteral("::")));
    return true;
}

} // namespace Plugins
