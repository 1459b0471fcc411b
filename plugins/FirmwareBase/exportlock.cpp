#include "exportlock.h"

#include <corvexacore/filelocker.h>

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace FirmwareBase {

namespace {

Core::FileLocker exportLocker()
{
    return Core::FileLocker(QStringLiteral("lck"));
}

// The outputs the exports of this process hold: the lock file tells other
// processes, but this process's own lock reads as free to it.
QMutex heldMutex;
QSet<QString>& heldPaths()
{
    static QSet<QString> held;
    return held;
}

} // namespace

ExportLock::ExportLock(const QString& output_path)
    : m_path(QFileInfo(output_path).absoluteFilePath())
{
}

ExportLock::~ExportLock()
{
    if (!m_taken)
        return;
    exportLocker().unlockFile(m_path);
    QMutexLocker locker(&heldMutex);
    heldPaths().remove(m_path);
}

bool ExportLock::take(const QString& what, QString* error)
{
    if (m_taken)
        return true;
    const Core::FileLocker locker = exportLocker();
    QMutexLocker held(&heldMutex);
    QString holder;
    // An export started while another waits for its tool in this process.
    if (heldPaths().contains(m_path)) {
        holder = QStringLiteral("an earlier export of this program");
    } else {
        if (locker.lockFile(m_path)) {
            heldPaths().insert(m_path);
            m_taken = true;
            return true;
        }
        // A lock file that cannot be written (a full disk, a folder without
        // write permission) holds nobody back: the export's own write fails
        // there with its reason.
        if (!locker.isFileLocked(m_path))
            return true;
        holder = locker.lastLockSummary(m_path, QStringLiteral(", "));
    }
    if (error)
        *error = QStringLiteral("Cannot write %1: another export is writing it now (%2). Nothing was written; "
                                "export again once that export has ended.")
                     .arg(what, holder);
    return false;
}

} // namespace FirmwareBase
