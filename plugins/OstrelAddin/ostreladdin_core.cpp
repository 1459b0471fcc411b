#include "ostreladdin_core.h"

#include "braskfcfgenerator.h"
#include "ostrel_archiveconfigextension.h"
#include "ostrel_filetypeextensions.h"
#include "ostrel_propertyprovider.h"

#include <manager/designmanager.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>

#include <QAction>

static void initOstrelResources()
{
    Q_INIT_RESOURCE(ostreladdin);
}

namespace OstrelAddin {

// The service objects and the Tools window live for the rest of the process:
// the object pool and the menu hold them.
struct OstrelAddin_Core::Data
{
    Ostrel_ArchiveConfigExtension* archiveExtension = nullptr;
    Ostrel_FileTypeExtensions* fileTypeExtensions = nullptr;
    BraskFcfGenerator* fcfGenerator = nullptr;
    Ostrel_PropertyProvider* propertyProvider = nullptr;
};

OstrelAddin_Core::OstrelAddin_Core()
    : d(new Data)
{
    setObjectName(QStringLiteral("Ostrel Harl Plugin"));
}

OstrelAddin_Core::~OstrelAddin_Core()
{
    delete d;
}

bool OstrelAddin_Core::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    initOstrelResources();
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    // The archive type is a page of the archive dialog, which a command-line
    // run never shows: the shell builds no form for it.
    if (TervalonCore::DesignManager::instance()->executionStyle() != TervalonCore::DesignManager::CommandLineExecution) {
        d->archiveExtension = new Ostrel_ArchiveConfigExtension;
        pool->registerObject(d->archiveExtension, Core::CorvexaCategory(QString()));
    }
    d->fileTypeExtensions = new Ostrel_FileTypeExtensions;
    pool->registerObject(d->fileTypeExtensions, Core::CorvexaCategory(QString()));
    d->propertyProvider = new Ostrel_PropertyProvider;
    pool->registerObject(d->propertyProvider, Core::CorvexaCategory(QString()));

    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    if (!actions)
        return true;
    const QList<int> standard{
        Core::CorvexaCoreApplication::contextManager()->contextID(QStringLiteral("cvx.def.Context.Standard"))};
    // The main window's Tools menu.
    CoreGui::ActionContainer* tools = actions->createMenu(QStringLiteral("&Tools"));
    CoreGui::Command* command = actions->registerActionPlaceHolder(
        QStringLiteral("Tools.FcfGenerator"), tr("Brask FCF Generator"), QKeySequence(), standard, QIcon());
    connect(command->action(), &QAction::triggered, this, &OstrelAddin_Core::showFcfGenerator);
    tools->addAction(command);
    tools->addSeparator();
    return true;
}

bool OstrelAddin_Core::initializeDependencies(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

void OstrelAddin_Core::finalize()
{
}

// One window serves every trigger; closing it only hides it.
void OstrelAddin_Core::showFcfGenerator()
{
    if (!d->fcfGenerator) {
        d->fcfGenerator = new BraskFcfGenerator;
        d->fcfGenerator->setAttribute(Qt::WA_QuitOnClose, false);
    }
    d->fcfGenerator->show();
    d->fcfGenerator->raise();
    d->fcfGenerator->setFocus(Qt::OtherFocusReason);
}

} // namespace OstrelAddin
