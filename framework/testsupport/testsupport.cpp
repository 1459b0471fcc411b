#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace TestSupport {

TemporaryFolder::TemporaryFolder()
    : m_dir(QDir::tempPath() + QStringLiteral("/trv-test-XXXXXX"))
{
}

QString TemporaryFolder::writeFile(const QString& relative, const QByteArray& content) const
{
    const QString path = m_dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(content);
    return path;
}

static QString standInFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/trv-standin-XXXXXX"));
    static bool onPath = false;
    if (!onPath) {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
        onPath = true;
    }
    return dir.path();
}

QString installStandInProgram(const QString& name, const QByteArray& script)
{
    const QString path = standInFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                        | QFile::ReadGroup | QFile::ExeGroup);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList treeListing(const QString& root)
{
    QStringList listing;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString entry = QDir(root).relativeFilePath(info.filePath());
        if (info.isSymLink())
            entry += QStringLiteral(" -> ") + info.symLinkTarget();
        else if (info.isDir())
            entry += QLatin1Char('/');
        else
            entry += QLatin1Char(' ')
                     + QString::fromLatin1(QCryptographicHash::hash(readFile(info.filePath()), QCryptographicHash::Sha1)
                                               .toHex());
        listing.append(entry);
    }
    listing.sort();
    return listing;
}

QString filledIn(const QString& text, const QList<QPair<QString, QString>>& tokens)
{
    QString filled;
    filled.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const QPair<QString, QString>* found = nullptr;
        for (const QPair<QString, QString>& token : tokens) {
            if (!token.first.isEmpty() && QStringView(text).mid(at).startsWith(token.first)
                && (!found || token.first.size() > found->first.size()))
                found = &token;
        }
        if (found) {
            filled += found->second;
            at += found->first.size();
        } else {
            filled += text.at(at++);
        }
    }
    return filled;
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

} // namespace TestSupport
