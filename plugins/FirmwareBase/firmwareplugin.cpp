/*
 * Hooks firmware design support into the program in two steps. initialize() brings up the built-in
 * resources and the help, fills the shared object pool, tells the design and structure managers
 * about firmware designs, and ends with the side widget and the structure check;
 * initializeDependencies() starts the firmware design manager. Two pieces of work are left to
 * signals: the side widget gets its folder when its factory reports a new widget, and the
 * structure check waits if the structures are not read yet.
 */
#include "firmwareplugin.h"

#include "configpagefirmwaredesigns.h"
#include "firmwarebasepropertyprovider.h"
#include "firmwaredesign.h"
#include "firmwaredesignmanager.h"
#include "firmwaredesignviewextensions.h"

#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/factoryitemid.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/deferredconfigpage.h>
#include <corvexagui/helpmanager.h>
#include <corvexagui/sideviewerwidgetfactory.h>
#include <corvexagui/sidewidgetfilesystem.h>
#include <logging/logger.h>

#include <QFile>
#include <QSettings>

// Stands outside the namespace because Q_INIT_RESOURCE declares an external function, which inside
// a namespace would be looked up under the wrong name and fail to link.
static void initFirmwareBaseResources()
{
    Q_INIT_RESOURCE(firmwarebase);
}

namespace FirmwareBase {

namespace {

// Serves as the factory's label, the tail of the settings key and the label the new-widget handler
// compares with, so a change here also drops the stored setting.
const char kSideWidget[] = "Firmware Repository";
const int kDesignsMode = 101;

} // namespace

struct FirmwarePlugin::Data
{
    // Built when the settings window first shows it.
    CoreGui::DeferredConfigPage* page = nullptr;
    FirmwareDesignViewExtensions* viewExtensions = nullptr;
    FirmwareBasePropertyProvider* propertyProvider = nullptr;
};

FirmwarePlugin::FirmwarePlugin()
    : d(new Data)
{
    setObjectName(pluginName());
}

FirmwarePlugin::~FirmwarePlugin()
{
    // The page is null if initialize() never ran, which delete accepts. It has to go before d,
    // which holds the pointer to it.
    delete d->page;
    delete d;
}

bool FirmwarePlugin::initialize(QString* errorString)
{
    // Comes before registerHelp(), which looks for a ":/" path and quietly registers nothing when
    // that path does not exist.
    initFirmwareBaseResources();
    registerHelp();
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    CoreGui::DeferredConfigPage::Description page;
    page.title = tr("Firmware Designs");
    page.category = Core::CorvexaCategory(QString());
    page.iconPath = QStringLiteral(":/icons/chip_48x48.png");
    d->page = new CoreGui::DeferredConfigPage(page, [] { return new ConfigPageFirmwareDesigns; });
    pool->registerObject(d->page,
                         Core::CorvexaCategory(QStringLiteral("GUI::Configuration Pages (IConfigPage)"), QStringLiteral("::")));

    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    // The factory's tag and the design type come from the same factory info, so the two
    // registrations cannot drift apart.
    designs->registerFactoryInterface(&FirmwareDesign::factory,
                                      Core::FactoryItemID(FirmwareDesign::staticInstanceFactoryInfo().factoryTag()));
    designs->registerDesignType(FirmwareDesign::staticInstanceFactoryInfo());
    d->propertyProvider = new FirmwareBasePropertyProvider;
    pool->registerObject(d->propertyProvider, Core::CorvexaCategory(QString()));
    TervalonCore::DesignStructureManager::instance()->markDesignStructureWithNameAsCore(
        FirmwareDesignManager::hdlDesignStructureName());
    d->viewExtensions = new FirmwareDesignViewExtensions;
    pool->registerObject(d->viewExtensions, Core::CorvexaCategory(QString()));
    offerSideWidget();
    checkCoreStructure(errorString);
    return true;
}

QString FirmwarePlugin::helpCollection()
{
    return QStringLiteral(":/docs/FirmwareManagement.qch");
}

void FirmwarePlugin::registerHelp()
{
    // The program opens the help collection once every plug-in is loaded.
    if (QFile::exists(helpCollection()))
        CoreGui::CorvexaApplication::helpManager()->registerFile(helpCollection(), false);
}

// Yields "Designs/Environment/SideWidgets/Plugins/Firmware Base Plugin.Firmware Repository"; the
// dot before the widget's name is part of the last key segment.
QString FirmwarePlugin::sideWidgetSettingsKey()
{
    return QStringLiteral("Designs/Environment/SideWidgets/Plugins/Firmware Base Plugin.") + QLatin1String(kSideWidget);
}

void FirmwarePlugin::offerSideWidget()
{
    const QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    // A missing key counts as "Unchecked": startup stays empty and the widget is offered but not
    // opened. "Checked" makes startup equal to modes, and another value returns before a factory
    // is made.
    const QString activity = settings.value(sideWidgetSettingsKey(), QStringLiteral("Unchecked")).toString();
    const QList<int> modes{kDesignsMode};
    QList<int> startup;
    if (activity == QLatin1String("Checked"))
        startup = modes;
    else if (activity != QLatin1String("Unchecked"))
        return;
    CoreGui::SideViewerWidgetFactory* factory =
        CoreGui::SideViewerWidgetFactory::fileSystemFactory(QLatin1String(kSideWidget), modes, startup);
    factory->setProperty("cvx.core.ObjectOrigin", pluginName());
    // Connected before the factory enters the pool, so the handler is in place by the time others
    // can find the factory there.
    connect(factory, &CoreGui::SideViewerWidgetFactory::newWidgetCreated, this,
            &FirmwarePlugin::handleNewFileSystemWidget);
    Core::CorvexaCoreApplication::objectManager()->registerObject(factory, Core::CorvexaCategory(QString()));
}

void FirmwarePlugin::handleNewFileSystemWidget(QWidget* widget, const QString& label)
{
    // The cast gives null for another kind of widget, and the label test keeps the path off file
    // system widgets with a different label.
    auto* browser = qobject_cast<CoreGui::SideWidgetFileSystem*>(widget);
    if (browser && label == QLatin1String(kSideWidget))
        browser->setPath(FirmwareDesignManager::instance()->pathFirmwareRepository());
}

bool FirmwarePlugin::initializeDependencies(QString* errorString)
{
    Q_UNUSED(errorString)
    FirmwareDesignManager::instance()->initialize();
    return true;
}

void FirmwarePlugin::finalize()
{
}

QString FirmwarePlugin::missingStructureMessage()
{
    return QStringLiteral("File design structure \"%1\" was not found. Firmware design management plugins depends on "
                          "this design structure.")
        .arg(FirmwareDesignManager::hdlDesignStructureName());
}

// If the structures are read already, the message joins errorString, on a new line when it holds
// text. Otherwise the check runs on the manager's signal and writes to the log, because
// errorString belongs to the caller and may be gone by then.
void FirmwarePlugin::checkCoreStructure(QString* errorString)
{
    TervalonCore::DesignStructureManager* structures = TervalonCore::DesignStructureManager::instance();
    // Captures the manager by value, since the copy held by the connection outlives this call.
    const auto missing = [structures] {
        return !structures->designStructureNames().contains(FirmwareDesignManager::hdlDesignStructureName(),
                                                            Qt::CaseSensitive);
    };
    if (structures->isInitialized()) {
        if (missing() && errorString)
            *errorString += (errorString->isEmpty() ? QString() : QStringLiteral("\n")) + missingStructureMessage();
        return;
    }
    // With this as context, Qt drops the connection when the plug-in object is destroyed.
    connect(structures, &TervalonCore::DesignStructureManager::initializationCompleted, this, [missing] {
        if (missing())
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, missingStructureMessage());
    });
}

} // namespace FirmwareBase
