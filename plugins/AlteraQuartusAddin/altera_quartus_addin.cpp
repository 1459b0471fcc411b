/*
 * Plugs Quartus support into the application by registering its objects with the shared object
 * pool and its two factories with the design manager. initialize() creates the parser, settings
 * page, extensions and property provider, and keeps a pointer to each in the private Data. The
 * accessors only hand those pointers back, so they return null until initialize() has run. A
 * separate dependency check reports whether the firmware base plugin is active.
 */
#include "altera_quartus_addin.h"

#include "altera_quartus_parser.h"
#include "alterabuildconfigurationtemplate.h"
#include "alteraextensions.h"
#include "alteraquartuspropertyprovider.h"
#include "alteraquartusresources.h"
#include "buildstepquartuscompileflow.h"
#include "configpagealteraquartus.h"

#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/factoryitemid.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/deferredconfigpage.h>
#include <extensionsystem/extensionsystemcore.h>

namespace Plugins {

// Holds plain pointers that own nothing: deleting this struct leaves the objects they point to
// alive.
struct Altera_Quartus_Addin::Data
{
    Altera_Quartus_Parser* parser = nullptr;
    CoreGui::DeferredConfigPage* page = nullptr;
    AlteraExtensions* extensions = nullptr;
    AlteraQuartusPropertyProvider* properties = nullptr;
};

Altera_Quartus_Addin::Altera_Quartus_Addin(QObject* parent)
    : d(new Data)
{
    setParent(parent);
    setObjectName(pluginName());
}

Altera_Quartus_Addin::~Altera_Quartus_Addin()
{
    // Frees the struct alone. The registered objects must not be deleted here, as the pool still
    // holds them.
    delete d;
}

bool Altera_Quartus_Addin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    initAlteraQuartusResources();
    // The object pool keeps these for the life of the process.
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    d->parser = new Altera_Quartus_Parser;
    pool->registerObject(d->parser, Core::CorvexaCategory(QString()));
    // Built when the settings window first shows it: the shell never does.
    d->page = new CoreGui::DeferredConfigPage(ConfigPageAlteraQuartus::description(),
                                              [] { return new ConfigPageAlteraQuartus; });
    // The pool gets the deferred wrapper, and settingsPage() returns that same wrapper rather than
    // a ConfigPageAlteraQuartus.
    pool->registerObject(d->page, Core::CorvexaCategory(QString()));
    d->extensions = new AlteraExtensions;
    pool->registerObject(d->extensions, Core::CorvexaCategory(QString()));
    d->properties = new AlteraQuartusPropertyProvider;
    pool->registerObject(d->properties, Core::CorvexaCategory(QString()));
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    // Each factory is registered under the tag from its class's own static info, so the key
    // follows the class if the tag changes.
    designs->registerFactoryInterface(
        &AlteraBuildConfigurationTemplate::factory,
        Core::FactoryItemID(AlteraBuildConfigurationTemplate::staticInstanceFactoryInfo().factoryTag()));
    designs->registerFactoryInterface(
        &BuildStepQuartusCompileFlow::factory,
        Core::FactoryItemID(BuildStepQuartusCompileFlow::staticInstanceFactoryInfo().factoryTag()));
    return true;
}

bool Altera_Quartus_Addin::initializeDependencies(QString* errorString)
{
    // Compared as a whole string with the active plugins' names, so it must change together with
    // that plugin's name.
    const QString dependency = QStringLiteral("Firmware Base Plugin");
    if (ExtensionSystem::ExtensionSystemCore::instance()->activePlugins().contains(dependency))
        return true;
    const QString message = QStringLiteral("Failed to find \"%1\" plugin dependency.").arg(dependency);
    if (errorString) {
        // Keeps text already in the string: "A" becomes "A", a line break, then this message. A
        // null errorString is allowed and still yields false.
        if (!errorString->isEmpty())
            errorString->append(QLatin1Char('\n'));
        errorString->append(message);
    }
    return false;
}

void Altera_Quartus_Addin::finalize() {}

Altera_Quartus_Parser* Altera_Quartus_Addin::parser() const
{
    return d->parser;
}

CoreGui::DeferredConfigPage* Altera_Quartus_Addin::settingsPage() const
{
    return d->page;
}

AlteraExtensions* Altera_Quartus_Addin::extensions() const
{
    return d->extensions;
}

} // namespace Plugins
