/*
 * Tracks which files runs left in a folder, so that a later run can clear them away. write() walks
 * the folder and stores each path the caller did not name as kept, read() brings those paths back
 * as a set, and remove() deletes the files it is handed. An object holds just the two paths, so
 * each call looks at the disk afresh, and the caller carries the names from read() to remove().
 */
#include "writtenfilesrecord.h"

#include "guardedremoval.h"
#include "longoperation.h"
#include "regularfilereader.h"
#include "safefilewriter.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Core {

namespace {

constexpr qint64 kRecordAtMost = qint64(16) * 1024 * 1024;

bool isThere(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is gone; isSymLink() still finds such a
    // link.
    return info.exists() || info.isSymLink();
}

} // namespace

WrittenFilesRecord::WrittenFilesRecord(const QString& folder, const QString& record_path)
    : m_folder(folder)
    , m_record(record_path)
{
}

QStringList WrittenFilesRecord::filesBelow() const
{
    const QString root = GuardedRemoval::physicalPath(m_folder);
    if (!QFileInfo(root).isDir())
        return {};
    // The comparison below is by plain string, so the record's path is resolved as the root is.
    const QString record = GuardedRemoval::physicalPath(m_record, false);
    const QDir base(root);
    QStringList files;
    for (const QString& file : GuardedRemoval::entriesBelow(root)) {
        LongOperation::keepAlive();
        if (file != record)
            files << base.relativeFilePath(file);
    }
    return files;
}

bool WrittenFilesRecord::read(QSet<QString>* written, QString* why) const
{
    if (why)
        why->clear();
    if (!isThere(m_record))
        return false;
    QByteArray bytes;
    QString error;
    if (!RegularFileReader::readOwn(m_record, &bytes, &error, kRecordAtMost)) {
        if (why)
            *why = error;
        return false;
    }
    // "a\nb\n" splits into "a", "b" and an empty piece, which is skipped. Names are added to what
    // the set already holds.
    for (const QByteArray& line : bytes.split('\n')) {
        if (!line.isEmpty())
            written->insert(QString::fromUtf8(line));
    }
    return true;
}

WrittenFilesRecord::Removal WrittenFilesRecord::remove(const QStringList& files) const
{
    Removal removal;
    const QString root = GuardedRemoval::physicalPath(m_folder);
    QSet<QString> emptied;
    for (const QString& file : files) {
        // Stopped, what is not reached stays: the caller names what is left.
        if (!LongOperation::keepAlive())
            break;
        const QString path = root + QLatin1Char('/') + file;
        // A file already gone counts neither as removed nor as failed.
        if (!isThere(path))
            continue;
        QString error;
        if (!GuardedRemoval::removeFile(path, root, &error)) {
            removal.failed << error;
            continue;
        }
        removal.removed << file;
        // "a/b/c.txt" notes "a/b", then "a", and ends at ".", which is why the names must be
        // relative.
        for (QString parent = QFileInfo(file).path(); parent != QLatin1String("."); parent = QFileInfo(parent).path())
            emptied.insert(parent);
    }
    // The folders a run made go once nothing is left in them, deepest first.
    QStringList folders(emptied.cbegin(), emptied.cend());
    // A folder's path is longer than its parent's, so "a/b" goes before "a", which may be empty
    // only then.
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : std::as_const(folders)) {
        const QString path = root + QLatin1Char('/') + folder;
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()
            && QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            GuardedRemoval::remove(path, root);
    }
    return removal;
}

bool WrittenFilesRecord::write(const QStringList& kept, QString* error) const
{
    const QSet<QString> users(kept.cbegin(), kept.cend());
    QByteArray text;
    for (const QString& file : filesBelow()) {
        LongOperation::keepAlive();
        // A name holding a line feed would read back as two paths, so it is not listed.
        if (!users.contains(file) && !file.contains(QLatin1Char('\n')))
            text += file.toUtf8() + '\n';
    }
    // A folder removed by the run keeps no list.
    if (!QFileInfo(QFileInfo(m_record).absolutePath()).isDir())
        return true;
    return SafeFileWriter::writePrivateFile(m_record, text, error);
}

} // namespace Core
