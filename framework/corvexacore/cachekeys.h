#pragma once

#include "corvexa_global.h"

#include <QString>

// Keys and counters for caches of items by path: a cache keyed by
// comparablePath and built while both counters had their present values is
// still valid.
namespace Core {

// A key that is equal for two paths exactly when FileUtils::comparePaths
// with the same sensitivity takes them as equal.
CORVEXA_EXPORT QString comparablePath(const QString& path, Qt::CaseSensitivity cs);
// Changes whenever any observer gains or loses a subject.
CORVEXA_EXPORT quint64 observerSubjectsGeneration();
// Changes whenever the path of any tree file item changes.
CORVEXA_EXPORT quint64 filePathsGeneration();
// Changes whenever a subject joins or leaves the observer or an observer
// below it (by object parenthood), and whenever a file item below it takes
// another path: a cache of the items of one tree keys on it.
CORVEXA_EXPORT quint64 observerTreeGeneration(const QObject* observer);
// Counts a change at obj for every observer from obj upwards.
CORVEXA_EXPORT void noteObserverTreeChange(QObject* obj);

} // namespace Core
