#include "exportlock.h"

#include <corvexacore/filelocker.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace FirmwareBase {

namespace {

const Core::FileLocker& locker()
{
    static const Core::FileLocker locker(QStringLiteral("export.lck"));
    return locker;
}

// The outputs this process exports to now: the lock file alone cannot tell
// two exports of one process apart (one may run while another waits for its
// tool and serves events).
QSet<QString>& heldHere()
{
    static QSet<QString> outputs;
    return outputs;
}

QString normalized(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

ExportLock::ExportLock(const QString& output_path)
    : m_output(normalized(output_path))
{
}

ExportLock::~ExportLock()
{
    if (!m_held)
        return;
    heldHere().remove(m_output);
    locker().unlockFile(m_output);
}

bool ExportLock::acquire(QString* error)
{
    if (m_held)
        return true;
    const QString busy = QStringLiteral(
        "Cannot export to %1: another export writes it at this moment (%2). Nothing "
        "was written; export again once it has ended.");
    if (heldHere().contains(m_output)) {
        if (error)
            *error = busy.arg(m_output, QStringLiteral("in this program"));
        return false;
    }
    QString reason;
    if (!locker().lockFile(m_output, &reason)) {
        // Only another export refuses this one: a lock that cannot be written
        // (a full disk, a folder without write access) lets the export try,
        // and its own write says why it fails.
        if (!locker().isFileLocked(m_output))
            return true;
        // A lock that cannot be read (another user's, an older program's)
        // may be a running export's all the same.
        const Core::FileLocker::LockInfo held = locker().lockInfo(m_output);
        if (error && held.readable)
            *error = busy.arg(m_output, locker().lastLockSummary(m_output, QStringLiteral(", ")));
        else if (error)
            *error = QStringLiteral("Cannot export to %1: its export lock %2 is there but %3, so another export may "
                                    "write it at this moment. Nothing was written; export again once it has ended, "
                                    "or remove that lock file when no export runs.")
                         .arg(m_output, locker().lockFilePath(m_output), held.unreadableReason);
        return false;
    }
    heldHere().insert(m_output);
    m_held = true;
    return true;
}

bool ExportLock::isLockFile(const QString& path)
{
    return path.endsWith(QLatin1String(".export.lck"));
}

} // namespace FirmwareBase
