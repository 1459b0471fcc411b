#pragma once

#include "tervaloncore_global.h"

#include <QString>
#include <QStringList>

namespace TervalonCore {

// A request to sync a design with a folder on disk: which folder, how deep,
// whether to ask, and, once worked out, the references whose files are gone
// and the files the design does not know yet.
struct TERVALONCORE_EXPORT DesignSyncParameters
{
    DesignSyncParameters() = default;
    DesignSyncParameters(const DesignSyncParameters& other)
        : syncPath(other.syncPath)
        , deepSync(other.deepSync)
        , silent(other.silent)
        , nonExistingReferences(other.nonExistingReferences)
        , untrackedFiles(other.untrackedFiles)
        , itemsDetermined(other.itemsDetermined)
        , caseSensitivity(other.caseSensitivity)
    {
    }
    DesignSyncParameters& operator=(const DesignSyncParameters& other) = default;

    // Empty: the design's working folder.
    QString syncPath;
    // The folder and all folders below it; false: the folder itself only.
    bool deepSync = true;
    // No confirmation and no message boxes.
    bool silent = false;
    QStringList nonExistingReferences;
    QStringList untrackedFiles;
    // The two lists above have been worked out; false lets the sync do it.
    bool itemsDetermined = false;
    Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive;
};

} // namespace TervalonCore
