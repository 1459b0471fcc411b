// The profile store of the Jenkins manager: the table of profiles kept in the
// local settings and the values kept in each profile's own file.
#include "jenkinsmanager_p.h"

#include <items/designfile.h>
#include <manager/designmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

namespace Plugins {
namespace Jenkins {

namespace {

QSettings localSettings()
{
    return QSettings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
}

void logError(const QString& message)
{
    Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, message);
}

// Profile files may hold a server address with credentials: the file is
// made readable by its owner only before anything is written into it, and
// the settings class keeps those permissions when it replaces the file.
bool makeOwnerOnly(const QString& path)
{
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (QFileInfo::exists(path))
        return QFile::setPermissions(path, ownerOnly);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly, ownerOnly);
}

// Host and path of two svn+ssh addresses, as Subversion servers commonly
// take them: letter case and redundant separators do not matter.
bool sameRepositoryAddress(const QString& a, const QString& b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

} // namespace

void JenkinsManager::loadProfiles()
{
    QSettings settings = localSettings();
    settings.beginGroup(QStringLiteral("Plugins"));
    settings.beginGroup(QStringLiteral("Jenkins"));
    QMap<QString, QVariant> table = settings.value(QStringLiteral("profiles")).toMap();
    table.insert(profileDefaultName(), profilePathDefault());
    const QString active = settings.value(QStringLiteral("active_profile"), profileDefaultName()).toString();
    QMutexLocker lock(&d->mutex);
    d->profiles = table;
    d->activeProfile = active;
}

QString JenkinsManager::profileDefaultName() const
{
    return tr("Default");
}

QString JenkinsManager::profilePathDefault() const
{
    return CoreGui::CorvexaApplication::applicationSessionPath() + QDir::separator()
           + QStringLiteral("jenkins_default.") + QLatin1String(kProfileFileSuffix);
}

QString JenkinsManager::activeProfile() const
{
    QMutexLocker lock(&d->mutex);
    return d->activeProfile;
}

bool JenkinsManager::setActiveProfile(const QString& name, QString* error)
{
    {
        QMutexLocker lock(&d->mutex);
        if (!d->profiles.contains(name)) {
            if (error)
                *error = tr("Jenkins profile with name (%1) does not exist, can't set it as the active profile.")
                             .arg(name);
            return false;
        }
        d->activeProfile = name;
    }
    saveJenkinsProfiles();
    return true;
}

QMap<QString, QVariant> JenkinsManager::profiles() const
{
    QMutexLocker lock(&d->mutex);
    return d->profiles;
}

QStringList JenkinsManager::profileNames() const
{
    QMutexLocker lock(&d->mutex);
    return d->profiles.keys();
}

bool JenkinsManager::profileExists(const QString& name) const
{
    QMutexLocker lock(&d->mutex);
    return d->profiles.contains(name);
}

bool JenkinsManager::profileExistsForPath(const QString& path, QString* name) const
{
    const QMap<QString, QVariant> table = profiles();
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        // The same file, by the platform's rule of letter case in paths.
        if (Core::FileUtils::comparePaths(entry.value().toString(), path)) {
            if (name)
                *name = entry.key();
            return true;
        }
    }
    return false;
}

QString JenkinsManager::profilePath(const QString& name) const
{
    QMutexLocker lock(&d->mutex);
    const auto entry = d->profiles.constFind(name);
    return entry == d->profiles.cend() ? QString() : Core::FileUtils::toNativeSeparators(entry.value().toString());
}

bool JenkinsManager::addProfile(const QString& name, const QString& path, QString* error)
{
    if (profileExists(name)) {
        if (error)
            *error = tr("Jenkins profile with the same name (%1) already exists, can't add new profile with the same "
                        "name.")
                         .arg(name);
        return false;
    }
    QString owner;
    if (profileExistsForPath(path, &owner)) {
        if (error)
            *error = tr("Profile <b>%1</b> is already linked to this configuration file %2.").arg(owner, path);
        return false;
    }
    {
        QMutexLocker lock(&d->mutex);
        d->profiles.insert(name, path);
    }
    saveJenkinsProfiles();
    return true;
}

bool JenkinsManager::removeProfile(const QString& name, bool delete_file, QString* error)
{
    if (!profileExists(name)) {
        if (error)
            *error = tr("Jenkins profile with name (%1) does not exist, can't remove non-existing profile.").arg(name);
        return false;
    }
    const QString path = profilePath(name);
    if (delete_file && QFileInfo::exists(path)) {
        QString reason;
        if (!Core::GuardedRemoval::removeFile(path, QFileInfo(path).absolutePath(), &reason))
            logError(tr("Failed to remove settings file for profile %1 at path: %2").arg(name, path));
    }
    {
        QMutexLocker lock(&d->mutex);
        d->profiles.remove(name);
        if (d->activeProfile == name)
            d->activeProfile = d->profiles.isEmpty() ? QString() : d->profiles.firstKey();
    }
    saveJenkinsProfiles();
    return true;
}

bool JenkinsManager::isValidProfileName(const QString& name, QString* error)
{
    QString reason;
    if (name.trimmed().isEmpty())
        reason = tr("A Jenkins profile needs a name.");
    else if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
        reason = tr("Jenkins profile name (%1) cannot contain \"/\", \"\\\" or \"..\": it names the profile's file.")
                     .arg(name);
    if (error && !reason.isEmpty())
        *error = reason;
    return reason.isEmpty();
}

bool JenkinsManager::profileRename(const QString& old_name, const QString& new_name, QString* error)
{
    if (!profileExists(old_name)) {
        if (error)
            *error = tr("Jenkins profile with name (%1) does not exist, cannot rename it.").arg(old_name);
        return false;
    }
    if (old_name == profileDefaultName() || new_name == profileDefaultName()) {
        if (error)
            *error = tr("Jenkins profile name is reserved. Cannot complete rename operation.");
        return false;
    }
    if (!isValidProfileName(new_name, error))
        return false;
    if (profileExists(new_name)) {
        if (error)
            *error = tr("Jenkins profile with new name (%1) already exists, cannot rename profile %2.")
                         .arg(new_name, old_name);
        return false;
    }
    const QString oldPath = profilePath(old_name);
    const QString newPath = QFileInfo(oldPath).absolutePath() + QDir::separator() + new_name + QLatin1Char('.')
                            + QLatin1String(kProfileFileSuffix);
    QString path = newPath;
    // A profile never written has no file yet: it simply gets the new name's file.
    if (QFileInfo::exists(oldPath)) {
        TervalonCore::DesignFile file(oldPath, QString(), nullptr);
        if (!file.move(newPath, false, nullptr, false, nullptr)) {
            logError(tr("Failed to rename settings file for profile %1 at path: %2").arg(old_name, oldPath));
            path = oldPath;
        }
    }
    {
        QMutexLocker lock(&d->mutex);
        d->profiles.remove(old_name);
        d->profiles.insert(new_name, path);
        if (d->activeProfile == old_name)
            d->activeProfile = new_name;
    }
    saveJenkinsProfiles();
    return true;
}

void JenkinsManager::saveJenkinsProfiles() const
{
    QMap<QString, QVariant> table;
    QString active;
    {
        QMutexLocker lock(&d->mutex);
        table = d->profiles;
        active = d->activeProfile;
    }
    QSettings settings = localSettings();
    settings.beginGroup(QStringLiteral("Plugins"));
    settings.beginGroup(QStringLiteral("Jenkins"));
    settings.setValue(QStringLiteral("profiles"), table);
    settings.setValue(QStringLiteral("active_profile"), active);
    settings.endGroup();
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        logError(tr("Cannot write the Jenkins profile list to the local settings file: %1").arg(settings.fileName()));
}

QVariant JenkinsManager::profileValue(const char* operation, const QString& key, QString profile) const
{
    if (profile.isEmpty())
        profile = activeProfile();
    if (!profileExists(profile)) {
        qDebug() << operation << "You are trying to access details for a non-existing profile:" << profile;
        return QVariant();
    }
    const QSettings file(profilePath(profile), QSettings::IniFormat);
    return file.value(key);
}

void JenkinsManager::setProfileValue(const char* operation, const QString& key, const QVariant& value,
                                     QString profile) const
{
    if (profile.isEmpty())
        profile = activeProfile();
    if (!profileExists(profile)) {
        qDebug() << operation << "You are trying to access details for a non-existing profile:" << profile;
        return;
    }
    const QString path = profilePath(profile);
    {
        makeOwnerOnly(path);
        QSettings file(path, QSettings::IniFormat);
        file.setValue(key, value);
        file.sync();
        if (file.status() != QSettings::NoError)
            logError(tr("Cannot write Jenkins profile %1 to its file: %2").arg(profile, path));
    }
    saveJenkinsProfiles();
}

QString JenkinsManager::jenkinsUrlString(QString profile) const
{
    return profileValue("JenkinsManager::jenkinsUrlString", QStringLiteral("host_name"), profile).toString();
}

void JenkinsManager::setJenkinsUrlString(const QString& value, QString profile) const
{
    setProfileValue("JenkinsManager::setJenkinsUrlString", QStringLiteral("host_name"), value, profile);
}

JenkinsManager::SystemType JenkinsManager::profileServerType(QString profile) const
{
    const QString type =
        profileValue("JenkinsManager::profileServerType", QStringLiteral("server_type"), profile).toString();
    if (type == QLatin1String("Windows"))
        return TervalonCore::BuildConfiguration::SystemWindows64;
    if (type == QLatin1String("Linux"))
        return TervalonCore::BuildConfiguration::SystemLinux64;
    return SystemType(0);
}

void JenkinsManager::setProfileServerType(SystemType type, QString profile) const
{
    QString text;
    if (type == TervalonCore::BuildConfiguration::SystemWindows32
        || type == TervalonCore::BuildConfiguration::SystemWindows64)
        text = QStringLiteral("Windows");
    else if (type == TervalonCore::BuildConfiguration::SystemLinux32
             || type == TervalonCore::BuildConfiguration::SystemLinux64)
        text = QStringLiteral("Linux");
    else
        return;
    setProfileValue("JenkinsManager::setProfileServerType", QStringLiteral("server_type"), text, profile);
}

#define TRV_JENKINS_STRING_VALUE(getter, setter, key)                                                              \
    QString JenkinsManager::getter(QString profile) const                                                          \
    {                                                                                                              \
        return profileValue("JenkinsManager::" #getter, QStringLiteral(key), profile).toString();                   \
    }                                                                                                              \
    void JenkinsManager::setter(const QString& value, QString profile) const                                       \
    {                                                                                                              \
        setProfileValue("JenkinsManager::" #setter, QStringLiteral(key), value, profile);                          \
    }

TRV_JENKINS_STRING_VALUE(profileRemoteDesignsPath, setProfileRemoteDesignsPath, "remote_designs_path")
TRV_JENKINS_STRING_VALUE(profileRemoteTrvtclshPath, setProfileRemoteTrvtclshPath, "remote_trvtclsh_path")
TRV_JENKINS_STRING_VALUE(profileRemoteTrvtclshSessionPath, setProfileRemoteTrvtclshSessionPath,
                         "remote_tervalon_session_path")
TRV_JENKINS_STRING_VALUE(profileSubversionPluginName, setProfileSubversionPluginName, "subversion_addin_name")
TRV_JENKINS_STRING_VALUE(profileGitPluginName, setProfileGitPluginName, "git_plugin_name")
TRV_JENKINS_STRING_VALUE(profileXvfbPluginName, setProfileXvfbPluginName, "xvfb_plugin_name")
TRV_JENKINS_STRING_VALUE(profileXvfbInstallationName, setProfileXvfbInstallationName, "xvfb_installation_name")

#undef TRV_JENKINS_STRING_VALUE

QMap<QString, QVariant> JenkinsManager::profileRemoteRepositoryAliases(QString profile) const
{
    return profileValue("JenkinsManager::profileRemoteRepositoryAliases", QStringLiteral("remote_repository_aliases"),
                        profile)
        .toMap();
}

void JenkinsManager::setProfileRemoteRepositoryAliases(const QMap<QString, QVariant>& value, QString profile) const
{
    setProfileValue("JenkinsManager::setProfileRemoteRepositoryAliases", QStringLiteral("remote_repository_aliases"),
                    value, profile);
}

QMap<QString, QVariant> JenkinsManager::profileRemoteCheckoutLocations(QString profile) const
{
    return profileValue("JenkinsManager::profileRemoteCheckoutLocations", QStringLiteral("remote_checkout_locations"),
                        profile)
        .toMap();
}

void JenkinsManager::setProfileRemoteCheckoutLocations(const QMap<QString, QVariant>& value, QString profile) const
{
    setProfileValue("JenkinsManager::setProfileRemoteCheckoutLocations", QStringLiteral("remote_checkout_locations"),
                    value, profile);
}

bool JenkinsManager::addProfileRemoteRepositoryAlias(const QString& repository, const QString& alias,
                                                     QString profile, QString* error)
{
    QMap<QString, QVariant> aliases = profileRemoteRepositoryAliases(profile);
    if (aliases.contains(repository)) {
        if (error)
            *error = tr("Remote repository aliases table already contains an entry for repository <b>%1</b>, can't "
                        "add another entry for it.")
                         .arg(repository);
        return false;
    }
    aliases.insert(repository, alias);
    setProfileRemoteRepositoryAliases(aliases, profile);
    return true;
}

bool JenkinsManager::removeProfileRemoteRepositoryAlias(const QString& repository, QString profile, QString* error)
{
    QMap<QString, QVariant> aliases = profileRemoteRepositoryAliases(profile);
    if (!aliases.remove(repository)) {
        if (error)
            *error = tr("Remote repository aliases table does not contain an entry for repository <b>%1</b>, can't "
                        "remove it if it does not exist.")
                         .arg(repository);
        return false;
    }
    setProfileRemoteRepositoryAliases(aliases, profile);
    return true;
}

bool JenkinsManager::addProfileRemoteCheckoutLocation(const QString& repository, const QString& location,
                                                      QString profile, QString* error)
{
    QMap<QString, QVariant> locations = profileRemoteCheckoutLocations(profile);
    if (locations.contains(repository)) {
        if (error)
            *error = tr("Remote checkout locations table already contains an entry for repository <b>%1</b>, can't "
                        "add another entry for it.")
                         .arg(repository);
        return false;
    }
    locations.insert(repository, location);
    setProfileRemoteCheckoutLocations(locations, profile);
    return addProfileRemoteRepositoryAlias(repository, QString(), profile, error);
}

bool JenkinsManager::removeProfileRemoteCheckoutLocation(const QString& repository, QString profile, QString* error)
{
    QMap<QString, QVariant> locations = profileRemoteCheckoutLocations(profile);
    if (!locations.remove(repository)) {
        if (error)
            *error = tr("Remote checkout locations table does not contain an entry for repository <b>%1</b>, can't "
                        "remove it if it does not exist.")
                         .arg(repository);
        return false;
    }
    setProfileRemoteCheckoutLocations(locations, profile);
    return removeProfileRemoteRepositoryAlias(repository, profile, error);
}

QString JenkinsManager::lookUpRepositoryEntry(const QMap<QString, QVariant>& entries, const QString& repository,
                                              bool exact) const
{
    const QString svnSsh = QStringLiteral("svn+ssh://");
    if (exact || !repository.startsWith(svnSsh, Qt::CaseInsensitive))
        return entries.value(repository).toString();
    const QStringList parts = repository.split(QLatin1Char('@'));
    if (parts.size() != 2)
        return QString();
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        if (!entry.key().startsWith(svnSsh))
            continue;
        const QStringList keyParts = entry.key().split(QLatin1Char('@'));
        if (keyParts.size() == 2 && sameRepositoryAddress(keyParts.at(1), parts.at(1)))
            return entry.value().toString();
    }
    return QString();
}

QString JenkinsManager::getProfileRemoteAlias(const QString& repository, const QString& profile, bool exact)
{
    return lookUpRepositoryEntry(profileRemoteRepositoryAliases(profile), repository, exact);
}

QString JenkinsManager::getProfileRemoteCheckoutLocation(const QString& repository, const QString& profile,
                                                         bool exact)
{
    return lookUpRepositoryEntry(profileRemoteCheckoutLocations(profile), repository, exact);
}

// A path for the server's own system, whatever the system of this machine.
QString JenkinsManager::profilePathToNativeSeperators(const QString& path, const QString& profile) const
{
    switch (profileServerType(profile)) {
    case TervalonCore::BuildConfiguration::SystemLinux64:
        return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    case TervalonCore::BuildConfiguration::SystemWindows64:
        return QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
    default:
        return QString();
    }
}

} // namespace Jenkins
} // namespace Plugins
