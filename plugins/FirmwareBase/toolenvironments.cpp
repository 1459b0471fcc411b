/*
 * Loads the tool folders of one settings group, adding the in-path entry on reading and leaving it
 * out on writing. write() depends on read() having set inPathName, the key it strips. The two
 * static functions use no object state: a caller keeps the name from the first and hands it to the
 * second later. Changes go through Core::SettingsFile::change, while reads open QSettings
 * directly.
 */
#include "toolenvironments.h"

#include <manager/designmanager.h>

#include <corvexacore/settingsfile.h>
#include <logging/logger.h>

#include <QSettings>

namespace FirmwareBase {

void ToolEnvironments::read(const QString& group, const QString& active_name, const QString& in_path_name,
                            const QString& in_path_folder)
{
    {
        QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(group);
        folders = settings.value(QStringLiteral("environments"), QVariantMap()).toMap();
        settings.endGroup();
    }
    activeName = active_name;
    inPathName = in_path_name;
    inPathFolder = in_path_folder;
    // Inserted last, so it replaces a stored folder of the same name.
    folders.insert(inPathName, inPathFolder);
}

bool ToolEnvironments::write(const QString& group, QString* error) const
{
    // The entry is removed from a copy, so folders still holds it after saving.
    QVariantMap stored = folders;
    stored.remove(inPathName);
    return Core::SettingsFile::change(
        TervalonCore::DesignManager::instance()->localSettingsPath(),
        [&](QSettings& settings) {
            settings.beginGroup(group);
            settings.setValue(QStringLiteral("environments"), stored);
            settings.setValue(QStringLiteral("active_environment"), activeName);
            settings.endGroup();
        },
        error);
}

QString ToolEnvironments::storedActiveName(const QString& group, const QString& key)
{
    QSettings settings(
        TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(group);
    return settings.value(key).toString();
}

bool ToolEnvironments::restoreActiveName(
    const QString& group, const QString& key, const QString& stored)
{
    // A missing key reads as an empty string, so restoring an empty name over no key writes
    // nothing.
    if (storedActiveName(group, key) == stored)
        return false;
    QString error;
    const bool written = Core::SettingsFile::change(
        TervalonCore::DesignManager::instance()->localSettingsPath(),
        [&](QSettings& settings) {
            settings.beginGroup(group);
            if (stored.isEmpty())
                settings.remove(key);
            else
                settings.setValue(key, stored);
            settings.endGroup();
        },
        &error);
    if (!written)
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, error);
    return written;
}

} // namespace FirmwareBase
