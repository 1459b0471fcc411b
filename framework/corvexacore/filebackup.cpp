#include "filebackup.h"

#include "regularfilereader.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Core {

namespace {

QString backupTr(const char* text)
{
    return QCoreApplication::translate("Core::FileBackup", text);
}

QByteArray checksumLine(const QByteArray& content, const QByteArray& commentPrefix)
{
    return commentPrefix + " Checksum: "
           + QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() + '\n';
}

} // namespace

QString FileBackup::freePath(const QString& path)
{
    QString backup = path + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(backup) || QFileInfo(backup).isSymLink(); ++n)
        backup = path + QStringLiteral(".bak") + QString::number(n);
    return backup;
}

bool FileBackup::keepCopy(const QString& path, QString* backupPath, QString* error)
{
    if (backupPath)
        backupPath->clear();
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    const QString native = QDir::toNativeSeparators(path);
    if (info.isDir()) {
        if (error)
            *error = backupTr("Cannot keep a copy of %1: it is a folder.").arg(native);
        return false;
    }
    const QString backup = freePath(path);
    QFile file(path);
    if (!file.copy(backup)) {
        if (error)
            *error = backupTr("Cannot keep a copy of %1 at %2: %3")
                         .arg(native, QDir::toNativeSeparators(backup), file.errorString());
        return false;
    }
    if (backupPath)
        *backupPath = backup;
    return true;
}

bool FileBackup::keepCopyUnlessGenerated(const QString& path, QString* backupPath, QString* error)
{
    if (GeneratedFileStamp::isUnchanged(path)) {
        if (backupPath)
            backupPath->clear();
        return true;
    }
    return keepCopy(path, backupPath, error);
}

QString FileBackup::keptCopyNote(const QString& path, const QString& copy)
{
    return backupTr("Kept a copy of the former %1 at: %2").arg(path, copy);
}

QByteArray GeneratedFileStamp::stamp(const QByteArray& content, const QByteArray& commentPrefix)
{
    QByteArray stamped = content;
    if (!stamped.isEmpty() && !stamped.endsWith('\n'))
        stamped += '\n';
    return stamped + checksumLine(stamped, commentPrefix);
}

bool GeneratedFileStamp::isUnchanged(const QString& path, const QByteArray& commentPrefix)
{
    QByteArray bytes;
    if (!RegularFileReader::read(path, &bytes))
        return false;
    if (!bytes.endsWith('\n'))
        return false;
    const qsizetype start = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    const QByteArray body = bytes.left(start);
    return bytes.mid(start) == checksumLine(body, commentPrefix);
}

} // namespace Core
