#include "latexaddin.h"

#include "buildstepbibtex.h"
#include "latexaddinpropertyprovider.h"
#include "latexdesign.h"
#include "latexdesignmanager.h"
#include "latexextensions.h"

#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/factoryitemid.h>
#include <corvexacore/objectmanager.h>
#include <logging/logger.h>

#include <QCoreApplication>

namespace Latex {

struct LatexAddin::Data
{
    LatexExtensions* extensions = nullptr;
    LatexAddinPropertyProvider* propertyProvider = nullptr;
};

LatexAddin::LatexAddin()
    : d(new Data)
{
    setObjectName(pluginName());
}

LatexAddin::~LatexAddin()
{
    delete d;
}

bool LatexAddin::initialize(QString* errorString)
{
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    designs->registerFactoryInterface(&LatexDesign::factory,
                                      Core::FactoryItemID(LatexDesign::staticInstanceFactoryInfo().factoryTag()));
    designs->registerDesignType(LatexDesign::staticInstanceFactoryInfo());
    designs->registerFactoryInterface(
        &BuildStepBibtex::factory,
        Core::FactoryItemID(BuildStepBibtex::staticInstanceFactoryInfo().factoryTag(), Core::CorvexaCategory(QString())));
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    d->propertyProvider = new LatexAddinPropertyProvider;
    pool->registerObject(d->propertyProvider, Core::CorvexaCategory(QString()));
    TervalonCore::DesignStructureManager::instance()->markDesignStructureWithNameAsCore(LatexDesign::typeName());
    d->extensions = new LatexExtensions;
    pool->registerObject(d->extensions, Core::CorvexaCategory(QString()));
    checkCoreStructure(errorString);
    return true;
}

bool LatexAddin::initializeDependencies(QString* errorString)
{
    Q_UNUSED(errorString)
    LatexDesignManager::instance()->initialize();
    return true;
}

void LatexAddin::finalize()
{
}

QString LatexAddin::missingStructureMessage()
{
    return QStringLiteral("File design structure \"%1\" was not found. Latex design management plugins depends on "
                          "this design structure.")
        .arg(LatexDesign::typeName());
}

void LatexAddin::checkCoreStructure(QString* errorString)
{
    TervalonCore::DesignStructureManager* structures = TervalonCore::DesignStructureManager::instance();
    const auto missing = [structures] {
        return !structures->designStructureNames().contains(LatexDesign::typeName(), Qt::CaseSensitive);
    };
    if (structures->isInitialized()) {
        if (missing() && errorString)
            *errorString += (errorString->isEmpty() ? QString() : QStringLiteral("\n")) + missingStructureMessage();
        return;
    }
    // On a normal start the plug-ins come before the session's structures.
    connect(structures, &TervalonCore::DesignStructureManager::initializationCompleted, this, [missing] {
        if (missing())
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, missingStructureMessage());
    });
}

} // namespace Latex
