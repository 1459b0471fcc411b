#pragma once

// The private record of the firmware design manager, shared by its source
// files; not part of the library's interface.

#include "firmwaredesignmanager.h"

#include <QColor>
#include <QString>

#include <memory>

class QSettings;

namespace FirmwareBase {

struct FirmwareDesignManager::Data
{
    // Read once, when the manager is built.
    QColor colorUngenerated;
    // Empty while the default team settings file is in use.
    QString sharedSettingsPath;

    // The user's local settings file, opened afresh (INI).
    static QSettings* openLocalSettings();
};

} // namespace FirmwareBase
