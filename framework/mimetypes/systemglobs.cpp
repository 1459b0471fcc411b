#include "systemglobs.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace MimeTypes {

SystemGlobs::SystemGlobs()
    : m_index(GlobIndex::System)
{
}

bool SystemGlobs::load()
{
    m_loaded = false;
    // More than one folder merges databases, and without the binary cache
    // the system database reads its XML packages: both are left to it.
    if (!qEnvironmentVariableIsEmpty("QT_NO_MIME_CACHE"))
        return false;
    const QStringList folders = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("mime"), QStandardPaths::LocateDirectory);
    if (folders.size() != 1)
        return false;
    const QString folder = folders.first() + QLatin1Char('/');
    if (!QFileInfo::exists(folder + QLatin1String("mime.cache"))
        || !QFileInfo::exists(folder + QLatin1String("packages/freedesktop.org.xml")))
        return false;
    m_watched = {folder + QLatin1String("globs2"), folder + QLatin1String("mime.cache")};
    m_stamps.clear();
    for (const QString& path : std::as_const(m_watched))
        m_stamps.append(QFileInfo(path).lastModified());
    m_loaded = read(m_watched.first());
    if (!m_loaded) {
        m_index.clear();
        m_types.clear();
        m_uncertain.clear();
    }
    return m_loaded;
}

bool SystemGlobs::isCurrent() const
{
    for (int i = 0; i < m_watched.size(); ++i) {
        if (QFileInfo(m_watched.at(i)).lastModified() != m_stamps.at(i))
            return false;
    }
    return true;
}

// Lines of "weight:type:pattern[:flags]"; "cs" among the flags makes the
// pattern case-sensitive. A pattern a type lists both with and without "cs"
// reaches the system's cache as one of the two: names it may match are left
// to the system database.
bool SystemGlobs::read(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    struct Entry
    {
        QString pattern;
        QString type;
        bool caseSensitive;
    };
    QList<Entry> entries;
    QHash<QString, int> flagsByPattern; // bit 0: without "cs", bit 1: with it
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(':'));
        if (fields.size() < 3 || fields.size() > 4 || fields.at(1).isEmpty() || fields.at(2).isEmpty())
            return false;
        // An override that removes the globs of lower folders: not ours to judge.
        if (fields.at(2) == QLatin1String("__NOGLOBS__"))
            return false;
        const bool caseSensitive = fields.size() == 4
            && fields.at(3).split(QLatin1Char(',')).contains(QLatin1String("cs"));
        entries.append({fields.at(2), fields.at(1), caseSensitive});
        flagsByPattern[fields.at(1) + QLatin1Char(':') + fields.at(2).toLower()] |= caseSensitive ? 2 : 1;
    }
    for (const Entry& entry : std::as_const(entries)) {
        const bool uncertain =
            flagsByPattern.value(entry.type + QLatin1Char(':') + entry.pattern.toLower()) == 3;
        if (uncertain)
            m_uncertain.insert(int(m_types.size()));
        m_index.add(entry.pattern, entry.caseSensitive && !uncertain, int(m_types.size()));
        m_types.append(entry.type);
    }
    return !m_types.isEmpty();
}

} // namespace MimeTypes
