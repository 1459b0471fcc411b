#include "settingslocation.h"

#include <session/sessionstart.h>

#include <corvexagui/corvexaapplication.h>

#include <QDir>

namespace TervalonCore {

QString SettingsLocation::localSettingsPath()
{
    return SessionStart(CoreGui::CorvexaApplication::applicationSessionPath()).settingsPath();
}

QString SettingsLocation::sharedSettingsPath(const QString& settings_name)
{
    return CoreGui::CorvexaApplication::applicationSessionPath() + QDir::separator() + settings_name
           + QStringLiteral(".ini");
}

} // namespace TervalonCore
