#pragma once

#include "firmwarebase_global.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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
// the user's files back first and says so, and so does the opening of the
// project. The record is followed only as far as such an export could have
// written it: from a file of this user's that nobody else may write, of a
// record's size and form, and only for the files the export sets aside
// beside its output, each from one of its own kept copies there (x.bak,
// x.bak2, ...). A folder set aside whole (a tool's run folder) goes back the
// same way. What that export made in the places it had cleared goes, as a
// failed export's does, and so do its copies of files that hold the same
// again: nothing of it stays beside the output. Anything else is ignored,
// said, and left where it is.
class FIRMWAREBASE_EXPORT ExportLock
{
public:
    // Whether the export sets aside the file of this name beside its output;
    // the output's own name always is one.
    using SetAsideNames = std::function<bool(const QString& file_name)>;

    explicit ExportLock(const QString& output_path, SetAsideNames sets_aside = SetAsideNames());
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
    // complete, and what of its record it ignored and why, a sentence each,
    // for the log and the answer.
    QStringList putBack() const { return m_putBack; }

    // Before the project at output_path (or one whose export holds the lock
    // of output_path) is opened: what an export that ended before it was
    // complete set aside goes back first, as the next export would put it
    // back. While that cannot be done (another export runs), each file is
    // named with the copy it waits in. A sentence each; none when no record
    // is there.
    static QStringList putBackBeforeOpening(const QString& output_path, SetAsideNames sets_aside);

    // Removes the lock of output_path that an export of this program left
    // when it ended before it could (its process has ended); a lock of a
    // running export, another program's or one that cannot be read stays.
    static void removeAbandoned(const QString& output_path);

    // Whether path is the lock file of some export, or its record of what
    // it set aside (never one of its outputs).
    static bool isLockFile(const QString& path);

private:
    // A user's file set aside, and the copy it waits in.
    struct SetAside
    {
        QString file;
        QString copy;
        bool copyStays = false;
    };

    QString recordPath() const;
    void putBackAbandoned(const QString& former_holder);
    // The entries of the record that may be followed; why anything else is
    // ignored goes to *ignored, a sentence each.
    QList<SetAside> readRecord(QStringList* ignored) const;
    // Why an entry of the record is none this export could have written;
    // empty when it is one.
    QString entryRefusal(const SetAside& entry) const;
    // Whether the file's former content waits in its copy: the copy is
    // there and the file does not hold the same already.
    static bool waitsInCopy(const SetAside& entry);
    void removeOwnRecord();

    QString m_output;
    SetAsideNames m_setsAside;
    bool m_held = false;
    // The record beside the output is this export's own, written by it.
    bool m_ownRecord = false;
    // A record this export ignored stands there: it is neither followed,
    // written over nor removed.
    bool m_recordStays = false;
    QList<SetAside> m_setAside;
    QStringList m_putBack;
};

} // namespace FirmwareBase
