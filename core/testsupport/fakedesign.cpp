#include "fakedesign.h"

#include <QDir>
#include <QFileInfo>

using namespace TervalonCore;

namespace TestSupport {

FakeDesign::FakeDesign(QObject* parent)
    : QObject(parent)
{
}

FakeDesign::~FakeDesign() = default;

bool FakeDesign::saveDesign(QString* error_msg)
{
    if (error_msg)
        *error_msg = saveFails ? saveError : QString();
    if (saveFails)
        return false;
    modified = false;
    return true;
}

bool FakeDesign::designFileExists() const
{
    return !designFile.isEmpty() && QFileInfo(designFile).isFile();
}

QString FakeDesign::designId(const QString& separator) const
{
    return QStringList{vendor, library, designName(), versionString(QStringLiteral("."))}.join(separator).toLower();
}

QString FakeDesign::temporaryFolderPath() const
{
    return workingFolder_ + QDir::separator() + QStringLiteral("temp");
}

QString FakeDesign::workingFolderName() const
{
    return workingFolder_.isEmpty() ? QString() : QFileInfo(workingFolder_).fileName();
}

bool FakeDesign::workingFolderPathExists() const
{
    return !workingFolder_.isEmpty() && QFileInfo(workingFolder_).isDir();
}

bool FakeDesign::setWorkingFolderPath(const QString& path, bool, ExistingFolderHandling, bool, bool,
                                      Core::Interfaces::ITask*)
{
    if (path == workingFolder_)
        return true;
    workingFolder_ = path;
    emit workingFolderPathChanged(path);
    return true;
}

DesignFile* FakeDesign::addDesignFile(DesignFile* file, QString*, bool, const QString&, bool)
{
    if (!file || files.contains(file))
        return nullptr;
    files.append(file);
    return file;
}

void FakeDesign::toggleFileActivity(DesignFile* file, bool* defined)
{
    setFileActivity(file, !getFileActivity(file), defined);
}

void FakeDesign::setFileActivity(DesignFile* file, bool active, bool* defined)
{
    if (defined)
        *defined = file != nullptr;
    if (file)
        fileActivity.insert(file, active);
}

bool FakeDesign::getFileActivity(const DesignFile* file, bool* defined) const
{
    if (defined)
        *defined = fileActivity.contains(file);
    return fileActivity.value(file, false);
}

DesignFolder* FakeDesign::addDesignFolder(DesignFolder* folder, QString*, bool, const QString&, bool active, bool,
                                          bool)
{
    if (!folder || folders.contains(folder))
        return nullptr;
    folders.append(folder);
    folderActivity.insert(folder, active);
    return folder;
}

QList<DesignFolder*> FakeDesign::activeDesignFolders() const
{
    QList<DesignFolder*> result;
    for (DesignFolder* folder : folders)
        if (getFolderActivity(folder))
            result.append(folder);
    return result;
}

QList<DesignFolder*> FakeDesign::inactiveDesignFolders() const
{
    QList<DesignFolder*> result;
    for (DesignFolder* folder : folders)
        if (!getFolderActivity(folder))
            result.append(folder);
    return result;
}

void FakeDesign::toggleFolderActivity(DesignFolder* folder)
{
    setFolderActivity(folder, !getFolderActivity(folder));
}

void FakeDesign::setFolderActivity(DesignFolder* folder, bool active)
{
    if (folder)
        folderActivity.insert(folder, active);
}

bool FakeDesign::getFolderActivity(const DesignFolder* folder) const
{
    return folderActivity.value(folder, true);
}

DesignProperty* FakeDesign::addDesignProperty(const QString& property_name, QVariant value, QString* error_msg,
                                              bool, const Core::CorvexaCategory&)
{
    // Only the value is kept: there is no property object to return.
    if (!propertyValues.contains(property_name))
        propertyValues.insert(property_name, value);
    else if (error_msg)
        *error_msg = QStringLiteral("A property with the name \"%1\" already exists.").arg(property_name);
    return nullptr;
}

DesignProperty* FakeDesign::addDesignProperty(DesignProperty* property, QString*, bool, const Core::CorvexaCategory&)
{
    if (!property || properties.contains(property))
        return nullptr;
    properties.append(property);
    return property;
}

bool FakeDesign::setDesignPropertyValue(const QString& property_name, QVariant value, bool, bool,
                                        Core::CorvexaCategory)
{
    const QVariant old_value = propertyValues.value(property_name);
    propertyValues.insert(property_name, value);
    if (old_value != value)
        emit designPropertyValueChanged(property_name, value, old_value);
    return true;
}

bool FakeDesign::addBuildConfiguration(BuildConfiguration* configuration, QString*, const Core::CorvexaCategory&)
{
    if (!configuration || configurations.contains(configuration))
        return false;
    configurations.append(configuration);
    if (!activeConfiguration)
        activeConfiguration = configuration;
    return true;
}

void FakeDesign::endProcessingCycle(bool)
{
    if (processingCycleDepth > 0)
        --processingCycleDepth;
    ++processingCyclesEnded;
}

QString FakeDesign::versionString(const QString& separator) const
{
    return QString::number(major) + separator + QStringLiteral("%1").arg(minor, 3, 10, QLatin1Char('0'));
}

bool FakeDesign::setDesignStructureID(const QString& id)
{
    structureId = id;
    return structure != nullptr;
}

DesignIdParameters FakeDesign::designIdParameters() const
{
    DesignIdParameters parameters(designTypeName(), designStructureID(), designStructureOriginID());
    parameters.designFilePath = designFilePath();
    parameters.workingFolderPath = workingFolderPath();
    parameters.vendor = designVendor();
    parameters.library = designLibrary();
    parameters.name = designName();
    parameters.version = versionString(QStringLiteral("."));
    return parameters;
}

void FakeDesign::setModificationState(bool new_state, NotificationTargets notification_targets, bool)
{
    modified = new_state;
    if (notification_targets & NotifyListeners)
        emit modificationStateChanged(new_state);
}

} // namespace TestSupport
