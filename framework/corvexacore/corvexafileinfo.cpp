/*
 * Resolves a file path, relative or not, against an optional base folder. The joining happens in
 * actualFilePath, on which actualPath, exists and equality build, while the name and suffix
 * getters read the stored path alone. Paths are handled with forward slashes inside and turned
 * back to native separators on return.
 */
#include "corvexafileinfo.h"

#include "fileutils.h"
#include "pathcleaning.h"

#include <QDir>
#include <QFileInfo>

namespace Core {

CorvexaFileInfo::CorvexaFileInfo(const QString& filePath, const QString& relativeToPath)
    : m_filePath(filePath)
    , m_relativeToPath(relativeToPath)
{
}

bool CorvexaFileInfo::isRelative() const
{
    return isRelativePathQuick(QDir::fromNativeSeparators(m_filePath));
}

QString CorvexaFileInfo::actualFilePath() const
{
    // Without this, an empty path would resolve to the base folder itself.
    if (m_filePath.isEmpty())
        return QString();
    const QString path = QDir::fromNativeSeparators(m_filePath);
    QString joined = path;
    // Base "/work" and path "src/a.v" join to "/work/src/a.v"; with no base the path stays
    // relative.
    if (isRelative() && hasRelativeToPath())
        joined = QDir::fromNativeSeparators(m_relativeToPath) + QLatin1Char('/') + path;
    return QDir::toNativeSeparators(cleanPathQuick(joined));
}

QString CorvexaFileInfo::actualPath() const
{
    return QDir::toNativeSeparators(QFileInfo(QDir::fromNativeSeparators(actualFilePath())).path());
}

QString CorvexaFileInfo::fileName() const
{
    return QFileInfo(QDir::fromNativeSeparators(m_filePath)).fileName();
}

QString CorvexaFileInfo::baseName() const
{
    return QFileInfo(QDir::fromNativeSeparators(m_filePath)).baseName();
}

QString CorvexaFileInfo::completeSuffix() const
{
    return QFileInfo(QDir::fromNativeSeparators(m_filePath)).completeSuffix();
}

bool CorvexaFileInfo::exists() const
{
    return !m_filePath.isEmpty() && QFileInfo::exists(QDir::fromNativeSeparators(actualFilePath()));
}

bool CorvexaFileInfo::isValidFilePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    for (int i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c.unicode() < 0x20)
            return false;
        switch (c.unicode()) {
        case '*': case '?': case '"': case '<': case '>': case '|':
            return false;
        // "C:/a" passes; "ab:c" fails because its colon is at index 2, and "1:/a" because a digit
        // precedes it.
        case ':':
            // "C:\..." or "C:/..." only.
            if (i != 1 || !path.at(0).isLetter())
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

bool CorvexaFileInfo::operator==(const CorvexaFileInfo& other) const
{
    // Resolved paths are compared, so "a.v" with base "/work" equals "/work/a.v" with none.
    return FileUtils::comparePaths(actualFilePath(), other.actualFilePath());
}

} // namespace Core
