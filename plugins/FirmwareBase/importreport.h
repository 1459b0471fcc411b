#pragma once

#include "firmwarebase_global.h"

#include <QStringList>

namespace FirmwareBase {

// How a vendor import that the user started from a menu ends when no design
// came of it: the failure goes to the log, and, when it has a reason (a
// cancelled wizard has none), into a message as well, so that a user who
// does not watch the log pane learns what went wrong. title heads the
// message, file is the file the import read.
FIRMWAREBASE_EXPORT void reportFailedImport(const QString& title, const QString& file, const QStringList& reasons);

} // namespace FirmwareBase
