#pragma once

#include <structures/itemgrouping.h>
#include "tervaloncore_global.h"

// ItemGrouping hands out its owning structure inline.
#include <structures/designstructure.h>

#include <QString>
#include <QStringList>

namespace TervalonCore {

// What one clean of a design removes and how: the items an item grouping
// selects, or the items at given paths; from disk as well or only from the
// design; with or without questions.
struct TERVALONCORE_EXPORT DesignCleanParameters
{
    enum CleanMode { ModeItemGrouping = 0, ModeSelectedPaths = 1 };

    DesignCleanParameters();
    DesignCleanParameters(const DesignCleanParameters& other);
    DesignCleanParameters& operator=(const DesignCleanParameters& other);

    CleanMode cleanMode = ModeItemGrouping;
    // Generated items only, unless the caller says otherwise.
    ItemGrouping itemGrouping;
    bool silent = false;
    bool deletePhysicalItems = true;
    // Blank-separated wildcards; design files whose full path matches one are kept.
    QString designExcludeList;
    bool includeGeneratedFolders = false;
    QStringList itemPaths;
    // When set, only items below this folder are cleaned by a grouping.
    QString cleanupPath;
    // Files a grouping never cleans, whatever matches them: the log a
    // running build writes into its own target folder.
    QStringList keptPaths;
};

} // namespace TervalonCore
