#pragma once

#include "corvexa_global.h"

#include <QDateTime>
#include <QString>

namespace Core {

// Marks a file as in use by writing a lock file beside it: the file's name
// followed by the locker's suffix's last part ("x.tvd.xml" with the suffix
// "tvd.xml.lck" gives "x.tvd.xml.lck"). The lock file records the host, the
// user, the process id and the time. A lock left behind by a process of this
// host that no longer runs is stale and counts as no lock. Copies of a
// locker are equivalent.
class CORVEXA_EXPORT FileLocker
{
public:
    struct LockInfo
    {
        QString host;
        QString user;
        qint64 pid = 0;
        QDateTime time;
        bool readable = false; // false for an empty or foreign-format lock file
    };

    explicit FileLocker(const QString& lockFileSuffix = QStringLiteral("lck"));

    QString lockFileSuffix() const { return m_suffix; }
    QString lockFilePath(const QString& filePath) const;

    // Locked by anyone, this process included; stale locks do not count.
    bool isFileLocked(const QString& filePath) const;
    // Whether this process holds the lock.
    bool isLockedByThisProcess(const QString& filePath) const;
    // Takes the lock; refuses while another live process holds it.
    bool lockFile(const QString& filePath, QString* error = nullptr) const;
    // Releases the lock, whoever holds it (breaking a lock is the user's
    // decision, asked before this is called). No lock is success.
    bool unlockFile(const QString& filePath, QString* error = nullptr) const;
    // A description of the existing lock, its lines joined by lineBreak.
    QString lastLockSummary(const QString& filePath, const QString& lineBreak = QStringLiteral("\n"),
                            QString* error = nullptr) const;
    LockInfo lockInfo(const QString& filePath) const;

    static QString currentHost();
    static QString currentUser();

private:
    bool isStale(const LockInfo& info) const;

    QString m_suffix;
};

} // namespace Core
