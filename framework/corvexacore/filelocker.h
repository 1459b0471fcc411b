#pragma once

#include "corvexa_global.h"

#include <QDateTime>
#include <QString>

namespace Core {

// Marks a file as in use by writing a lock file beside it: the file's name
// followed by the locker's suffix's last part ("x.tvd.xml" with the suffix
// "tvd.xml.lck" gives "x.tvd.xml.lck"). The lock file records the host, the
// user, the process id, the program and the time; it is made with the mode
// any new file of the user gets (the umask), so that a team sharing a folder
// reads who holds its files. A lock of this host whose process no longer
// runs, or now runs another program, is stale and counts as no lock. A lock
// file that is there but cannot be read as a lock (another user's that this
// one may not read, an empty or foreign file, a folder, a dangling link)
// holds: its owner is unknown, and may be alive. Copies of a locker are
// equivalent.
class CORVEXA_EXPORT FileLocker
{
public:
    struct LockInfo
    {
        QString host;
        QString user;
        qint64 pid = 0;
        QDateTime time;
        QString program;       // the executable that took the lock (empty in older lock files)
        bool readable = false; // false for an empty or foreign-format lock file
        // Why a lock file that is there cannot be read as a lock ("it is
        // empty"); empty when it is readable or there is none.
        QString unreadableReason;
    };

    explicit FileLocker(const QString& lockFileSuffix = QStringLiteral("lck"));

    QString lockFileSuffix() const { return m_suffix; }
    QString lockFilePath(const QString& filePath) const;

    // Locked by anyone, this process included; stale locks do not count.
    bool isFileLocked(const QString& filePath) const;
    // Whether this process holds the lock.
    bool isLockedByThisProcess(const QString& filePath) const;
    // Who holds the lock when another live program does (a lock that cannot
    // be read holds as well), as lastLockSummary gives it on one line; empty
    // while nobody or this process holds it.
    QString otherHolder(const QString& filePath) const;
    // Takes the lock; refuses while another live process holds it.
    bool lockFile(const QString& filePath, QString* error = nullptr) const;
    // Releases the lock, whoever holds it (breaking a lock is the user's
    // decision, asked before this is called). No lock is success.
    bool unlockFile(const QString& filePath, QString* error = nullptr) const;
    // Releases the lock when this process holds it and leaves another
    // program's lock alone; a release that fails is logged as a warning.
    // True when this process held the lock.
    bool releaseOwnLock(const QString& filePath) const;
    // A description of the existing lock, its lines joined by lineBreak.
    QString lastLockSummary(const QString& filePath, const QString& lineBreak = QStringLiteral("\n"),
                            QString* error = nullptr) const;
    LockInfo lockInfo(const QString& filePath) const;
    // Why the existing lock of filePath is stale, or an empty text when there
    // is no lock file or it holds.
    QString staleReason(const QString& filePath) const;
    // Whether the lock of filePath is one this program wrote (every field of
    // its format, naming this program or one installed beside it) on this
    // host, and the process that took it has ended. Folders of the program's
    // own that a killed program left are found so, never the user's files.
    bool isAbandoned(const QString& filePath) const;

    static QString currentHost();
    static QString currentUser();

private:
    bool isStale(const LockInfo& info) const { return !staleReason(info).isEmpty(); }
    QString staleReason(const LockInfo& info) const;
    bool createLockFile(const QString& lockPath, QString* error) const;
    bool hasLockFile(const QString& filePath) const;

    QString m_suffix;
};

} // namespace Core
