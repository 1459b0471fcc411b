#pragma once

#include "globindex.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace MimeTypes {

// The glob patterns of the system's shared mime database, read from the
// "globs2" file beside the cache the system database itself reads. Used only
// when that database lives in a single folder with both files, the layout in
// which the patterns read here are exactly the ones the system matches.
class SystemGlobs
{
public:
    SystemGlobs();

    // Reads the patterns of the first usable layout; false when there is none
    // and every question must go to the system database.
    bool load();
    bool isLoaded() const { return m_loaded; }
    // False once the files read (or the system's cache beside them) changed.
    bool isCurrent() const;
    const GlobIndex& index() const { return m_index; }
    QString typeOf(int id) const { return m_types.value(id); }
    // A pattern whose case-sensitivity the system may judge either way: a
    // name it matches (in any case) is never answered by name.
    bool isUncertain(int id) const { return m_uncertain.contains(id); }

private:
    bool read(const QString& filePath);

    GlobIndex m_index;
    QStringList m_types;
    QSet<int> m_uncertain;
    QStringList m_watched;
    QList<QDateTime> m_stamps;
    bool m_loaded = false;
};

} // namespace MimeTypes
