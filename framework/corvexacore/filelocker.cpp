#include "filelocker.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace Core {

static QString tr(const char* text)
{
    return QCoreApplication::translate("Core::FileLocker", text);
}

FileLocker::FileLocker(const QString& lockFileSuffix)
    : m_suffix(lockFileSuffix.startsWith(QLatin1Char('.')) ? lockFileSuffix.mid(1) : lockFileSuffix)
{
    if (m_suffix.isEmpty())
        m_suffix = QStringLiteral("lck");
}

QString FileLocker::lockFilePath(const QString& filePath) const
{
    const int lastDot = m_suffix.lastIndexOf(QLatin1Char('.'));
    const QString lastPart = lastDot < 0 ? m_suffix : m_suffix.mid(lastDot + 1);
    const QString rest = lastDot < 0 ? QString() : m_suffix.left(lastDot);
    if (rest.isEmpty() || filePath.endsWith(QLatin1Char('.') + rest))
        return filePath + QLatin1Char('.') + lastPart;
    return filePath + QLatin1Char('.') + m_suffix;
}

QString FileLocker::currentHost()
{
    return QHostInfo::localHostName();
}

QString FileLocker::currentUser()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    return user.isEmpty() ? QString::number(getuid()) : user;
}

FileLocker::LockInfo FileLocker::lockInfo(const QString& filePath) const
{
    LockInfo info;
    QFile file(lockFilePath(filePath));
    if (!file.open(QIODevice::ReadOnly))
        return info;
    const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("host"))
            info.host = value;
        else if (key == QLatin1String("user"))
            info.user = value;
        else if (key == QLatin1String("pid"))
            info.pid = value.toLongLong();
        else if (key == QLatin1String("time"))
            info.time = QDateTime::fromString(value, Qt::ISODate);
    }
    info.readable = !info.host.isEmpty() && info.pid > 0;
    return info;
}

static bool processRuns(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool FileLocker::isStale(const LockInfo& info) const
{
    return info.readable && info.host == currentHost()
           && info.pid != QCoreApplication::applicationPid() && !processRuns(info.pid);
}

bool FileLocker::isFileLocked(const QString& filePath) const
{
    if (!QFileInfo::exists(lockFilePath(filePath)))
        return false;
    return !isStale(lockInfo(filePath));
}

bool FileLocker::isLockedByThisProcess(const QString& filePath) const
{
    const LockInfo info = lockInfo(filePath);
    return info.readable && info.host == currentHost()
           && info.pid == QCoreApplication::applicationPid();
}

bool FileLocker::lockFile(const QString& filePath, QString* error) const
{
    const QString lockPath = lockFilePath(filePath);
    if (isLockedByThisProcess(filePath))
        return true;
    if (QFileInfo::exists(lockPath)) {
        if (!isStale(lockInfo(filePath))) {
            if (error)
                *error = tr("The file is locked: %1").arg(lastLockSummary(filePath, QStringLiteral(", ")));
            return false;
        }
        QFile::remove(lockPath);
    }
    // NewOnly: of two processes racing for the lock only one creates it.
    QFile file(lockPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = tr("Cannot create the lock file %1: %2").arg(lockPath, file.errorString());
        return false;
    }
    const QString content = QStringLiteral("host=%1\nuser=%2\npid=%3\ntime=%4\n")
                                .arg(currentHost(), currentUser())
                                .arg(QCoreApplication::applicationPid())
                                .arg(QDateTime::currentDateTime().toString(Qt::ISODate));
    if (file.write(content.toUtf8()) < 0 || !file.flush()) {
        file.close();
        QFile::remove(lockPath);
        if (error)
            *error = tr("Cannot write the lock file %1.").arg(lockPath);
        return false;
    }
    return true;
}

bool FileLocker::unlockFile(const QString& filePath, QString* error) const
{
    const QString lockPath = lockFilePath(filePath);
    if (!QFileInfo::exists(lockPath) && !QFileInfo(lockPath).isSymLink())
        return true;
    if (QFile::remove(lockPath))
        return true;
    if (error)
        *error = tr("Cannot remove the lock file %1.").arg(lockPath);
    return false;
}

QString FileLocker::lastLockSummary(const QString& filePath, const QString& lineBreak,
                                    QString* error) const
{
    if (!QFileInfo::exists(lockFilePath(filePath))) {
        if (error)
            *error = tr("The file is not locked.");
        return QString();
    }
    const LockInfo info = lockInfo(filePath);
    if (!info.readable)
        return tr("Lock file: %1 (its owner is unknown)").arg(lockFilePath(filePath));
    QStringList lines;
    lines << tr("Locked by user: %1").arg(info.user) << tr("On host: %1").arg(info.host)
          << tr("Process id: %1").arg(info.pid)
          << tr("Since: %1").arg(info.time.toString(Qt::TextDate));
    if (isStale(info))
        lines << tr("The process that took the lock no longer runs.");
    return lines.join(lineBreak);
}

} // namespace Core
