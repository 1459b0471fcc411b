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

} // namespace Core
