#pragma once

#include "corvexa_global.h"

#include <QString>

#include <functional>

class QObject;

namespace CoreGui {

// Opens a local file or folder with the desktop's own program (a file
// manager for a folder) and tells the caller how that ended. The desktop's
// opener (xdg-open) starts at once even where no program can open the path;
// that it found none it says only through its exit code, a moment later.
class CORVEXA_EXPORT DesktopOpener
{
public:
    // opened, and when not, why (the opener's own words where it gave any).
    using Done = std::function<void(bool opened, const QString& reason)>;

    // done runs once, on the event loop, unless context is gone by then.
    static void openPath(const QString& path, QObject* context, Done done);
};

} // namespace CoreGui
