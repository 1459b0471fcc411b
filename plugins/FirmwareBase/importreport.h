#pragma once

#include "firmwarebase_global.h"

#include <QStringList>

class QString;

namespace FirmwareBase {

// How a vendor import that the user started from a menu ends when no design
// came of it: the failure goes to the log, and, when it has a reason (a
// cancelled wizard has none), into a message as well, so that a user who
// does not watch the log pane learns what went wrong. title heads the
// message, file is the file the import read.
FIRMWAREBASE_EXPORT void reportFailedImport(const QString& title, const QString& file, const QStringList& reasons);
// The same for an export the user started from a menu that wrote nothing
// (or not all): the failure goes to the log and, with its reasons, into a
// message. An export the user declined (no reasons) is only logged.
FIRMWAREBASE_EXPORT void reportFailedExport(const QString& title, const QString& file, const QStringList& reasons);

// A path absolute on Windows ("E:/src/a.vhd", "C:\\src", "\\\\server\\share"):
// it names no file on this machine, but no folder here makes it relative.
FIRMWAREBASE_EXPORT bool isWindowsAbsolutePath(const QString& path);
// Relative here and on Windows: to be resolved against the input's folder.
FIRMWAREBASE_EXPORT bool isRelativeInputPath(const QString& path);
// What an import says of a file that its input names and the design takes
// but that is not there: a Windows path (written as the input has it), a file
// below a folder that cannot be read, or one that does not exist (actual, the
// path it resolved to). Empty when the file is there.
FIRMWAREBASE_EXPORT QString missingInputFileNote(const QString& written, const QString& actual);

} // namespace FirmwareBase
