#include "altera_quartus_manager.h"

#include "alteraquartusresources.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/toolenvironments.h>

#include <interfaces/idesign.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/corvexaprocess.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/taskmanagergui.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QtDebug>

using TervalonCore::DesignProperty;
using TervalonCore::Interfaces::IDesign;

namespace Plugins {

namespace {

Altera_Quartus_Manager* s_instance = nullptr;

const char kEnvironments[] = "environments";
const char kActive[] = "active_environment";
const char kDefaultDevice[] = "default_device_name";
const char kDefaultFamily[] = "default_architecture_name";
const char kFamilyProperty[] = "Altera.Family";
const char kDeviceProperty[] = "Altera.Device";

QString settingsPath()
{
    return TervalonCore::DesignManager::instance()->localSettingsPath();
}

QVariant readSetting(const char* key, const QVariant& fallback = QVariant())
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup(Altera_Quartus_Manager::settingsGroup());
    return settings.value(QLatin1String(key), fallback);
}

void writeSetting(const char* key, const QVariant& value)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup(Altera_Quartus_Manager::settingsGroup());
    settings.setValue(QLatin1String(key), value);
}

void logError(const QString& message, Core::Interfaces::ITask* task)
{
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, message);
    if (task)
        task->logError(message);
}

// The version is the word after "Version": "Quartus II Version 9.1 Build 222" gives 9.1.
bool versionFromLine(const QString& line, QString* version)
{
    const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < words.size(); ++i) {
        if (words.at(i).compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0) {
            *version = words.at(i + 1);
            return true;
        }
    }
    return false;
}

QStringList readListFile(QFile* file)
{
    QStringList names;
    const QStringList pieces = QString::fromUtf8(file->readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces)
        names << piece.simplified();
    names.sort();
    return names;
}

} // namespace

Altera_Quartus_Manager* Altera_Quartus_Manager::instance()
{
    static QMutex mutex;
    if (!s_instance) {
        QMutexLocker lock(&mutex);
        if (!s_instance)
            s_instance = new Altera_Quartus_Manager;
    }
    return s_instance;
}

Altera_Quartus_Manager::Altera_Quartus_Manager()
{
    initAlteraQuartusResources();
}

Altera_Quartus_Manager::~Altera_Quartus_Manager() = default;

QString Altera_Quartus_Manager::fileNamePart(const QString& text)
{
    QString part = text;
    part.replace(QLatin1Char('/'), QLatin1Char('_'));
    part.replace(QLatin1Char('\\'), QLatin1Char('_'));
    part.replace(QChar(0), QLatin1Char('_'));
    if (part.startsWith(QLatin1Char('.')))
        part.prepend(QLatin1Char('_'));
    return part;
}

QString Altera_Quartus_Manager::alteraSessionFolder()
{
    return CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/session/altera");
}

QString Altera_Quartus_Manager::pathQuartusSession() const
{
    return qEnvironmentVariable("QUARTUS_ROOTDIR");
}

QMap<QString, QString> Altera_Quartus_Manager::environmentMap(bool with_empty_session) const
{
    QMap<QString, QString> map;
    const QVariantMap stored = readSetting(kEnvironments).toMap();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        map.insert(it.key(), it.value().toString());
    const QString session = pathQuartusSession();
    if (with_empty_session || !session.isEmpty())
        map.insert(inPathEnvironmentName(), session);
    return map;
}

QStringList Altera_Quartus_Manager::environments(bool include_session) const
{
    QMap<QString, QString> map = environmentMap(false);
    if (!include_session || pathQuartusSession().isEmpty())
        map.remove(inPathEnvironmentName());
    if (include_session && !pathQuartusSession().isEmpty())
        map.insert(inPathEnvironmentName(), pathQuartusSession());
    if (!include_session) {
        // A stored entry of that name is the settings' own.
        const QVariantMap stored = readSetting(kEnvironments).toMap();
        if (stored.contains(inPathEnvironmentName()))
            map.insert(inPathEnvironmentName(), stored.value(inPathEnvironmentName()).toString());
    }
    return map.keys();
}

void Altera_Quartus_Manager::setActiveEnvironmentName(const QString& name)
{
    if (!environments(true).contains(name)) {
        qDebug().noquote() << QStringLiteral("Can't set active Quartus environment to \"%1\". This environment does "
                                             "not exists in your set of environments.")
                                  .arg(name);
        return;
    }
    writeSetting(kActive, name);
    emit activeEnvironmentChanged(name);
}

QString Altera_Quartus_Manager::activeEnvironmentName() const
{
    const QStringList names = environments(true);
    if (names.size() == 1)
        return names.first();
    return readSetting(kActive).toString();
}

QString Altera_Quartus_Manager::storedActiveEnvironmentName() const
{
    return FirmwareBase::ToolEnvironments::storedActiveName(
        settingsGroup(), QLatin1String(kActive));
}

void Altera_Quartus_Manager::restoreStoredActiveEnvironmentName(const QString& stored)
{
    if (FirmwareBase::ToolEnvironments::restoreActiveName(
            settingsGroup(), QLatin1String(kActive), stored))
        emit activeEnvironmentChanged(activeEnvironmentName());
}

QString Altera_Quartus_Manager::activeEnvironmentPath() const
{
    const QMap<QString, QString> map = environmentMap(true);
    const QString name = activeEnvironmentName();
    return map.contains(name) ? map.value(name) : invalidActiveEnvironment();
}

QString Altera_Quartus_Manager::pathForEnvironment(const QString& name) const
{
    const QMap<QString, QString> map = environmentMap(true);
    return map.contains(name) ? map.value(name) : unknownEnvironment();
}

QString Altera_Quartus_Manager::findExePathForEnvironment(const QString& name, int system_type) const
{
    const QString path = pathForEnvironment(name);
    // An environment without a folder (the session's own when
    // QUARTUS_ROOTDIR is not set) has no programs: probing it would start
    // "/bin/quartus_sh".
    if (path == unknownEnvironment() || path.isEmpty())
        return unknownEnvironment();
    switch (system_type) {
    case SystemNone:
    case SystemWin32:
    case SystemWin64:
    case SystemLinux32:
    case SystemLinux64:
        return path + QDir::separator() + QStringLiteral("bin") + QDir::separator();
    default:
        return unknownEnvironment();
    }
}

bool Altera_Quartus_Manager::isConfigured() const
{
    return !environments(true).isEmpty();
}

QString Altera_Quartus_Manager::versionForEnvironment(const QString& name) const
{
    if (!isConfigured())
        return unknownVersion();
    if (m_versionCache.contains(name))
        return m_versionCache.value(name);
    const QString exe_folder = findExePathForEnvironment(name, SystemNone);
    if (exe_folder == unknownEnvironment())
        return unknownVersion();
    if (!m_versionTask) {
        m_versionTask = new Core::CorvexaProcess(QStringLiteral("Getting Quartus Version"), true, true);
        m_versionTask->setTaskType(Core::Interfaces::ITask::TaskGlobal);
        CoreGui::TaskManagerGui::instance()->assignLoggerEngineToTask(m_versionTask, 3);
        m_versionTask->setClearLogOnStart(false);
        Core::CorvexaCoreApplication::objectManager()->registerObject(m_versionTask, Core::CorvexaCategory(QString()));
    }
    Core::CorvexaProcess* task = m_versionTask;
    task->setDisplayName(QStringLiteral("Getting Quartus Version (%1)").arg(name));
    // A fresh session has no folder for the dump yet.
    QDir().mkpath(alteraSessionFolder());
    const QString dump = alteraSessionFolder() + QDir::separator() + QStringLiteral("version_dump_")
        + fileNamePart(name) + QStringLiteral(".txt");
    task->process()->setStandardOutputFile(dump, QIODevice::Truncate);
    task->process()->setWorkingDirectory(exe_folder);
    const QString program = exe_folder + QStringLiteral("quartus_sh");
    const auto fail = [task](const QString& message) {
        logError(message, task);
        if (task->state() == Core::Interfaces::ITask::TaskBusy)
            task->completeTask(Core::Interfaces::ITask::TaskSuccessful);
        return unknownVersion();
    };
    if (!task->startProcess(program, QStringList(), QIODevice::ReadWrite, 30000))
        return fail(QStringLiteral("Failed to launch quartus_sh in the specified Quartus environment: ") + program);
    task->waitForDone(-1, QEventLoop::AllEvents);
    if (!QFileInfo::exists(dump))
        return fail(QStringLiteral("Cannot find the version dump file needed to determine the version for Quartus "
                                   "environment \"%1\". This file does not exist where its expected at: %2")
                        .arg(name, dump));
    QFile file(dump);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Failed to open Quartus version dump file at: ") + dump);
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        if (!line.contains(QLatin1String("Version"), Qt::CaseInsensitive))
            continue;
        QString version;
        if (!versionFromLine(line, &version))
            return fail(QStringLiteral("The contents of the Quartus version dump file is in an unknown format. File "
                                       "at: ")
                        + dump);
        m_versionCache.insert(name, version);
        return version;
    }
    return unknownVersion();
}

QStringList Altera_Quartus_Manager::allEnvironmentVersions() const
{
    QStringList versions;
    for (const QString& name : environments(true))
        versions << versionForEnvironment(name);
    return versions;
}

QString Altera_Quartus_Manager::findEnvironmentForQuartusVersion(const QString& version, bool* found) const
{
    for (const QString& name : environments(true)) {
        if (versionForEnvironment(name) == version) {
            if (found)
                *found = true;
            return name;
        }
    }
    if (found)
        *found = false;
    return activeEnvironmentName();
}

QString Altera_Quartus_Manager::activeEnvironmentVersion() const
{
    return versionForEnvironment(activeEnvironmentName());
}

void Altera_Quartus_Manager::clearEnvironmentVersionHistory()
{
    m_versionCache.clear();
}

QString Altera_Quartus_Manager::findEnvironmentForPath(const QString& path, bool include_session) const
{
    for (const QString& name : environments(include_session)) {
        if (Core::FileUtils::comparePaths(pathForEnvironment(name), path, Qt::CaseInsensitive))
            return name;
    }
    return QString();
}

QStringList Altera_Quartus_Manager::allEnvironmentPaths(bool include_session) const
{
    QStringList paths;
    for (const QString& name : environments(include_session))
        paths << pathForEnvironment(name);
    return paths;
}

void Altera_Quartus_Manager::notifyEnvironmentsChanged()
{
    emit environmentsChanged();
}

void Altera_Quartus_Manager::handleFileAdditions(TervalonCore::DesignFile*) const {}
void Altera_Quartus_Manager::handleFolderAdditions(TervalonCore::DesignFolder*) const {}

// ---- Families, devices and the default part

Core::CorvexaProcess* Altera_Quartus_Manager::listTask(const QString& name)
{
    if (!m_listTask) {
        m_listTask = new Core::CorvexaProcess(name, true, true);
        m_listTask->setTaskType(Core::Interfaces::ITask::TaskGlobal);
        Core::CorvexaCoreApplication::objectManager()->registerObject(m_listTask, Core::CorvexaCategory(QString()));
    }
    return m_listTask;
}

bool Altera_Quartus_Manager::runListScript(const QString& exe_folder, const QString& parts_folder,
                                           const QString& resource, const QString& script_name,
                                           const QStringList& extra_args, const QString& what)
{
    Core::CorvexaProcess* task = m_listTask;
    const QString script = parts_folder + QDir::separator() + script_name;
    if (QFileInfo::exists(script))
        Core::GuardedRemoval::removeFile(script, parts_folder);
    if (!QFile::copy(resource, script)) {
        task->completeTask(Core::Interfaces::ITask::TaskFailed,
                           QStringLiteral("Failed to create a copy of the \"%1\" template script, %2 will not be "
                                          "extracted correctly.")
                               .arg(script_name, what),
                           Logging::Logger::Error);
        return false;
    }
    task->addCompletedSubTasks(1, QStringLiteral("Successfully created a copy of the \"%1\" template script at: %2")
                                      .arg(script_name, script));
    if (!QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner)) {
        task->completeTask(Core::Interfaces::ITask::TaskFailed,
                           QStringLiteral("Failed to set file permissions on copied script template file."),
                           Logging::Logger::Error);
        return false;
    }
    task->logMessage(QStringLiteral("Successfully set file permissions on copied script template file."));
    const QString program = exe_folder + QStringLiteral("quartus_sh");
    task->process()->setWorkingDirectory(parts_folder);
    if (!task->startProcess(program, QStringList{QStringLiteral("-t"), script} + extra_args, QIODevice::ReadWrite,
                            30000)) {
        task->logError(QStringLiteral("Failed to launch quartus_sh in the specified Quartus environment: ") + program);
        if (task->state() == Core::Interfaces::ITask::TaskBusy)
            task->completeTask(Core::Interfaces::ITask::TaskSuccessful);
        return false;
    }
    task->waitForDone(-1, QEventLoop::AllEvents);
    return true;
}

bool Altera_Quartus_Manager::loadArchitectureList(QString environment, int system_type)
{
    if (environment.isEmpty())
        environment = activeEnvironmentName();
    if (!isConfigured())
        return false;
    const QString exe_folder = findExePathForEnvironment(environment, system_type);
    if (exe_folder == unknownEnvironment())
        return false;
    const QString version = versionForEnvironment(environment);
    const QString parts_folder = alteraSessionFolder() + QStringLiteral("/parts/") + fileNamePart(version);
    QDir().mkpath(parts_folder);
    const QString list_file = parts_folder + QDir::separator() + QStringLiteral("families.txt");
    Core::CorvexaProcess* task = listTask(QStringLiteral("Fetching Altera Families"));
    task->startTask();
    if (QFileInfo(list_file).size() > 0) {
        task->logMessage(QStringLiteral("An existing quartus architecture list file file already exists for your "
                                        "Quartus installtion at \"%1\". It will be used to obtain the required "
                                        "information.")
                             .arg(list_file));
    } else if (!runListScript(exe_folder, parts_folder, QStringLiteral(":/scripts/get_family_list.tcl"),
                              QStringLiteral("get_family_list.tcl"), QStringList(), QStringLiteral("families"))) {
        return false;
    }
    QFile file(list_file);
    if (!file.open(QIODevice::ReadOnly)) {
        task->logMessage(QStringLiteral("Failed to open quartus_sh output file expected at: ") + list_file);
        if (task->state() == Core::Interfaces::ITask::TaskBusy)
            task->completeTask(Core::Interfaces::ITask::TaskSuccessful);
        return false;
    }
    m_familyLists.insert(environment, readListFile(&file));
    if (task->state() == Core::Interfaces::ITask::TaskBusy)
        task->completeTask(Core::Interfaces::ITask::TaskSuccessful);
    return true;
}

QStringList Altera_Quartus_Manager::allArchitectures(QString environment)
{
    if (environment.isEmpty())
        environment = activeEnvironmentName();
    if (m_familyLists.value(environment).isEmpty())
        loadArchitectureList(environment, SystemLinux32);
    return m_familyLists.value(environment);
}

QStringList Altera_Quartus_Manager::allDevices(const QString& family, QString environment)
{
    if (family.isEmpty())
        return QStringList();
    if (environment.isEmpty())
        environment = activeEnvironmentName();
    if (!isConfigured())
        return QStringList{QStringLiteral("Not Configured")};
    // The tool names the list file after the family: a family that is not
    // one file-name part would write it outside the parts folder.
    if (fileNamePart(family) != family) {
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Error,
            QStringLiteral("Cannot list the devices of family \"%1\": the name cannot be part of a file name.")
                .arg(family));
        return QStringList();
    }
    const QString exe_folder = findExePathForEnvironment(environment, SystemNone);
    if (exe_folder == unknownEnvironment())
        return QStringList();
    const QString version = versionForEnvironment(environment);
    const QString parts_folder = alteraSessionFolder() + QStringLiteral("/parts/") + fileNamePart(version);
    QDir().mkpath(parts_folder);
    const QString list_file = parts_folder + QDir::separator() + QStringLiteral("devices ") + family
        + QStringLiteral(".txt");
    Core::CorvexaProcess* task = listTask(QStringLiteral("Fetching Package Information"));
    task->startTask();
    if (QFileInfo(list_file).size() > 0) {
        task->logMessage(QStringLiteral("An existing partgen file already exists for this Quartus environment at "
                                        "\"%1\". It will be used to obtain the required information.")
                             .arg(list_file));
    } else if (!runListScript(exe_folder, parts_folder, QStringLiteral(":/scripts/get_device_list.tcl"),
                              QStringLiteral("get_device_list.tcl"), QStringList{QStringLiteral("-family"), family},
                              QStringLiteral("devices"))) {
        return QStringList();
    }
    QFile file(list_file);
    if (!file.open(QIODevice::ReadOnly)) {
        task->logMessage(QStringLiteral("Failed to open partgen output file expected at: ") + list_file);
        if (task->state() == Core::Interfaces::ITask::TaskBusy)
            task->completeTask(Core::Interfaces::ITask::TaskSuccessful);
        return QStringList();
    }
    const QStringList devices = readListFile(&file);
    if (task->state() == Core::Interfaces::ITask::TaskBusy)
        task->completeTask(Core::Interfaces::ITask::TaskSuccessful);
    return devices;
}

QString Altera_Quartus_Manager::defaultDevice() const
{
    return readSetting(kDefaultDevice, QStringLiteral("EP2C5F256C6")).toString();
}

QString Altera_Quartus_Manager::defaultArchitecture() const
{
    return readSetting(kDefaultFamily, QStringLiteral("Cyclone II")).toString();
}

void Altera_Quartus_Manager::setDefaultPart(const QString& family, const QString& device)
{
    writeSetting(kDefaultFamily, family);
    writeSetting(kDefaultDevice, device);
}

// ---- Design targets

namespace {

QString alteraPropertyText(IDesign* design, const char* name)
{
    if (!design)
        return QString();
    DesignProperty* property = design->containsDesignProperty(QLatin1String(name));
    if (!property || !property->getCategory().toString(QStringLiteral("::")).contains(QLatin1String("Altera")))
        return QString();
    return property->value().toString();
}

} // namespace

QString Altera_Quartus_Manager::getAlteraArchitecture(IDesign* design, const QString&) const
{
    return alteraPropertyText(design, kFamilyProperty);
}

QString Altera_Quartus_Manager::getAlteraDevice(IDesign* design, const QString&) const
{
    return alteraPropertyText(design, kDeviceProperty);
}

bool Altera_Quartus_Manager::partSetOnDesign(IDesign* design, const QString& target) const
{
    return !getAlteraArchitecture(design, target).isEmpty() && !getAlteraDevice(design, target).isEmpty();
}

void Altera_Quartus_Manager::addTargetDeviceToDesign(IDesign* design, const QString& family, const QString& device,
                                                     const QString& target)
{
    if (!design)
        return;
    const Core::CorvexaCategory category(QStringList{QStringLiteral("Target Devices"), QStringLiteral("Altera"),
                                                     target.isEmpty() ? QStringLiteral("Default") : target});
    CoreGui::TreeNode* observer = design->propertiesObserver();
    if (observer)
        observer->startProcessingCycle();
    const QList<QPair<QString, QString>> entries{{QLatin1String(kFamilyProperty), family},
                                                 {QLatin1String(kDeviceProperty), device}};
    for (const auto& entry : entries) {
        design->removeDesignProperty(entry.first);
        if (entry.second.isEmpty())
            continue;
        QString error;
        DesignProperty* property = design->addDesignProperty(entry.first, entry.second, &error, true, category);
        if (!property) {
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, error);
            continue;
        }
        property->setVendor(QStringLiteral("Altera"));
        property->propertyData().setIsReadOnly(true);
    }
    if (observer)
        observer->endProcessingCycle(true);
}

bool Altera_Quartus_Manager::isValidTopLevelType(IDesign* design) const
{
    if (!design)
        return false;
    const auto type = FirmwareBase::FirmwareDesignManager::instance()->findDesignTopLevelType(design);
    return type == FirmwareBase::FirmwareDesignManager::TopLevelHdl
        || type == FirmwareBase::FirmwareDesignManager::TopLevelEdif;
}

QString Altera_Quartus_Manager::categoryForImplementationPropertyType(PropertyType type) const
{
    if (type == PropertyType(PropertiesDevice))
        return QStringLiteral("Device Settings");
    if (type == PropertyType(PropertiesProject))
        return QStringLiteral("Quartus Project Settings");
    if (type == PropertyType(PropertiesImplementation))
        return QStringLiteral("Implementation");
    return QString();
}

Altera_Quartus_Manager::PropertyType
Altera_Quartus_Manager::implementationPropertyTypeForCategory(const QString& category) const
{
    for (PropertyTypeFlag type : {PropertiesDevice, PropertiesProject, PropertiesImplementation}) {
        if (categoryForImplementationPropertyType(type) == category)
            return type;
    }
    return PropertiesNone;
}

QMap<DesignProperty*, int> Altera_Quartus_Manager::implementationOptions(QList<DesignProperty*> properties,
                                                                         PropertyType types) const
{
    QStringList wanted;
    for (PropertyTypeFlag type : {PropertiesDevice, PropertiesProject, PropertiesImplementation}) {
        if (types.testFlag(type))
            wanted << categoryForImplementationPropertyType(type);
    }
    QMap<DesignProperty*, int> result;
    for (DesignProperty* property : properties) {
        if (!property)
            continue;
        const Core::CorvexaCategory category = property->getCategory();
        if (category.isEmpty()) {
            Logging::Logger::instance()->logMessage(
                QString(), Logging::Logger::Error,
                QStringLiteral("Altera_Quartus_Manager::implementationOptions(): Found invalid category on property: ")
                    + property->objectName());
            continue;
        }
        const QString last = category.levelAt(category.levelCount() - 1);
        if (wanted.contains(last, Qt::CaseInsensitive))
            result.insert(property, int(implementationPropertyTypeForCategory(last)));
    }
    return result;
}

} // namespace Plugins
