#pragma once

#include "tervaloncore_global.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

namespace TervalonCore {

// The user's browser modes as the local settings file holds them (group
// "Browser Modes"): every mode's URL text by name, and the names of the
// modes to create at start-up.
struct TERVALONCORE_EXPORT BrowserModeSettings
{
    QMap<QString, QVariant> customModes;
    QStringList activeModes;

    static BrowserModeSettings read(const QString& settingsPath);
    void write(const QString& settingsPath) const;
};

} // namespace TervalonCore
