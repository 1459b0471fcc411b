#include "filelocker.h"
#include "guardedremoval.h"

#include "logging/logger.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace Core {

static QString lockerTr(const char* text)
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

// The login name of a user id from the system's user database; empty when
// the id has no entry there.
static QString loginNameOf(uid_t uid)
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(size > 0 ? int(size) : 16384, Qt::Uninitialized);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), size_t(buffer.size()), &found) != 0 || !found
        || !found->pw_name)
        return QString();
    return QString::fromLocal8Bit(found->pw_name);
}

// A session started without USER and LOGNAME (a service, a container)
// still has a user name in the user database; only a user id without one
// is written as a number, and then said to be one.
QString FileLocker::currentUser()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    if (user.isEmpty())
        user = loginNameOf(getuid());
    return user.isEmpty() ? lockerTr("user id %1").arg(getuid()) : user;
}

// Lock files written before the user's name was looked up may hold a bare
// user id: it is shown with the name it has here, when it has one.
static QString userShown(const QString& user)
{
    bool number = false;
    const uint uid = user.toUInt(&number);
    if (!number)
        return user;
    const QString name = loginNameOf(uid_t(uid));
    return name.isEmpty() ? lockerTr("user id %1").arg(user) : lockerTr("%1 (user id %2)").arg(name, user);
}

bool FileLocker::hasLockFile(const QString& filePath) const
{
    const QFileInfo entry(lockFilePath(filePath));
    return entry.exists() || entry.isSymLink();
}

FileLocker::LockInfo FileLocker::lockInfo(const QString& filePath) const
{
    LockInfo info;
    const QString lockPath = lockFilePath(filePath);
    const QFileInfo entry(lockPath);
    if (!entry.exists()) {
        if (entry.isSymLink())
            info.unreadableReason = lockerTr("it is a link to %1, which does not exist").arg(entry.symLinkTarget());
        return info;
    }
    // Opening a pipe would wait for a writer.
    if (!entry.isFile()) {
        info.unreadableReason = entry.isDir() ? lockerTr("it is a folder") : lockerTr("it is not a regular file");
        return info;
    }
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly)) {
        info.unreadableReason = lockerTr("it cannot be read: %1").arg(file.errorString());
        return info;
    }
    const QByteArray content = file.read(4096);
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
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
        else if (key == QLatin1String("program"))
            info.program = value;
    }
    info.readable = !info.host.isEmpty() && info.pid > 0;
    if (!info.readable)
        info.unreadableReason = content.trimmed().isEmpty() ? lockerTr("it is empty")
                                                            : lockerTr("it is not a lock file of this program");
    return info;
}

// A process of another user answers "no permission": it runs all the same.
static bool processRuns(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The executable a process runs, or an empty text when that cannot be told.
static QString programOf(qint64 pid)
{
    QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (program.isEmpty()) { // another user's process: its command line is still readable
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (commandLine.open(QIODevice::ReadOnly))
            program = QFile::decodeName(commandLine.read(4096).split('\0').value(0));
    }
    // A program replaced while it runs shows as "path (deleted)".
    if (program.endsWith(QLatin1String(" (deleted)")))
        program.chop(10);
    return program;
}

// Whether an executable of that name is this program or one installed beside it.
static bool isOfThisInstallation(const QString& name)
{
    if (name == QFileInfo(QCoreApplication::applicationFilePath()).fileName())
        return true;
    const QFileInfo sibling(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
    return sibling.isFile() && sibling.isExecutable();
}

// Whether the process runs this program: the executable that took the lock,
// or for older lock files this executable or one installed beside it.
static bool runsThisProgram(qint64 pid, const QString& lockingProgram)
{
    const QString program = programOf(pid);
    if (program.isEmpty())
        return true; // cannot tell: the lock holds
    const QString name = QFileInfo(program).fileName();
    if (!lockingProgram.isEmpty())
        return name == QFileInfo(lockingProgram).fileName();
    return isOfThisInstallation(name);
}

QString FileLocker::staleReason(const LockInfo& info) const
{
    if (!info.readable)
        return QString(); // whose it is cannot be told: it holds
    if (info.host != currentHost())
        return QString(); // another host's processes cannot be checked from here
    if (info.pid == QCoreApplication::applicationPid())
        return QString();
    if (!processRuns(info.pid))
        return lockerTr("process %1 no longer runs").arg(info.pid);
    if (!runsThisProgram(info.pid, info.program))
        return lockerTr("process %1 is not an instance of this program").arg(info.pid);
    return QString();
}

QString FileLocker::staleReason(const QString& filePath) const
{
    if (!hasLockFile(filePath))
        return QString();
    return staleReason(lockInfo(filePath));
}

bool FileLocker::isAbandoned(const QString& filePath) const
{
    if (!hasLockFile(filePath))
        return false;
    const LockInfo info = lockInfo(filePath);
    if (!info.readable || info.user.isEmpty() || info.program.isEmpty() || !info.time.isValid()
        || info.host != currentHost() || !isOfThisInstallation(QFileInfo(info.program).fileName()))
        return false;
    return isStale(info);
}

bool FileLocker::isFileLocked(const QString& filePath) const
{
    if (!hasLockFile(filePath))
        return false;
    return !isStale(lockInfo(filePath));
}

bool FileLocker::isLockedByThisProcess(const QString& filePath) const
{
    const LockInfo info = lockInfo(filePath);
    return info.readable && info.host == currentHost()
           && info.pid == QCoreApplication::applicationPid();
}

QString FileLocker::otherHolder(const QString& filePath) const
{
    if (!isFileLocked(filePath) || isLockedByThisProcess(filePath))
        return QString();
    return lastLockSummary(filePath, QStringLiteral(", "));
}

bool FileLocker::lockFile(const QString& filePath, QString* error) const
{
    const QString lockPath = lockFilePath(filePath);
    if (isLockedByThisProcess(filePath))
        return true;
    if (hasLockFile(filePath)) {
        if (!isStale(lockInfo(filePath))) {
            if (error)
                *error = lockerTr("The file is locked: %1").arg(lastLockSummary(filePath, QStringLiteral(", ")));
            return false;
        }
        QString error_text;
        if (!GuardedRemoval::removeFile(lockPath, QFileInfo(lockPath).absolutePath(), &error_text)) {
            if (error)
                *error = error_text;
            return false;
        }
    }
    return createLockFile(lockPath, error);
}

// The lock file appears whole or not at all: its content is written to a
// file of its own first and then linked into place, which fails when another
// process got there first. A reader never sees a half-written lock. Both are
// made as any new file of the user's is (mode 0666 less the umask), not with
// a temporary file's private mode: another user of a shared folder must read
// the lock to know that it holds.
bool FileLocker::createLockFile(const QString& lockPath, QString* error) const
{
    const QString folder = QFileInfo(lockPath).absolutePath();
    const QByteArray content = QStringLiteral("host=%1\nuser=%2\npid=%3\nprogram=%4\ntime=%5\n")
                                   .arg(currentHost(), currentUser())
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QCoreApplication::applicationFilePath(),
                                        QDateTime::currentDateTime().toString(Qt::ISODate))
                                   .toUtf8();
    QFile pending;
    for (int attempt = 0; attempt < 8 && !pending.isOpen(); ++attempt) {
        pending.setFileName(QStringLiteral("%1.%2-%3")
                                .arg(lockPath)
                                .arg(QCoreApplication::applicationPid())
                                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (!pending.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo(pending.fileName()).isSymLink()
            && !QFileInfo::exists(pending.fileName()))
            break; // not a name taken: the folder cannot be written
    }
    if (pending.isOpen()) {
        const bool written = pending.write(content) == content.size() && pending.flush();
        pending.close();
        const int linked = written ? ::link(QFile::encodeName(pending.fileName()).constData(),
                                            QFile::encodeName(lockPath).constData())
                                   : -1;
        const int reason = errno;
        GuardedRemoval::removeFile(pending.fileName(), folder, nullptr);
        if (linked == 0)
            return true;
        if (written && reason == EEXIST) {
            if (error)
                *error = lockerTr("The file is locked: %1").arg(lockPath);
            return false;
        }
    }
    // File systems without hard links: create the lock file exclusively.
    QFile file(lockPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = lockerTr("Cannot create the lock file %1: %2").arg(lockPath, file.errorString());
        return false;
    }
    if (file.write(content) < 0 || !file.flush()) {
        file.close();
        GuardedRemoval::removeFile(lockPath, folder, nullptr);
        if (error)
            *error = lockerTr("Cannot write the lock file %1.").arg(lockPath);
        return false;
    }
    return true;
}

bool FileLocker::unlockFile(const QString& filePath, QString* error) const
{
    const QString lockPath = lockFilePath(filePath);
    if (!QFileInfo::exists(lockPath) && !QFileInfo(lockPath).isSymLink())
        return true;
    if (GuardedRemoval::removeFile(lockPath, QFileInfo(lockPath).absolutePath(), nullptr))
        return true;
    if (error)
        *error = lockerTr("Cannot remove the lock file %1.").arg(lockPath);
    return false;
}

bool FileLocker::releaseOwnLock(const QString& filePath) const
{
    if (!isLockedByThisProcess(filePath))
        return false;
    QString error;
    if (!unlockFile(filePath, &error))
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, error);
    return true;
}

QString FileLocker::lastLockSummary(const QString& filePath, const QString& lineBreak,
                                    QString* error) const
{
    if (!hasLockFile(filePath)) {
        if (error)
            *error = lockerTr("The file is not locked.");
        return QString();
    }
    const LockInfo info = lockInfo(filePath);
    if (!info.readable)
        return lockerTr("Lock file: %1 (its owner is unknown: %2)").arg(lockFilePath(filePath), info.unreadableReason);
    QStringList lines;
    lines << lockerTr("Locked by user: %1").arg(userShown(info.user)) << lockerTr("On host: %1").arg(info.host)
          << lockerTr("Process id: %1").arg(info.pid)
          << lockerTr("Since: %1").arg(info.time.toString(Qt::TextDate));
    const QString stale = staleReason(info);
    if (!stale.isEmpty())
        lines << lockerTr("The lock is stale: %1.").arg(stale);
    return lines.join(lineBreak);
}

} // namespace Core
