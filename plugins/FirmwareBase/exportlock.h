#pragma once

#include "firmwarebase_global.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace FirmwareBase {

// One export at a time to one output. While an export writes a file or a
// project, it holds a lock file beside it (the output's name followed by
// ".export.lck"); a second export to the same output, from this program or
// another instance of it, refuses and says who holds it, instead of both
// saying they succeeded while only one export stands on disk. A lock left by
// a process that has ended counts as none; one that cannot be read holds.
// The lock goes with the object.
//
// An export that sets the user's files aside while its tool makes the new
// ones (a project the tool creates at its path) records each beside the lock
// (the output's name followed by ".export.kept") until it has ended. An
// export that could not end itself (its program was killed) leaves that
// record: the next export to the same output, once it holds the lock, puts
// the user's files back first and says so.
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

    // Before the user's file at path leaves it for its copy while the export
    // runs, and again with an empty copy once it is back (or the export is
    // complete and the copy stays as the one it names). copy_stays: the copy
    // was there before the export (it already held the same content) and
    // stays when the file is put back from it. A record that cannot be
    // written is said in the log; the export goes on.
    void recordSetAside(const QString& path, const QString& copy, bool copy_stays = false);
    // What acquire() put back of an export that ended before it was
    // complete, a sentence each, for the log and the answer.
    QStringList putBack() const { return m_putBack; }

    // Whether path is the lock file of some export, or its record of what
    // it set aside (never one of its outputs).
    static bool isLockFile(const QString& path);

private:
    QString recordPath() const;
    void putBackAbandoned(const QString& former_holder);

    QString m_output;
    bool m_held = false;
    // The user's files set aside now, and the copies they wait in.
    struct SetAside
    {
        QString file;
        QString copy;
        bool copyStays = false;
    };
    QList<SetAside> m_setAside;
    QStringList m_putBack;
};

} // namespace FirmwareBase
