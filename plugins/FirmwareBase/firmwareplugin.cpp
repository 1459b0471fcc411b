#include "firmwareplugin.h"

#include "firmwaredesign.h"
#include "firmwaredesignmanager.h"

#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/factoryitemid.h>
#include <logging/logger.h>

static void initFirmwareBaseResources()
{
    Q_INIT_RESOURCE(firmwarebase);
}

namespace FirmwareBase {

struct FirmwarePlugin::Data
{
};

FirmwarePlugin::FirmwarePlugin()
    : d(new Data)
{
    setObjectName(pluginName());
}

FirmwarePlugin::~FirmwarePlugin()
{
    delete d;
}

bool FirmwarePlugin::initialize(QString* errorString)
{
    initFirmwareBaseResources();
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    designs->registerFactoryInterface(&FirmwareDesign::factory,
                                      Core::FactoryItemID(FirmwareDesign::staticInstanceFactoryInfo().factoryTag()));
    designs->registerDesignType(FirmwareDesign::staticInstanceFactoryInfo());
    TervalonCore::DesignStructureManager::instance()->markDesignStructureWithNameAsCore(
        FirmwareDesignManager::hdlDesignStructureName());
    checkCoreStructure(errorString);
    return true;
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

void FirmwarePlugin::checkCoreStructure(QString* errorString)
{
    TervalonCore::DesignStructureManager* structures = TervalonCore::DesignStructureManager::instance();
    const auto missing = [structures] {
        return !structures->designStructureNames().contains(FirmwareDesignManager::hdlDesignStructureName(),
                                                            Qt::CaseSensitive);
    };
    if (structures->isInitialized()) {
        if (missing() && errorString)
            *errorString += (errorString->isEmpty() ? QString() : QStringLiteral("\n")) + missingStructureMessage();
        return;
    }
    connect(structures, &TervalonCore::DesignStructureManager::initializationCompleted, this, [missing] {
        if (missing())
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, missingStructureMessage());
    });
}

QString FirmwarePlugin::pluginName() const
{
    return QStringLiteral("Firmware Base Plugin");
}

QString FirmwarePlugin::pluginVersion() const
{
    return QStringLiteral("2.2.0");
}

Core::CorvexaCategory FirmwarePlugin::pluginCategory() const
{
    return Core::CorvexaCategory(QStringList{QStringLiteral("Firmware Management")});
}

Core::VersionInformation FirmwarePlugin::pluginVersionInformation() const
{
    const Core::VersionNumber version(2, 2, 0);
    return Core::VersionInformation(version, {version});
}

QString FirmwarePlugin::pluginPublisher() const
{
    return QStringLiteral("Ostrel");
}

QString FirmwarePlugin::pluginPublisherWebsite() const
{
    return QStringLiteral("https://www.ostrel.example");
}

QString FirmwarePlugin::pluginPublisherContact() const
{
    return QStringLiteral("support@ostrel.example");
}

QString FirmwarePlugin::pluginDescription() const
{
    return tr("Adds the core firmware management capabilities to the application.");
}

QString FirmwarePlugin::pluginCopyright() const
{
    return tr("Copyright") + QStringLiteral(" 2010-2026 Ostrel");
}

} // namespace FirmwareBase
