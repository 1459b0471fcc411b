#include "safefilewriter.h"

#include "longoperation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

static QString writerTr(const char* text)
{
    return QCoreApplication::translate("Core::SafeFileWriter", text);
}

// fsync()'s answer, errno when it failed. Syncing a large file to a busy disk
// takes a while: the window of a long operation under way is kept alive.
static int syncToDisk(int handle)
{
    int failure = 0;
    LongOperation::runAside([handle, &failure] {
        if (::fsync(handle) != 0)
            failure = errno;
    });
    return failure;
}

static bool isLink(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

SafeFileWriter::SafeFileWriter(const QString& filePath, LinkPolicy links)
    : m_path(filePath)
    , m_links(links)
    , m_file(filePath)
{
    // Never fall back to writing the target in place.
    m_file.setDirectWriteFallback(false);
}

SafeFileWriter::~SafeFileWriter()
{
    discardReplacement();
    if (m_file.isOpen())
        m_file.cancelWriting();
}

QFileDevice* SafeFileWriter::file()
{
    if (m_replacement)
        return m_replacement.get();
    return &m_file;
}

// A new file beside the link, made with the mode any new file of the user's
// gets; the link stays until commit() renames the file over it. (QSaveFile
// would resolve the link and replace the file it points to.)
bool SafeFileWriter::openReplacement()
{
    const QString stem = m_path + QStringLiteral(".new");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = stem + QString::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            m_reason = qt_error_string(errno);
            return false;
        }
        // A file opened by its descriptor keeps no name: it is kept here.
        m_replacement = std::make_unique<QFile>();
        m_replacementPath = name;
        if (m_replacement->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
            return true;
        m_reason = m_replacement->errorString();
        ::close(fd);
        discardReplacement();
        return false;
    }
    m_reason = writerTr("no free name for a new file beside it");
    return false;
}

void SafeFileWriter::discardReplacement()
{
    if (!m_replacement)
        return;
    const QByteArray name = QFile::encodeName(m_replacementPath);
    m_replacement->close();
    ::unlink(name.constData());
    m_replacement.reset();
}

bool SafeFileWriter::open(QString* error)
{
    m_failed = false;
    m_reason.clear();
    m_linkNote.clear();
    discardReplacement();
    if (!m_file.isOpen())
        m_file.setFileName(m_path);
    bool replacing = false;
    if (m_links != WriteThroughLink && isLink(m_path)) {
        const QString through = m_links == WriteThroughOwnLink ? ownLinkTarget(m_path) : QString();
        replacing = through.isEmpty();
        // The file found now is the one written: the link is not followed
        // a second time.
        if (!replacing)
            m_file.setFileName(through);
    }
    if (!replacing && QFileInfo(m_path).isDir()) {
        m_reason = writerTr("it is a folder");
        m_failed = true;
        if (error)
            *error = writerTr("Cannot write %1: it is a folder.").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const bool opened = replacing ? openReplacement() : m_file.open(QIODevice::WriteOnly);
    if (!opened) {
        if (!replacing)
            m_reason = m_file.errorString();
        m_failed = true;
        if (error)
            *error = writerTr("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_path), m_reason);
        return false;
    }
    return true;
}

bool SafeFileWriter::write(const QByteArray& data)
{
    if (m_failed)
        return false;
    if (file()->write(data) != data.size()) {
        m_failed = true;
        m_reason = failedWriteReason();
        return false;
    }
    return true;
}

void SafeFileWriter::cancel()
{
    m_failed = true;
    discardReplacement();
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool SafeFileWriter::fail(const QString& reason, QString* error)
{
    m_failed = true;
    if (m_reason.isEmpty())
        m_reason = reason.isEmpty() ? writerTr("unknown error") : reason;
    discardReplacement();
    if (m_file.isOpen()) {
        // A cancelled commit discards the temporary file.
        m_file.cancelWriting();
        m_file.commit();
    }
    if (error)
        *error = writerTr("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_path), m_reason);
    return false;
}

// A write that stops short, because the disk filled up in its middle, is
// one Qt reports without the system's reason, as an unknown error. Writing
// on by hand where it stopped has the system say why ("No space left on
// device"); the temporary file is discarded anyway.
QString SafeFileWriter::failedWriteReason()
{
    QFileDevice* device = file();
    const QString reason = device->errorString();
    if (reason != QFile().errorString() || device->handle() < 0)
        return reason;
    const char byte = '\n';
    ssize_t written = 0;
    do {
        written = ::write(device->handle(), &byte, 1);
    } while (written < 0 && errno == EINTR);
    return written < 0 ? qt_error_string(errno) : writerTr("the write stopped short");
}

bool SafeFileWriter::commit(QString* error)
{
    QFileDevice* device = file();
    if (!device->isOpen()) {
        if (error)
            *error = writerTr("Cannot write %1: the file was not opened.").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    if (m_failed)
        return fail(writerTr("the write was cancelled"), error);
    // QSaveFile keeps content smaller than its buffer until it closes, and
    // replaces the target even when that last write fails: a small file on a
    // full disk would become empty. So everything is written out and synced
    // to the disk first, and any failure on the way keeps the old file.
    if (!device->flush() || device->error() != QFileDevice::NoError)
        return fail(failedWriteReason(), error);
    // A device that cannot sync (EINVAL) has nothing left to report.
    if (const int failure = syncToDisk(device->handle()); failure != 0 && failure != EINVAL)
        return fail(qt_error_string(failure), error);
    if (m_replacement) {
        // The new file takes the link's place; what it pointed to stays.
        m_replacement->close();
        if (m_replacement->error() != QFileDevice::NoError)
            return fail(m_replacement->errorString(), error);
        const QString note = linkNoteAt(m_path);
        if (::rename(QFile::encodeName(m_replacementPath).constData(),
                     QFile::encodeName(m_path).constData())
            != 0)
            return fail(qt_error_string(errno), error);
        m_replacement.reset();
        m_linkNote = note;
        return true;
    }
    if (!m_file.commit()) {
        m_failed = true;
        m_reason = m_file.errorString();
        if (error)
            *error = writerTr("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_path), m_reason);
        return false;
    }
    return true;
}

bool SafeFileWriter::writeFile(const QString& filePath, const QByteArray& content, QString* error,
                               LinkPolicy links, QString* linkNote)
{
    if (linkNote)
        linkNote->clear();
    SafeFileWriter writer(filePath, links);
    if (!writer.open(error))
        return false;
    writer.write(content);
    const bool written = writer.commit(error);
    if (linkNote)
        *linkNote = writer.linkNote();
    return written;
}

QString SafeFileWriter::replacedLinkNote(const QString& path, const QString& target)
{
    return writerTr("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(target));
}

QString SafeFileWriter::linkNoteAt(const QString& path)
{
    if (!isLink(path))
        return QString();
    return replacedLinkNote(path, QFile::symLinkTarget(path));
}

QString SafeFileWriter::ownLinkTarget(const QString& path)
{
    const uid_t me = ::geteuid();
    QString current = QFileInfo(path).absoluteFilePath();
    if (!isLink(current))
        return QString();
    // The links of the chain are read one by one: each must be this user's,
    // or another user could turn the write to a file of theirs' choosing.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(QFile::encodeName(current).constData(), &status) != 0) {
            if (errno != ENOENT)
                return QString();
            // A free name: the new file is made in a folder of this user's.
            const QString folder = QFileInfo(current).absolutePath();
            char resolved[PATH_MAX];
            struct stat folderStatus {};
            if (!::realpath(QFile::encodeName(folder).constData(), resolved)
                || ::stat(resolved, &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode)
                || folderStatus.st_uid != me)
                return QString();
            return QFile::decodeName(resolved) + QLatin1Char('/') + QFileInfo(current).fileName();
        }
        if (status.st_uid != me)
            return QString();
        if (S_ISREG(status.st_mode)) {
            char resolved[PATH_MAX];
            if (!::realpath(QFile::encodeName(current).constData(), resolved))
                return QString();
            return QFile::decodeName(resolved);
        }
        if (!S_ISLNK(status.st_mode))
            return QString();
        QByteArray text(PATH_MAX, '\0');
        const ssize_t length = ::readlink(QFile::encodeName(current).constData(), text.data(), text.size());
        if (length <= 0 || length >= text.size())
            return QString();
        text.truncate(length);
        const QString target = QFile::decodeName(text);
        current = target.startsWith(QLatin1Char('/'))
            ? target
            : current.left(current.lastIndexOf(QLatin1Char('/')) + 1) + target;
    }
    return QString();
}

bool SafeFileWriter::writeScratchFile(const QString& filePath, const QByteArray& content, QString* error)
{
    QFile file(filePath);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                         && file.write(content) == content.size() && file.flush();
    if (written && file.error() == QFileDevice::NoError) {
        file.close();
        if (file.error() == QFileDevice::NoError)
            return true;
    }
    if (error)
        *error = writerTr("Cannot write %1: %2").arg(QDir::toNativeSeparators(filePath), file.errorString());
    return false;
}

bool SafeFileWriter::writePrivateFile(const QString& filePath, const QByteArray& content, QString* error)
{
    const QString native = QDir::toNativeSeparators(filePath);
    const auto failed = [&](const QString& reason) {
        if (error)
            *error = writerTr("Cannot write %1: %2").arg(native, reason);
        return false;
    };
    struct stat status {};
    if (::lstat(QFile::encodeName(filePath).constData(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            return failed(writerTr("a symbolic link stands there"));
        if (!S_ISREG(status.st_mode))
            return failed(writerTr("something other than a file stands there"));
        if (status.st_uid != ::geteuid())
            return failed(writerTr("a file of another user (user id %1) stands there").arg(qulonglong(status.st_uid)));
    }
    // A temporary file is made anew, for its owner alone.
    QTemporaryFile file(filePath + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return failed(file.errorString());
    if (file.write(content) != content.size() || !file.flush())
        return failed(file.errorString());
    if (const int failure = syncToDisk(file.handle()); failure != 0 && failure != EINVAL)
        return failed(qt_error_string(failure));
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(filePath).constData()) != 0)
        return failed(qt_error_string(errno));
    file.setAutoRemove(false);
    return true;
}

} // namespace Core
