#include "exportlock.h"

#include <corvexacore/filebackup.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/regularfilereader.h>
#include <corvexacore/safefilewriter.h>
#include <logging/logger.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// A record names a few files beside one output, each with its copy: even at
// the longest paths there are it stays far below this.
constexpr qint64 kRecordMaximumSize = 64 * 1024;

// Whether the folder of path is folder, as the file system finds them.
bool liesIn(const QString& path, const QString& folder)
{
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !parent.isEmpty() && parent == QFileInfo(folder).canonicalFilePath();
}

bool isThere(const QString& path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

// Moves a folder set aside whole back in one step; false with the system's
// reason.
bool renameEntry(const QString& from, const QString& to, QString* reason)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void logWarning(const QString& text)
{
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, text);
}

} // namespace

ExportLock::ExportLock(const QString& output_path, SetAsideNames sets_aside)
    : m_output(normalized(output_path))
    , m_setsAside(std::move(sets_aside))
{
}

ExportLock::~ExportLock()
{
    if (!m_held)
        return;
    // The export has ended and said what became of the files it set aside.
    removeOwnRecord();
    heldHere().remove(m_output);
    locker().unlockFile(m_output);
}

void ExportLock::removeOwnRecord()
{
    if (!m_ownRecord)
        return;
    m_ownRecord = false;
    QString error;
    if (isThere(recordPath())
        && !Core::GuardedRemoval::removeFile(recordPath(), QFileInfo(m_output).absolutePath(), &error))
        logWarning(QStringLiteral("Cannot remove the export's record %1: %2").arg(recordPath(), error));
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
    if (m_setAside.isEmpty()) {
        removeOwnRecord();
        return;
    }
    const QString unrecorded = QStringLiteral("Cannot record beside the export to %1 that %2 waits in its copy %3: %4");
    if (m_recordStays) {
        logWarning(unrecorded.arg(m_output, file, copy,
                                  QStringLiteral("the record %1 there was ignored and stays where it is.")
                                      .arg(recordPath())));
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
    // For this user alone, and never through a link planted at its path:
    // the next export follows it.
    QString error;
    if (Core::SafeFileWriter::writePrivateFile(recordPath(), text, &error))
        m_ownRecord = true;
    else
        logWarning(unrecorded.arg(m_output, file, copy, error));
}

QString ExportLock::entryRefusal(const SetAside& entry) const
{
    const QFileInfo output(m_output);
    const QString name = QFileInfo(entry.file).fileName();
    if (!QDir::isAbsolutePath(entry.file) || QDir::cleanPath(entry.file) != entry.file
        || !liesIn(entry.file, output.absolutePath()))
        return QStringLiteral("it is no file beside the export's output %1").arg(m_output);
    if (name != output.fileName() && !(m_setsAside && m_setsAside(name)))
        return QStringLiteral("the export to %1 sets no file of that name aside").arg(m_output);
    if (!Core::FileBackup::isCopyName(entry.copy, entry.file))
        return QStringLiteral("%1 is none of the copies kept of that file (%2.bak, %2.bak2, ...)")
            .arg(entry.copy, entry.file);
    // A link in a copy's place is no copy any export kept: moved into place
    // it would have the next write land where it points.
    if (QFileInfo(entry.copy).isSymLink())
        return QStringLiteral("the copy is a symbolic link, which is never put into the file's place");
    return QString();
}

QList<ExportLock::SetAside> ExportLock::readRecord(QStringList* ignored) const
{
    const QString ignoring = QStringLiteral("The record %1 of what an export set aside is ignored: %2 Nothing was put "
                                            "back from it, and it stays where it is.");
    QByteArray bytes;
    QString error;
    if (!Core::RegularFileReader::readOwn(recordPath(), &bytes, &error, kRecordMaximumSize)) {
        *ignored << ignoring.arg(recordPath(), error);
        return {};
    }
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
    const QJsonValue list = document.object().value(QStringLiteral("set_aside"));
    QList<SetAside> entries;
    bool formed = parsed.error == QJsonParseError::NoError && document.isObject() && list.isArray();
    for (const QJsonValue& value : list.toArray()) {
        const QJsonObject object = value.toObject();
        const QJsonValue file = object.value(QStringLiteral("file"));
        const QJsonValue copy = object.value(QStringLiteral("copy"));
        const QJsonValue stays = object.value(QStringLiteral("copy_stays"));
        formed = formed && value.isObject() && file.isString() && copy.isString()
            && (stays.isUndefined() || stays.isBool());
        entries.append({file.toString(), copy.toString(), stays.toBool()});
    }
    if (!formed) {
        *ignored << ignoring.arg(recordPath(), QStringLiteral("it is not in the form this program writes."));
        return {};
    }
    QList<SetAside> followed;
    for (const SetAside& entry : std::as_const(entries)) {
        const QString refusal = entryRefusal(entry);
        if (refusal.isEmpty())
            followed.append(entry);
        else
            *ignored << QStringLiteral("The record %1 names %2 with the copy %3, which is ignored: %4. Nothing was "
                                       "put back there, and the record stays where it is.")
                            .arg(recordPath(), entry.file, entry.copy, refusal);
    }
    return followed;
}

// The files an export that ended before it was complete set aside go back
// to their places. What stands there now is that export's own (its tool's
// new project, its run, its scripts): it goes, as a failed export's does, and
// nothing of it stays beside. A file that holds the same as its copy again
// is the former one: the copy that export made goes. A copy that was there
// before that export stays where it is.
void ExportLock::putBackAbandoned(const QString& former_holder)
{
    QStringList ignored;
    const QList<SetAside> entries = readRecord(&ignored);
    const QString ended = QStringLiteral("an export to %1%2 ended before it was complete")
                              .arg(m_output, former_holder.isEmpty() ? QString() : QLatin1Char(' ') + former_holder);
    // The last set aside goes back first, as a failed export puts them back.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const QString& path = it->file;
        const QString& copy = it->copy;
        const bool copy_stays = it->copyStays;
        const QString folder = QFileInfo(path).absolutePath();
        QString error;
        if (!waitsInCopy(*it)) {
            // Back already: the copy holds nothing the file does not.
            const QFileInfo kept(copy);
            if (copy_stays || !kept.isFile() || kept.isSymLink() || !isThere(path)
                || !Core::FileBackup::sameContent(path, copy))
                continue;
            if (Core::GuardedRemoval::removeFile(copy, folder, &error))
                m_putBack << QStringLiteral("The former %1 is at its place again (%2): its copy %3 held the same and "
                                            "is removed.")
                                 .arg(path, ended, copy);
            else
                m_putBack << QStringLiteral("The former %1 is at its place again (%2), but its copy %3, which holds "
                                            "the same, cannot be removed: %4")
                                 .arg(path, ended, copy, error);
            continue;
        }
        const bool folder_copy = QFileInfo(copy).isDir();
        // What that export made at the place goes: a folder only where a
        // folder was set aside, a link as the link it is.
        bool made = false;
        if (isThere(path)) {
            const bool folder_there = QFileInfo(path).isDir() && !QFileInfo(path).isSymLink();
            if (folder_there && folder_copy) {
                // A run folder of tens of thousands of files: the window of
                // the long operations paints and names it meanwhile.
                const Core::LongOperation removing(
                    QStringLiteral("Removing what an ended export made at %1 for the former one").arg(path));
                const Core::GuardedRemoval::Result removed = Core::GuardedRemoval::remove(path, folder);
                if (!removed.success)
                    error = removed.summary();
            } else {
                Core::GuardedRemoval::removeFile(path, folder, &error);
            }
            if (isThere(path)) {
                m_putBack << QStringLiteral("Could not put the former %1 back from %2 (%3): what that export made "
                                            "there cannot be removed: %4")
                                 .arg(path, copy, ended, error);
                continue;
            }
            made = true;
        }
        QString reason;
        QFile file(copy);
        const bool back = folder_copy ? renameEntry(copy, path, &reason)
            : copy_stays              ? file.copy(path)
                                      : file.rename(path);
        if (!back) {
            m_putBack << QStringLiteral("Could not put the former %1 back from %2 (%3): %4; it stays there.")
                             .arg(path, copy, ended, folder_copy ? reason : file.errorString());
            continue;
        }
        QString sentence = folder_copy ? QStringLiteral("Put the former %1 back from %2: %3.").arg(path, copy, ended)
                                       : QStringLiteral("Put the former %1 back from its copy %2: %3.").arg(path, copy, ended);
        if (made)
            sentence += QStringLiteral(" What that export had made in its place is removed.");
        m_putBack << sentence;
    }
    // What was ignored stays as it is, the record with it.
    m_putBack << ignored;
    if (!ignored.isEmpty()) {
        m_recordStays = true;
        return;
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

QStringList ExportLock::putBackBeforeOpening(const QString& output_path, SetAsideNames sets_aside)
{
    ExportLock lock(output_path, std::move(sets_aside));
    if (!isThere(lock.recordPath())) {
        removeAbandoned(output_path);
        return {};
    }
    QString busy;
    const bool free = lock.acquire(&busy);
    if (lock.m_held)
        return lock.m_putBack;
    // An export runs, or none could take the lock here: the files it set
    // aside wait in their copies, and the user learns where.
    QString why;
    if (free)
        why = QStringLiteral("no export lock can be written beside %1").arg(lock.m_output);
    else if (heldHere().contains(lock.m_output))
        why = QStringLiteral("an export to %1 runs in this program at this moment").arg(lock.m_output);
    else
        why = QStringLiteral("an export to %1 runs at this moment (%2)")
                  .arg(lock.m_output, locker().lastLockSummary(lock.m_output, QStringLiteral(", ")));
    QStringList said;
    QStringList ignored;
    for (const SetAside& entry : lock.readRecord(&ignored)) {
        if (waitsInCopy(entry))
            said << QStringLiteral("The former %1 waits in its copy %2 and was not put back: %3.")
                        .arg(entry.file, entry.copy, why);
    }
    return said + ignored;
}

bool ExportLock::waitsInCopy(const SetAside& entry)
{
    const QFileInfo copy(entry.copy);
    if (copy.isSymLink())
        return false;
    // A folder set aside whole waits there until it is back.
    if (copy.isDir())
        return !entry.copyStays;
    return copy.isFile() && !(isThere(entry.file) && Core::FileBackup::sameContent(entry.file, entry.copy));
}

void ExportLock::removeAbandoned(const QString& output_path)
{
    const QString output = normalized(output_path);
    if (heldHere().contains(output) || !locker().isAbandoned(output))
        return;
    QString error;
    if (!locker().unlockFile(output, &error))
        logWarning(QStringLiteral("Cannot remove the lock %1 of an ended export: %2")
                       .arg(locker().lockFilePath(output), error));
}

bool ExportLock::isLockFile(const QString& path)
{
    return path.endsWith(QLatin1String(".export.lck")) || path.endsWith(QLatin1String(kRecordSuffix));
}

} // namespace FirmwareBase
