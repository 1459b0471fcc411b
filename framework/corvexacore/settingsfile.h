#pragma once

#include "corvexa_global.h"

#include <QString>

#include <functional>

class QSettings;

namespace Core {

// Changes to an INI settings file (the local settings, the project
// manager's), written the way the user's own files are. QSettings replaces
// the file even when the last flush of its new content failed (a full disk
// leaves it empty or cut short) and says nothing; here the new content is
// made and checked in a draft first and then written through the safe
// writer, so that a write that fails keeps the old file and says why.
class CORVEXA_EXPORT SettingsFile
{
public:
    // Applies edit to the settings held in the file at path and writes them
    // back when they changed. False, with the reason in error ("Cannot
    // write <path>: <reason>"), when the file keeps its old content.
    static bool change(const QString& path, const std::function<void(QSettings&)>& edit,
                       QString* error = nullptr);
};

} // namespace Core
