#include "browsermodesettings.h"

#include <QSettings>

namespace TervalonCore {

namespace {
const char s_group[] = "Browser Modes";
}

BrowserModeSettings BrowserModeSettings::read(const QString& settingsPath)
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(s_group));
    BrowserModeSettings result;
    result.customModes = settings.value(QStringLiteral("custom_modes"), QVariantMap()).toMap();
    result.activeModes = settings.value(QStringLiteral("active_modes"), QStringList()).toStringList();
    return result;
}

void BrowserModeSettings::write(const QString& settingsPath) const
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(s_group));
    settings.setValue(QStringLiteral("custom_modes"), customModes);
    settings.setValue(QStringLiteral("active_modes"), activeModes);
}

} // namespace TervalonCore
