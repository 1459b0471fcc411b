#pragma once

#include "tervaloncore_global.h"

#include <interfaces/designcloneconfiguration.h>

#include <QString>

#include <functional>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// Where a working folder change that merges with a design found in the
// target gets its merged design: the merge dialog registers the function
// that produces it (shown for a manual merge, run directly for an automatic
// one). Without a registered merge the merge is abandoned.
class TERVALONCORE_EXPORT DesignMerger
{
public:
    struct Request
    {
        // The merge target: the design found in the folder.
        Interfaces::IDesign* existing = nullptr;
        // The merge source: the design whose folder changes.
        Interfaces::IDesign* incoming = nullptr;
        QString existingAlias;
        QString incomingAlias;
        DesignCloneConfiguration configuration;
        bool manual = false;
    };
    // Returns a new merged design that the caller deletes, or null when the
    // merge was rejected or failed.
    using MergeFunction = std::function<Interfaces::IDesign*(const Request&)>;

    static void setMergeFunction(const MergeFunction& function);
    static bool hasMergeFunction();
    static Interfaces::IDesign* merge(const Request& request);
};

} // namespace TervalonCore
