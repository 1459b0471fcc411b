#pragma once

#include "tervaloncore_global.h"

#include <QString>

namespace TervalonCore {

// Where the settings files of the session lie. The models ask here rather
// than the design manager above them: the files are named after the session
// folder alone, which the framework keeps.
class TERVALONCORE_EXPORT SettingsLocation
{
public:
    // The local settings file "local_settings.ini" in the session folder.
    static QString localSettingsPath();
    // The settings file "<name>.ini" in the session folder.
    static QString sharedSettingsPath(const QString& settings_name);
};

} // namespace TervalonCore
