#include "xilinxmanager_p.h"

#include <FirmwareBase/firmwaredesignmanager.h>

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designproperty.h>
#include <structures/designstructuremanager.h>

#include <corvexagui/treenode.h>
#include <logging/logger.h>
#include <mimetypes/mimedatabase.h>

namespace Plugins {

namespace {

const char kArchitectureProperty[] = "Xilinx.Architecture";
const char kDeviceProperty[] = "Xilinx.Device";
const char kPackageProperty[] = "Xilinx.Package";
const char kSpeedProperty[] = "Xilinx.Speed";

QString partProperty(TervalonCore::Interfaces::IDesign* design, const char* name)
{
    if (!design)
        return QString();
    TervalonCore::DesignProperty* property = design->containsDesignProperty(QLatin1String(name));
    if (!property || !property->getCategoryString(QStringLiteral("::"), -1).contains(QLatin1String("Xilinx")))
        return QString();
    return property->value().toString();
}

QString defaultValue(const char* key, const char* fallback)
{
    const QSettings settings(XilinxSettings::localSettingsPath(), QSettings::IniFormat);
    return settings.value(XilinxSettings::iseGroup() + QLatin1Char('/') + QLatin1String(key), QLatin1String(fallback))
        .toString();
}

struct Group
{
    XilinxManager::XilinxPropertyType type;
    const char* category;
    const char* iseProcess;
};

// The step names are those of the ISE build steps: imported options are
// filed under them and grouped back by them.
const Group kGroups[] = {
    {XilinxManager::PropertiesDevice, "Device Settings", ""},
    {XilinxManager::PropertiesProject, "ISE Project Settings", ""},
    {XilinxManager::PropertiesSynthesis, "Synthesize (XST)", "Synthesize - XST"},
    {XilinxManager::PropertiesTranslate, "Translate", "Translate"},
    {XilinxManager::PropertiesMAP, "Map", "Map"},
    {XilinxManager::PropertiesPAR, "Place and Route", "Place & Route"},
    {XilinxManager::PropertiesBitgen, "Generate Programming File", "Generate Programming File"},
    {XilinxManager::PropertiesTrace, "Analyze Timing", "Generate Post-Place & Route Static Timing"},
};

} // namespace

void XilinxManager::addTargetDeviceToDesign(TervalonCore::Interfaces::IDesign* design, const QString& architecture,
                                            const QString& device, const QString& package, const QString& speed,
                                            const QString& target)
{
    if (!design)
        return;
    const Core::CorvexaCategory category(QStringList{QStringLiteral("Target Devices"), QStringLiteral("Xilinx"),
                                                     target.isEmpty() ? QStringLiteral("Default") : target});
    design->propertiesObserver()->startProcessingCycle();
    const QList<QPair<const char*, QString>> values{{kArchitectureProperty, architecture},
                                                    {kDeviceProperty, device},
                                                    {kPackageProperty, package},
                                                    {kSpeedProperty, speed}};
    for (const auto& value : values) {
        const QString name = QLatin1String(value.first);
        design->removeDesignProperty(name);
        if (value.second.isEmpty())
            continue;
        QString error;
        TervalonCore::DesignProperty* property =
            design->addDesignProperty(name, QVariant(value.second), &error, true, category);
        if (!property) {
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, error);
            continue;
        }
        property->setVendor(QStringLiteral("Xilinx"));
        property->propertyData().setIsReadOnly(true);
    }
    design->propertiesObserver()->endProcessingCycle(true);
}

QString XilinxManager::getXilinxArchitecture(TervalonCore::Interfaces::IDesign* design, const QString&) const
{
    return partProperty(design, kArchitectureProperty);
}

QString XilinxManager::getXilinxDevice(TervalonCore::Interfaces::IDesign* design, const QString&) const
{
    return partProperty(design, kDeviceProperty);
}

QString XilinxManager::getXilinxPackage(TervalonCore::Interfaces::IDesign* design, const QString&) const
{
    return partProperty(design, kPackageProperty);
}

QString XilinxManager::getXilinxSpeed(TervalonCore::Interfaces::IDesign* design, const QString&) const
{
    return partProperty(design, kSpeedProperty);
}

bool XilinxManager::partSetOnDesign(TervalonCore::Interfaces::IDesign* design, const QString& target) const
{
    return !getXilinxArchitecture(design, target).isEmpty() && !getXilinxDevice(design, target).isEmpty()
        && !getXilinxPackage(design, target).isEmpty() && !getXilinxSpeed(design, target).isEmpty();
}

QString XilinxManager::getXilinxPart(TervalonCore::Interfaces::IDesign* design, DeviceNameFormat format,
                                     const QString& target) const
{
    return formatPartName(format, getXilinxArchitecture(design, target), getXilinxDevice(design, target),
                          getXilinxPackage(design, target), getXilinxSpeed(design, target));
}

QString XilinxManager::formatPartName(DeviceNameFormat format, const QString& architecture, const QString& device,
                                      const QString& package, QString speed) const
{
    const QString full_speed = speed;
    if (speed.startsWith(QLatin1Char('-')))
        speed.remove(0, 1);
    const bool dp = !device.isEmpty() && !package.isEmpty();
    const bool dps = dp && !full_speed.isEmpty();
    const QString dash = QStringLiteral("-");
    switch (format) {
    case ArchitectureOnly:
        return architecture;
    case DeviceOnly:
        return device;
    case DevicePackage:
        return dp ? device + package : QString();
    case Device_Package:
        return dp ? device + dash + package : QString();
    case DeviceSpeed_Package:
        return dps ? device + speed + dash + package : QString();
    case DevicePackage_Speed:
        return dps ? device + package + dash + speed : QString();
    case Device_Speed_Package:
        return dps ? device + dash + speed + dash + package : QString();
    case Device_SpeedPackage:
        return dps ? device + dash + speed + package : QString();
    case FormatAutomatic:
        if (!device.isEmpty()) {
            if (!package.isEmpty())
                return formatPartName(full_speed.isEmpty() ? Device_Package : Device_Speed_Package, architecture,
                                      device, package, full_speed);
            return full_speed.isEmpty() ? device : QString();
        }
        return package.isEmpty() && full_speed.isEmpty() ? architecture : QString();
    case PackageOnly:
        return package;
    case SpeedOnly:
        return full_speed;
    }
    return QString();
}

QString XilinxManager::defaultArchitecture() const
{
    return defaultValue("default_architecture_name", "virtex6");
}

QString XilinxManager::defaultDevice() const
{
    return defaultValue("default_device_name", "xc6vcx130t");
}

QString XilinxManager::defaultPackage() const
{
    return defaultValue("default_package", "ff1156");
}

QString XilinxManager::defaultSpeed() const
{
    return defaultValue("default_speed", "-1");
}

QString XilinxManager::defaultPart(DeviceNameFormat format) const
{
    return formatPartName(format, defaultArchitecture(), defaultDevice(), defaultPackage(), defaultSpeed());
}

void XilinxManager::setDefaultPart(const QString& architecture, const QString& device, const QString& package,
                                   const QString& speed)
{
    QSettings settings(XilinxSettings::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(XilinxSettings::iseGroup());
    settings.setValue(QStringLiteral("default_architecture_name"), architecture);
    settings.setValue(QStringLiteral("default_device_name"), device);
    settings.setValue(QStringLiteral("default_package"), package);
    settings.setValue(QStringLiteral("default_speed"), speed);
    settings.endGroup();
}

bool XilinxManager::isValidTopLevelType(TervalonCore::Interfaces::IDesign* design) const
{
    if (!design)
        return false;
    using FDM = FirmwareBase::FirmwareDesignManager;
    const FDM::DesignTopLevelType type = FDM::instance()->findDesignTopLevelType(design);
    return type == FDM::TopLevelHdl || type == FDM::TopLevelNgc || type == FDM::TopLevelEdif;
}

bool XilinxManager::isCPLD(const QString& name) const
{
    for (const char* text : {"9500", "xbr", "xpla", "acr"}) {
        if (name.contains(QLatin1String(text), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool XilinxManager::isFPGA(const QString& name) const
{
    for (const char* text : {"virtex", "spartan", "kintex", "artix", "zynq"}) {
        if (name.contains(QLatin1String(text), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString XilinxManager::categoryForIseImplementationPropertyType(XilinxPropertyType type) const
{
    for (const Group& group : kGroups) {
        if (group.type == type)
            return QLatin1String(group.category);
    }
    return QString();
}

QString XilinxManager::iseCategoryForIseImplementationPropertyType(XilinxPropertyType type) const
{
    for (const Group& group : kGroups) {
        if (group.type == type)
            return QLatin1String(group.iseProcess);
    }
    return QString();
}

XilinxManager::XilinxPropertyType XilinxManager::iseImplementationPropertyTypeForCategory(
    const QString& category) const
{
    // The project group is looked for first, as the export writes it first.
    if (category == QLatin1String("ISE Project Settings"))
        return PropertiesProject;
    for (const Group& group : kGroups) {
        if (category == QLatin1String(group.category))
            return group.type;
    }
    return PropertiesNone;
}

QMap<TervalonCore::DesignProperty*, int> XilinxManager::iseImplementationOptions(
    QList<TervalonCore::DesignProperty*> properties, XilinxPropertyTypes types) const
{
    QStringList names;
    for (const Group& group : kGroups) {
        if (types.testFlag(group.type))
            names << QLatin1String(group.category);
    }
    QMap<TervalonCore::DesignProperty*, int> options;
    for (TervalonCore::DesignProperty* property : properties) {
        if (!property)
            continue;
        const Core::CorvexaCategory category = property->getCategory(-1);
        if (category.isEmpty())
            continue;
        const QString level = category.levelAt(category.levelCount() - 1);
        if (names.contains(level, Qt::CaseInsensitive))
            options.insert(property, iseImplementationPropertyTypeForCategory(level));
    }
    return options;
}

bool XilinxManager::isConstraintsFileInEnvironmentScope(const TervalonCore::DesignFile* file, EnvironmentScopes scope)
{
    if (!file)
        return false;
    const MimeTypes::MimeType type =
        TervalonCore::DesignStructureManager::instance()->mimeDatabase()->mimeTypeForFile(file->actualFilePath());
    if (!type.isValid())
        return false;
    if (scope.testFlag(ScopeIse) && type.name() == QLatin1String("application/vnd.xilinx.user_constraints_file"))
        return true;
    return scope.testFlag(ScopeVivado)
        && type.name() == QLatin1String("application/vnd.xilinx.vivado.xilinx_design_constraints");
}

bool XilinxManager::isSimulationOnlyFile(const TervalonCore::DesignFile* file)
{
    if (!file)
        return false;
    // ISE's own convention before the file types knew testbenches.
    if (file->baseName().endsWith(QLatin1String("_tb")) || file->completeSuffix() == QLatin1String("tf"))
        return true;
    return FirmwareBase::FirmwareDesignManager::isTestbench(file);
}

QList<TervalonCore::DesignFile*> XilinxManager::constraintFilesInDesign(
    TervalonCore::Interfaces::IDesign* design, EnvironmentScopes scope, int item_filter, const QString& filter,
    Qt::MatchFlags match_flags, CoreGui::TreeFileItem::PathDisplay path_display) const
{
    QList<TervalonCore::DesignFile*> files;
    if (!design)
        return files;
    const auto matched = design->matchFiles(filter, QString(), match_flags,
                                            TervalonCore::Interfaces::IDesign::ItemFilterParameters(item_filter),
                                            path_display);
    for (TervalonCore::DesignFile* file : matched) {
        if (isConstraintsFileInEnvironmentScope(file, scope))
            files << file;
    }
    return files;
}

} // namespace Plugins
