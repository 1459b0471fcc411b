#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace TestSupport {

// A folder whose disk can be made full, for tests of writes that must keep
// the old file and say why. Where the test may mount file systems (root with
// the right to mount), the folder is a small tmpfs of its own that fill()
// takes to its last byte: writes then fail with "No space left on device".
// Elsewhere the folder is an ordinary scratch folder and fill() forbids the
// process to write any byte past the start of a file (RLIMIT_FSIZE), so the
// device fails at the first flush of buffered content with "File too large".
class FullDisk
{
public:
    explicit FullDisk(int kilobytes = 512);
    ~FullDisk(); // frees the disk and unmounts it

    bool isValid() const { return m_dir.isValid(); }
    bool isOwnFileSystem() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }
    // Why the mount was not possible (empty when mounted).
    QString mountError() const { return m_mountError; }

    // Fills the disk; with bytesLeft (a multiple of 4096), that many bytes
    // stay free, so that a larger write stops short in its middle.
    bool fill(qint64 bytesLeft = 0);
    void release();
    bool isFull() const { return m_full; }
    // The system's reason a write on the full disk fails with.
    QString reason() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_full = false;
    QString m_mountError;
    struct rlimit m_limit = {};
};

} // namespace TestSupport
