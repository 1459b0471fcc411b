#pragma once

#include "tervaloncore_global.h"

#include <QString>
#include <QStringList>

namespace TervalonCore {

// A request to sync a design with a folder on disk: which folder, how deep,
// whether to ask, and, once evaluated, the references whose files are gone
// and the files the design does not reference yet.
struct TERVALONCORE_EXPORT DesignSyncParameters
{
    DesignSyncParameters() = default;
    DesignSyncParameters(const DesignSyncParameters& other)
        : syncPath(other.syncPath)
        , deepSync(other.deepSync)
        , silent(other.silent)
        , referencesToRemove(other.referencesToRemove)
        , filesToAdd(other.filesToAdd)
        , itemsEvaluated(other.itemsEvaluated)
        , caseSensitivity(other.caseSensitivity)
    {
    }
    DesignSyncParameters& operator=(const DesignSyncParameters& other) = default;

    // Empty: the design's working folder.
    QString syncPath;
    // Untracked files in the folder and all folders below it; false: the
    // folder itself only. Missing references are looked for at every depth.
    bool deepSync = true;
    // No confirmation and no message boxes.
    bool silent = false;
    // Sorted, native separators.
    QStringList referencesToRemove;
    QStringList filesToAdd;
    // The two lists above hold an evaluation; false lets the sync make one.
    bool itemsEvaluated = false;
    Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive;
};

} // namespace TervalonCore
