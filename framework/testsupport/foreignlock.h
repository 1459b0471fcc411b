#pragma once

#include <corvexacore/filelocker.h>

#include <QFile>
#include <QProcess>

namespace TestSupport {

// The lock another running program holds on a file, as a second workbench
// leaves it when it broke this one's lock and opened the file: the lock file
// names the user "ada" and a "sleep" process, which ends with this object.
class ForeignLock
{
public:
    ForeignLock() = default;
    ~ForeignLock()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    // Takes the lock on path in the other program's name, in place of any
    // lock of this process.
    bool hold(const QString& path, const QString& suffix = QStringLiteral("tvd.xml.lck"))
    {
        m_process.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        if (!m_process.waitForStarted())
            return false;
        const Core::FileLocker locker(suffix);
        if (locker.isLockedByThisProcess(path) && !locker.unlockFile(path))
            return false;
        QFile lock(locker.lockFilePath(path));
        if (!lock.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray content = QStringLiteral("host=%1\nuser=ada\npid=%2\nprogram=/usr/bin/sleep\n"
                                                  "time=2026-01-02T03:04:05\n")
                                       .arg(Core::FileLocker::currentHost())
                                       .arg(m_process.processId())
                                       .toUtf8();
        return lock.write(content) == content.size();
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

} // namespace TestSupport
