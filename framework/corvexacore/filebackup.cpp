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

bool FileBackup::isCopyName(const QString& copy, const QString& path)
{
    const QString stem = path + QStringLiteral(".bak");
    if (path.isEmpty() || !copy.startsWith(stem))
        return false;
    const QString number = copy.mid(stem.size());
    if (number.isEmpty())
        return true;
    // Numbered from 2, as freePath counts: "bak1" and "bak02" are none.
    bool digits = !number.startsWith(QLatin1Char('0'));
    for (const QChar c : number)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return digits && number != QLatin1String("1");
}

QString FileBackup::copyHoldingSame(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return QString();
    QString backup = path + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(backup) || QFileInfo(backup).isSymLink(); ++n) {
        const QFileInfo kept(backup);
        if (kept.isFile() && !kept.isSymLink() && sameContent(path, backup))
            return backup;
        backup = path + QStringLiteral(".bak") + QString::number(n);
    }
    return QString();
}

bool FileBackup::sameContent(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    constexpr qint64 chunk = 1 << 16;
    while (!first.atEnd()) {
        const QByteArray left = first.read(chunk);
        if (left.isEmpty() || left != second.read(left.size()))
            return false;
    }
    return second.atEnd();
}

bool FileBackup::keepCopy(const QString& path, QString* backupPath, QString* error, const QString& incoming)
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
    if (!incoming.isEmpty() && sameContent(path, incoming))
        return true;
    // Copies of one content do not pile up: the one already kept is named.
    const QString kept = copyHoldingSame(path);
    if (!kept.isEmpty()) {
        if (backupPath)
            *backupPath = kept;
        return true;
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
