#include "scratchfolder.h"
#include "filelocker.h"
#include "guardedremoval.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "logging/logger.h"

#include <unistd.h>

namespace Core {

namespace {

// "x/owner" takes the lock "x/owner.lck".
QString lockedName(const QString& folder)
{
    return folder + QStringLiteral("/owner");
}

const FileLocker& locker()
{
    static const FileLocker instance(QStringLiteral("lck"));
    return instance;
}

} // namespace

ScratchFolder::ScratchFolder(const QString& prefix)
{
    const QString parent = QDir::tempPath();
    removeAbandoned(prefix, parent);
    QTemporaryDir dir(parent + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
    if (!dir.isValid()) {
        m_error = dir.errorString();
        return;
    }
    dir.setAutoRemove(false);
    QString error;
    if (!locker().lockFile(lockedName(dir.path()), &error)) {
        // A folder without its lock would be nobody's: it is not used.
        m_error = error;
        GuardedRemoval::remove(dir.path(), dir.path(), nullptr);
        return;
    }
    m_path = dir.path();
}

ScratchFolder::~ScratchFolder()
{
    QString error;
    if (!remove(&error))
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, error);
}

QString ScratchFolder::filePath(const QString& name) const
{
    return m_path + QLatin1Char('/') + name;
}

bool ScratchFolder::remove(QString* error)
{
    if (m_path.isEmpty())
        return true;
    if (!GuardedRemoval::remove(m_path, m_path, error))
        return false;
    m_path.clear();
    return true;
}

QStringList ScratchFolder::removeAbandoned(const QString& prefix, const QString& parent)
{
    QStringList removed;
    const QString pattern = prefix + QStringLiteral("-??????");
    const QFileInfoList entries =
        QDir(parent).entryInfoList({pattern}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (entry.ownerId() != ::getuid())
            continue;
        const QString folder = entry.absoluteFilePath();
        // Only a folder whose lock this program wrote is its own: the user
        // may keep a folder of that name, with a file of that name in it.
        const QFileInfo lock(folder + QLatin1Char('/') + lockName());
        if (lock.isSymLink() || !lock.isFile() || lock.ownerId() != ::getuid())
            continue;
        if (!locker().isAbandoned(lockedName(folder)))
            continue;
        if (GuardedRemoval::remove(folder, folder, nullptr))
            removed << folder;
    }
    return removed;
}

} // namespace Core
