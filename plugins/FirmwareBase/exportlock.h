#pragma once

#include "firmwarebase_global.h"

#include <QString>

namespace FirmwareBase {

// One export at a time to one output. While an export writes a file or a
// project, it holds a lock file beside it (the output's name followed by
// ".export.lck"); a second export to the same output, from this program or
// another instance of it, refuses and says who holds it, instead of both
// saying they succeeded while only one export stands on disk. A lock left by
// a process that has ended counts as none; one that cannot be read holds.
// The lock goes with the object.
class FIRMWAREBASE_EXPORT ExportLock
{
public:
    explicit ExportLock(const QString& output_path);
    ~ExportLock();
    ExportLock(const ExportLock&) = delete;
    ExportLock& operator=(const ExportLock&) = delete;

    // Takes the lock; false, with the message for the user ("Cannot export
    // to ...: another export writes it ..."), while another export holds it.
    // A lock file that cannot be written is no refusal: the export's own
    // write then tells why nothing can be written there.
    bool acquire(QString* error);

    // Whether path is the lock file of some export (never one of its outputs).
    static bool isLockFile(const QString& path);

private:
    QString m_output;
    bool m_held = false;
};

} // namespace FirmwareBase
