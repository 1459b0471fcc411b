#include "toolenvironments.h"

#include <manager/designmanager.h>

#include <corvexacore/settingsfile.h>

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
    folders.insert(inPathName, inPathFolder);
}

bool ToolEnvironments::write(const QString& group, QString* error) const
{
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

} // namespace FirmwareBase
