#pragma once

#include "firmwarebase_global.h"

#include <QString>

namespace FirmwareBase {

// Keeps two exports, in this program or in two of its processes, from
// writing one output at once: while an export writes, it holds a lock file
// beside the output (the output's name followed by ".lck"), and a second
// export of the same output is refused with who holds it, instead of both
// answering that they wrote while only one output is on disk. A lock of a
// process that ended counts as no lock. The lock is released when the object
// goes.
class FIRMWAREBASE_EXPORT ExportLock
{
public:
    explicit ExportLock(const QString& output_path);
    ~ExportLock();
    ExportLock(const ExportLock&) = delete;
    ExportLock& operator=(const ExportLock&) = delete;

    // Takes the lock; false when another export holds it, with the reason
    // made of what (the output the user named, in words) and who holds it.
    // Where no lock file can be written (a full disk, a folder that is not
    // there: take it once the output's folder is made), nobody is held back.
    bool take(const QString& what, QString* error);

private:
    QString m_path;
    bool m_taken = false;
};

} // namespace FirmwareBase
