#include "settingslocation.h"

#include <corvexagui/corvexaapplication.h>

#include <QDir>

namespace TervalonCore {

QString SettingsLocation::localSettingsPath()
{
    return sharedSettingsPath(QStringLiteral("local_settings"));
}

QString SettingsLocation::sharedSettingsPath(const QString& settings_name)
{
    return CoreGui::CorvexaApplication::applicationSessionPath() + QDir::separator() + settings_name
           + QStringLiteral(".ini");
}

} // namespace TervalonCore
