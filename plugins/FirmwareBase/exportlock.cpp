#include "exportlock.h"

#include <corvexacore/filebackup.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/safefilewriter.h>
#include <logging/logger.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

const char kRecordSuffix[] = ".export.kept";

bool isThere(const QString& path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

void logWarning(const QString& text)
{
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, text);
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
    // The export has ended and said what became of the files it set aside.
    QString error;
    if (isThere(recordPath())
        && !Core::GuardedRemoval::removeFile(recordPath(), QFileInfo(m_output).absolutePath(), &error))
        logWarning(QStringLiteral("Cannot remove the export's record %1: %2").arg(recordPath(), error));
    heldHere().remove(m_output);
    locker().unlockFile(m_output);
}

QString ExportLock::recordPath() const
{
    return m_output + QLatin1String(kRecordSuffix);
}

void ExportLock::recordSetAside(const QString& path, const QString& copy, bool copy_stays)
{
    const QString file = normalized(path);
    m_setAside.removeIf([&file](const SetAside& entry) { return entry.file == file; });
    if (!copy.isEmpty())
        m_setAside.append({file, normalized(copy), copy_stays});
    if (!m_held)
        return;
    QString error;
    if (m_setAside.isEmpty()) {
        if (isThere(recordPath()) && !Core::GuardedRemoval::removeFile(recordPath(), QFileInfo(m_output).absolutePath(), &error))
            logWarning(QStringLiteral("Cannot remove the export's record %1: %2").arg(recordPath(), error));
        return;
    }
    QJsonArray entries;
    for (const SetAside& entry : std::as_const(m_setAside)) {
        QJsonObject object{{QStringLiteral("file"), entry.file}, {QStringLiteral("copy"), entry.copy}};
        if (entry.copyStays)
            object.insert(QStringLiteral("copy_stays"), true);
        entries.append(object);
    }
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("set_aside"), entries}}).toJson();
    if (!Core::SafeFileWriter::writeFile(recordPath(), text, &error))
        logWarning(QStringLiteral("Cannot record beside the export to %1 that %2 waits in its copy %3: %4")
                       .arg(m_output, file, copy, error));
}

// The files an export that ended before it was complete set aside go back
// to their places. A file there now (what that export's tool made of it) is
// kept as a copy first, unless it is this program's own, unchanged; one that
// holds the same as its copy was never taken away. A copy that was there
// before that export stays where it is.
void ExportLock::putBackAbandoned(const QString& former_holder)
{
    QFile record(recordPath());
    if (!record.open(QIODevice::ReadOnly))
        return;
    const QJsonArray entries = QJsonDocument::fromJson(record.readAll()).object().value(QStringLiteral("set_aside")).toArray();
    record.close();
    const QString ended = QStringLiteral("an export to %1%2 ended before it was complete")
                              .arg(m_output, former_holder.isEmpty() ? QString() : QLatin1Char(' ') + former_holder);
    // The last set aside goes back first, as a failed export puts them back.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const QJsonObject entry = entries.at(i).toObject();
        const QString path = entry.value(QStringLiteral("file")).toString();
        const QString copy = entry.value(QStringLiteral("copy")).toString();
        const bool copy_stays = entry.value(QStringLiteral("copy_stays")).toBool();
        if (path.isEmpty() || copy.isEmpty() || !QFileInfo(copy).isFile() || (isThere(path) && Core::FileBackup::sameContent(path, copy)))
            continue;
        const QString folder = QFileInfo(path).absolutePath();
        QString left;
        QString error;
        if (isThere(path)
            && (!Core::FileBackup::keepCopyUnlessGenerated(path, &left, &error) || !Core::GuardedRemoval::removeFile(path, folder, &error))) {
            m_putBack << QStringLiteral("Could not put the former %1 back from its copy %2 (%3): %4")
                             .arg(path, copy, ended, error);
            continue;
        }
        if (copy_stays ? !QFile::copy(copy, path) : !QFile::rename(copy, path)) {
            m_putBack << QStringLiteral("Could not put the former %1 back from its copy %2 (%3); the copy stays.")
                             .arg(path, copy, ended);
            continue;
        }
        QString sentence = QStringLiteral("Put the former %1 back from its copy %2: %3.").arg(path, copy, ended);
        if (!left.isEmpty())
            sentence += QLatin1Char(' ') + Core::FileBackup::keptCopyNote(path, left) + QLatin1Char('.');
        m_putBack << sentence;
    }
    QString error;
    if (!Core::GuardedRemoval::removeFile(recordPath(), QFileInfo(m_output).absolutePath(), &error))
        logWarning(QStringLiteral("Cannot remove the record %1 of an ended export: %2").arg(recordPath(), error));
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
    // Who held the lock last, named if that export ended before it was complete.
    const bool abandoned = isThere(recordPath());
    const Core::FileLocker::LockInfo former = abandoned ? locker().lockInfo(m_output) : Core::FileLocker::LockInfo();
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
    // No export holds the output but this one: what an ended one set aside
    // goes back first.
    if (abandoned)
        putBackAbandoned(former.readable && former.pid > 0
                             ? QStringLiteral("by process %1 (%2)").arg(former.pid).arg(QFileInfo(former.program).fileName())
                             : QString());
    return true;
}

bool ExportLock::isLockFile(const QString& path)
{
    return path.endsWith(QLatin1String(".export.lck")) || path.endsWith(QLatin1String(kRecordSuffix));
}

} // namespace FirmwareBase
