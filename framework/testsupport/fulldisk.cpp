/*
 * Makes writes fail as on a full disk, by a filler file on a small tmpfs or, where the mount
 * failed, by a lower file size limit. fill() goes by what the constructor achieved, and release()
 * undoes the same way. The limit holds for the whole process, so writes outside the folder meet it
 * too.
 */
#include "fulldisk.h"

#include <corvexacore/guardedremoval.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace TestSupport {

namespace {

const char kFiller[] = "/.filler";

// Writes until the file system has no byte left.
bool writeUntilFull(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(64 * 1024, 'f');
    // A block that no longer fits is halved down to one byte, so the last write tried is refused
    // outright and errno holds its reason.
    for (qsizetype size = block.size(); size > 0; size /= 2) {
        while (::write(fd, block.constData(), size_t(size)) == ssize_t(size)) {
        }
    }
    const int error = errno;
    ::close(fd);
    return error == ENOSPC;
}

} // namespace

FullDisk::FullDisk(int kilobytes)
    : m_dir(QDir::tempPath() + QStringLiteral("/trv-fulldisk-XXXXXX"))
{
    if (!m_dir.isValid())
        return;
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                 options.constData())
        == 0)
        m_mounted = true;
    else
        m_mountError = qt_error_string(errno);
}

FullDisk::~FullDisk()
{
    // Comes before m_dir is destroyed, so that its removal meets no mounted file system.
    release();
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool FullDisk::fill(qint64 bytesLeft)
{
    if (m_full)
        return true;
    if (m_mounted) {
        const QString filler = m_dir.path() + QLatin1String(kFiller);
        m_full = writeUntilFull(filler);
        if (m_full && bytesLeft > 0) {
            QFile file(filler);
            m_full = file.resize(qMax<qint64>(0, file.size() - bytesLeft));
        }
        return m_full;
    }
    // A write past the limit raises SIGXFSZ, which would end the process; with the signal ignored
    // it fails with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    if (getrlimit(RLIMIT_FSIZE, &m_limit) != 0)
        return false;
    // Only the soft limit drops, so release() can raise it again without privileges.
    struct rlimit none = m_limit;
    none.rlim_cur = rlim_t(bytesLeft);
    m_full = setrlimit(RLIMIT_FSIZE, &none) == 0;
    return m_full;
}

void FullDisk::release()
{
    if (!m_full)
        return;
    if (m_mounted)
        Core::GuardedRemoval::removeFile(m_dir.path() + QLatin1String(kFiller), m_dir.path());
    else
        setrlimit(RLIMIT_FSIZE, &m_limit);
    m_full = false;
}

QString FullDisk::reason() const
{
    return qt_error_string(m_mounted ? ENOSPC : EFBIG);
}

} // namespace TestSupport
